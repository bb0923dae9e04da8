#include "core/Canvas.h"

#include "core/FigureRows.h"
#include "core/Picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

QPainter::CompositionMode CompositionOf(TPenMode mode) {
    switch (mode) {
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    default:
        return QPainter::CompositionMode_Source;
    }
}

QColor PenColour(const TPen& pen) {
    if (pen.Mode == pmBlack)
        return Qt::black;
    if (pen.Mode == pmWhite)
        return Qt::white;
    return ToQColor(pen.Color);
}

// The angle of the ray from the centre of the box toward a point, in Qt's
// sixteenths of a degree, counter-clockwise from three o'clock.
int RayAngle(const QRectF& box, int x, int y) {
    const double dx = x - box.center().x();
    const double dy = box.center().y() - y;
    return static_cast<int>(std::lround(std::atan2(dy, dx) * 180.0 / M_PI * 16.0));
}

// 128 bits: a product of two 32-bit spans times two passes 64 bits.
using Wide = __int128;

Wide FloorDiv(Wide a, Wide b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

Wide CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

// The pixels of a one-pixel line from one point toward another: the start
// pixel and every pixel up to, but not including, the end pixel, one for each
// step along the longer axis. Qt's own thin lines leave out whichever end lies
// further left or up, so going left or up they lost their start pixel. Only
// the pixels inside the bounds are visited, each with its step from the start.
template <typename Visit>
void ForEachLinePixel(QPoint from, QPoint to, const QRect& bounds, Visit&& visit) {
    const qint64 dx = qint64(to.x()) - from.x();
    const qint64 dy = qint64(to.y()) - from.y();
    const qint64 steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps == 0 || bounds.isEmpty())
        return;
    // Along the longer axis each step moves exactly one pixel.
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const qint64 start = alongX ? from.x() : from.y();
    const qint64 low = alongX ? bounds.left() : bounds.top();
    const qint64 high = alongX ? bounds.right() : bounds.bottom();
    const bool forward = (alongX ? dx : dy) > 0;
    qint64 first = std::max<qint64>(0, forward ? low - start : start - high);
    qint64 last = std::min<qint64>(steps - 1, forward ? high - start : start - low);
    // The exact position along the shorter axis rounded half up (the same
    // pixels in both directions): start + floor((2 d i + steps) / (2 steps)).
    // It moves one way only, so the steps that stay inside the bounds across
    // form one range too.
    const qint64 minorDelta = alongX ? dy : dx;
    const int minorStart = alongX ? from.y() : from.x();
    const int minorLow = alongX ? bounds.top() : bounds.left();
    const int minorHigh = alongX ? bounds.bottom() : bounds.right();
    const Wide lowOffset = Wide(minorLow) - minorStart, highOffset = Wide(minorHigh) - minorStart;
    if (minorDelta > 0) {
        first = std::max<qint64>(first, static_cast<qint64>(std::clamp<Wide>(
                                            CeilDiv(2 * steps * lowOffset - steps, 2 * minorDelta), 0, steps)));
        last = std::min<qint64>(last, static_cast<qint64>(std::clamp<Wide>(
                                          FloorDiv(2 * steps * (highOffset + 1) - steps - 1, 2 * minorDelta), -1,
                                          steps)));
    } else if (minorDelta < 0) {
        const Wide away = -Wide(minorDelta);
        first = std::max<qint64>(first, static_cast<qint64>(std::clamp<Wide>(
                                            FloorDiv(steps - 2 * steps * (highOffset + 1), 2 * away) + 1, 0,
                                            steps)));
        last = std::min<qint64>(last, static_cast<qint64>(std::clamp<Wide>(
                                          FloorDiv(steps - 2 * steps * lowOffset, 2 * away), -1, steps)));
    } else if (lowOffset > 0 || highOffset < 0) {
        return;
    }
    if (first > last)
        return;
    // Divided once and then carried step by step.
    const qint64 denominator = 2 * steps;
    const Wide numerator = Wide(2) * minorDelta * first + steps;
    qint64 quotient = static_cast<qint64>(FloorDiv(numerator, denominator));
    qint64 remainder = static_cast<qint64>(numerator - Wide(quotient) * denominator);
    const int direction = forward ? 1 : -1;
    for (qint64 i = first; i <= last; ++i) {
        const int major = static_cast<int>(start + direction * i);
        const int minor = minorStart + static_cast<int>(quotient);
        // The range is exact; the check keeps a pixel set straight into the
        // picture inside it whatever the arithmetic.
        if (minor >= minorLow && minor <= minorHigh)
            visit(alongX ? QPoint(major, minor) : QPoint(minor, major), i);
        remainder += 2 * minorDelta;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        } else if (remainder < 0) {
            remainder += denominator;
            --quotient;
        }
    }
}

// Whether each pixel of one period of the pen's dashes is drawn (the
// pattern's lengths are pen widths, here one pixel each).
std::vector<bool> DashPeriod(Qt::PenStyle style) {
    if (style == Qt::SolidLine)
        return {true};
    std::vector<bool> period;
    const QList<qreal> lengths = QPen(style).dashPattern();
    for (qsizetype part = 0; part < lengths.size(); ++part)
        period.insert(period.end(), static_cast<size_t>(std::max(1, static_cast<int>(lengths[part]))), part % 2 == 0);
    return period;
}

// The pixels in the bounds of a one-pixel polyline with the pen's dashes. Each
// segment leaves out its end pixel, which the next one starts with. Dashes are
// counted along the whole polyline, so they fall alike whatever is in sight.
template <typename Visit>
void ForEachPolylinePixel(const QPolygon& points, const QRect& bounds, Qt::PenStyle style, Visit&& visit) {
    const std::vector<bool> period = DashPeriod(style);
    const auto size = static_cast<qint64>(period.size());
    qint64 along = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPoint from = points[i - 1], to = points[i];
        if (size == 1) {
            ForEachLinePixel(from, to, bounds, [&](QPoint p, qint64) { visit(p); });
        } else {
            ForEachLinePixel(from, to, bounds, [&](QPoint p, qint64 step) {
                if (period[static_cast<size_t>((along + step) % size)])
                    visit(p);
            });
            along += std::max(std::llabs(qint64(to.x()) - from.x()), std::llabs(qint64(to.y()) - from.y()));
        }
    }
}

} // namespace

Canvas::Canvas(Picture* target) : target_(target) {}

QImage& Canvas::Surface() {
    QImage& image = target_->MutableImage();
    // Qt cannot paint on palette or 1-bit pictures; such a picture becomes 24-bit
    // when something is drawn on it, as the platform converts a bitmap it draws on.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono)
        target_->SetPixelFormat(pf24bit);
    return target_->MutableImage();
}

Canvas::Canvas(Canvas&&) = default;

Canvas::~Canvas() = default;

QRect Canvas::DisplayRect() const { return QRect(target_->Origin(), target_->Image().size()); }

QRect Canvas::Sight() const { return DisplayRect() & target_->Clip(); }

void Canvas::BeginPainting() {
    if (shared_ || target_->Empty())
        return;
    shared_ = std::make_unique<QPainter>(&Surface());
    shared_->translate(-target_->Origin());
    shared_->setClipRect(target_->Clip());
}

void Canvas::EndPainting() { shared_.reset(); }

void Canvas::Touch(const QRect& rect) { touched_ |= rect.normalized(); }

QRect Canvas::TakeTouched() {
    const QRect touched = touched_;
    touched_ = QRect();
    return touched;
}

QPainter* Canvas::Open(QPainter& own) {
    if (target_->Empty())
        return nullptr;
    if (shared_)
        return shared_.get();
    own.begin(&Surface());
    own.translate(-target_->Origin());
    if (target_->Clip() != DisplayRect())
        own.setClipRect(target_->Clip());
    return &own;
}

QPainter* Canvas::Begin(QPainter& own, bool withPen, bool withBrush) {
    QPainter* painter = Pen.Mode == pmNop ? nullptr : Open(own);
    if (!painter)
        return nullptr;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, false);
    painter->setCompositionMode(CompositionOf(Pen.Mode));
    if (withPen && Pen.Style != psClear) {
        QPen pen(PenColour(Pen), Pen.Width <= 1 ? 1 : Pen.Width, QtPenStyle(Pen.Style));
        // A flat cap leaves out a one-pixel line's end pixel, as the platform does.
        pen.setCapStyle(Pen.Width <= 1 ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
    } else {
        painter->setPen(Qt::NoPen);
    }
    if (withBrush && Brush.Style() != bsClear) {
        painter->setBrush(QBrush(BrushColour(), QtBrushStyle(Brush.Style())));
    } else {
        painter->setBrush(Qt::NoBrush);
    }
    return painter;
}

QColor Canvas::BrushColour() const {
    return Pen.Mode == pmBlack ? QColor(Qt::black) : Pen.Mode == pmWhite ? QColor(Qt::white) : ToQColor(Brush.Color());
}

std::optional<quint32> Canvas::DirectValue(const QColor& colour) const {
    if (target_->Image().format() != QImage::Format_RGB32 || colour.alpha() != 255 ||
        CompositionOf(Pen.Mode) != QPainter::CompositionMode_Source)
        return std::nullopt;
    return colour.rgba();
}

void Canvas::FillPixels(const QRect& rect, quint32 value) {
    const QRect area = rect.normalized() & Sight();
    if (area.isEmpty())
        return;
    QImage& image = target_->MutableImage();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QPoint at = area.topLeft() - target_->Origin();
    for (int y = 0; y < area.height(); ++y)
        std::fill_n(reinterpret_cast<quint32*>(bits + (at.y() + y) * stride) + at.x(), area.width(), value);
}

void Canvas::LineTo(int x, int y) {
    Polyline(QPolygon({PenPos, QPoint(x, y)}));
    PenPos = QPoint(x, y);
}

void Canvas::DrawPixels(QPainter& painter, const QPolygon& pixels) {
    QPen dot = painter.pen();
    dot.setWidth(1);
    dot.setStyle(Qt::SolidLine);
    dot.setCapStyle(Qt::SquareCap);
    painter.setPen(dot);
    painter.drawPoints(pixels);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    const QRect box = BoxOf(x1, y1, x2, y2);
    DrawFigure(box, 0, 0, [box](QPainter& painter) {
        // Qt's outline covers one column and row more than its width and height.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    });
}

void Canvas::DrawFigure(const QRect& box, int cornerWidth, int cornerHeight,
                        const std::function<void(QPainter&)>& drawWide) {
    if (box.isEmpty() || Pen.Mode == pmNop || target_->Empty())
        return;
    Touch(box.adjusted(-Pen.Width, -Pen.Width, Pen.Width, Pen.Width));
    const bool outlined = Pen.Style != psClear;
    const bool filled = Brush.Style() != bsClear;
    if (outlined && (Pen.Width > 1 || (Pen.Style != psSolid && Pen.Style != psInsideFrame))) {
        QPainter own;
        drawWide(*Begin(own, true, true));
        return;
    }
    if (!outlined && !filled)
        return;
    // Only the rows in sight are laid out and drawn, and the rows just beyond
    // them for their neighbours: a zoomed figure may be many views tall.
    const QRect sight = Sight();
    if (!sight.intersects(box))
        return;
    const int first = std::max(sight.top() - box.top(), 0);
    const int last = std::min(sight.bottom(), box.bottom()) - box.top();
    const auto rowAt = [&](int i) { return RoundRectRow(box.width(), box.height(), cornerWidth, cornerHeight, i); };
    // Plain colours go straight into a 32-bit picture; anything else through Qt.
    const std::optional<quint32> outlineValue = DirectValue(PenColour(Pen));
    const std::optional<quint32> fillValue =
        Brush.Style() == bsSolid ? DirectValue(BrushColour()) : std::nullopt;
    const bool direct = (!outlined || outlineValue) && (!filled || fillValue);
    QPainter own;
    QPainter* painter = direct ? nullptr : Begin(own, true, true);
    const auto fillSpan = [&](const QRect& span, bool outline) {
        if (direct)
            FillPixels(span, outline ? *outlineValue : *fillValue);
        else if (outline)
            painter->fillRect(span, painter->pen().color());
        else
            painter->fillRect(span, painter->brush());
    };
    // A one-pixel outline is laid out row by row, so that it stays inside the
    // box and touches all four sides at every size (Qt's rasterisers let flat
    // ellipses spill past the box and small ones fall short of it), and every
    // pixel is drawn once, outline or fill, as exclusive-or drawing needs.
    // Rows drawn alike are drawn together as one band.
    struct Band {
        TRowRun run, inner;
        bool operator==(const Band&) const = default;
    };
    auto drawBand = [&](const Band& band, int top, int bottom) {
        const auto span = [&](int left, int right) {
            return QRect(QPoint(box.left() + left, top), QPoint(box.left() + right, bottom));
        };
        if (!outlined) {
            fillSpan(span(band.run.Left, band.run.Right), false);
            return;
        }
        if (band.inner.Left > band.inner.Right) {
            fillSpan(span(band.run.Left, band.run.Right), true);
            return;
        }
        fillSpan(span(band.run.Left, band.inner.Left - 1), true);
        fillSpan(span(band.inner.Right + 1, band.run.Right), true);
        if (filled)
            fillSpan(span(band.inner.Left, band.inner.Right), false);
    };
    const int bottom = box.height() - 1;
    const TRowRange straight = StraightRows(box.width(), box.height(), cornerWidth, cornerHeight);
    TRowRun above = first > 0 ? rowAt(first - 1) : TRowRun{};
    TRowRun current = rowAt(first);
    Band band{};
    int bandTop = first;
    for (int i = first; i <= last; ++i) {
        const TRowRun next = i < bottom ? rowAt(i + 1) : TRowRun{};
        // Inside are the pixels whose four neighbours all belong to the figure.
        TRowRun inner{current.Left + 1, current.Right - 1};
        if (i == 0 || i == bottom) {
            inner = {1, 0};
        } else {
            inner.Left = std::max({inner.Left, above.Left, next.Left});
            inner.Right = std::min({inner.Right, above.Right, next.Right});
        }
        const Band row{current, inner};
        if (i > first && !(row == band)) {
            drawBand(band, box.top() + bandTop, box.top() + i - 1);
            bandTop = i;
        }
        band = row;
        above = current;
        current = next;
        // A straight row between straight rows is drawn as all the others
        // are: on to the last of them in sight.
        if (i > straight.First && i < straight.Last && i < last) {
            i = std::min(last, straight.Last - 1);
            current = i < bottom ? rowAt(i + 1) : TRowRun{};
        }
    }
    drawBand(band, box.top() + bandTop, box.top() + last);
}

void Canvas::FillRect(const QRect& rect) {
    QPainter own;
    QPainter* painter = Begin(own, false, true);
    if (!painter || painter->brush().style() == Qt::NoBrush)
        return;
    Touch(rect);
    painter->fillRect(rect.normalized(), painter->brush());
}

void Canvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    const QRect box = BoxOf(x1, y1, x2, y2);
    DrawFigure(box, cornerWidth, cornerHeight, [box, cornerWidth, cornerHeight](QPainter& painter) {
        // A corner size is signed by the direction of the drag it came from.
        painter.drawRoundedRect(box.adjusted(0, 0, -1, -1), std::abs(cornerWidth) / 2.0,
                                std::abs(cornerHeight) / 2.0);
    });
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
    const QRect box = BoxOf(x1, y1, x2, y2);
    DrawFigure(box, box.width(), box.height(),
               [box](QPainter& painter) { painter.drawEllipse(box.adjusted(0, 0, -1, -1)); });
}

void Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    QPainter own;
    QPainter* painter = Begin(own, true, false);
    if (!painter || painter->pen().style() == Qt::NoPen)
        return;
    const QRect box = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized().adjusted(0, 0, -1, -1);
    const int start = RayAngle(box, x3, y3);
    int span = RayAngle(box, x4, y4) - start;
    if (span <= 0)
        span += 360 * 16;
    // Qt's thin curves come out a pixel apart where they cross the edge of
    // what is drawn on, so a view would not match the whole composite: the
    // arc is laid out whole on a scratch picture and its pixels drawn.
    const int margin = Pen.Width + 2;
    const QRect whole = box.adjusted(-margin, -margin, margin, margin);
    Touch(whole);
    // A wide pen's outline is filled as a polygon, the same pixels however
    // little of it is laid out: only what can be seen is, with a border, or a
    // pen as wide as the picture would lay out gigapixels at every paint.
    const QRect scratchRect = Pen.Width > 1 ? whole & Sight().adjusted(-8, -8, 8, 8) : whole;
    if (scratchRect.isEmpty())
        return;
    QImage scratch(scratchRect.size(), QImage::Format_ARGB32);
    scratch.fill(Qt::transparent);
    {
        QPainter layout(&scratch);
        layout.translate(-scratchRect.topLeft());
        QPen pen = painter->pen();
        pen.setColor(Qt::black);
        layout.setPen(pen);
        layout.drawArc(box, start, span);
    }
    QPolygon pixels;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x)
            if (qAlpha(row[x]))
                pixels.append(scratchRect.topLeft() + QPoint(x, y));
    }
    DrawPixels(*painter, pixels);
}

void Canvas::Polyline(const QPolygon& points) {
    if (points.size() < 2 || Pen.Mode == pmNop || Pen.Style == psClear || target_->Empty())
        return;
    Touch(points.boundingRect().adjusted(-Pen.Width - 1, -Pen.Width - 1, Pen.Width + 1, Pen.Width + 1));
    QPainter own;
    if (Pen.Width > 1) {
        Begin(own, true, false)->drawPolyline(points);
        return;
    }
    const QRect sight = Sight();
    const Qt::PenStyle style = QtPenStyle(Pen.Style);
    if (const std::optional<quint32> value = DirectValue(PenColour(Pen))) {
        QImage& image = target_->MutableImage();
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        const QPoint origin = target_->Origin();
        ForEachPolylinePixel(points, sight, style, [&](QPoint p) {
            reinterpret_cast<quint32*>(bits + (p.y() - origin.y()) * stride)[p.x() - origin.x()] = *value;
        });
        return;
    }
    QPolygon pixels;
    ForEachPolylinePixel(points, sight, style, [&](QPoint p) { pixels.append(p); });
    DrawPixels(*Begin(own, true, false), pixels);
}

void Canvas::Polygon(const QPolygon& points) {
    QPainter own;
    QPainter* painter = points.size() < 2 ? nullptr : Begin(own, true, true);
    if (!painter)
        return;
    Touch(points.boundingRect().adjusted(-Pen.Width - 1, -Pen.Width - 1, Pen.Width + 1, Pen.Width + 1));
    painter->drawPolygon(points, Qt::WindingFill);
}

void Canvas::TextOut(int x, int y, const QString& text) {
    QPainter own;
    QPainter* painter = text.isEmpty() ? nullptr : Begin(own, false, false);
    if (!painter)
        return;
    const QFont font = Font.ToQFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    // Glyphs may reach past their advance; a letter's width on each side is ample.
    Touch(box.adjusted(-metrics.maxWidth(), 0, metrics.maxWidth(), 0));
    if (Brush.Style() != bsClear)
        painter->fillRect(box, ToQColor(Brush.Color()));
    painter->setPen(ToQColor(Font.Color));
    painter->drawText(x, y + metrics.ascent(), text);
    PenPos = QPoint(x + metrics.horizontalAdvance(text), y);
}

int Canvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font.ToQFont()).horizontalAdvance(text);
}

int Canvas::TextHeight(const QString& text) const {
    Q_UNUSED(text);
    return QFontMetrics(Font.ToQFont()).height();
}

void Canvas::CopyRect(const QRect& dest, Canvas& source, const QRect& sourceRect) {
    if (target_->Empty() || source.target_->Empty())
        return;
    // Copy the source first: it may be this very canvas.
    const QImage from =
        source.target_->Image().copy(sourceRect.translated(-source.target_->Origin()));
    QPainter own;
    QPainter* painter = Open(own);
    if (!painter)
        return;
    Touch(dest);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(dest, from);
}

void Canvas::Draw(int x, int y, const QImage& image) {
    if (image.isNull())
        return;
    QPainter own;
    QPainter* painter = Open(own);
    if (!painter)
        return;
    Touch(QRect(QPoint(x, y), image.size()));
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawImage(x, y, image);
}
