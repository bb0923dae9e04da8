/*
 * Plays GDI metafile drawing calls onto a QImage through a QPainter. Free functions turn record
 * fields into text, colours and pen, brush and font objects. The player keeps a device-context
 * state of map mode, origins and extents, world transform, clip, pen, brush, font, current
 * position and text alignment, stacked by SaveDC and RestoreDC. It also keeps an object table
 * keyed by index. Shape calls go through Draw, which applies the state's clip and transform before
 * painting. Between BeginPath and a path-ending call, shapes are gathered into path_ instead of
 * painted.
 */
#include "imaging/GdiPlayer.h"

#include "core/Errors.h"
#include "core/Styles.h"

#include <QFontMetricsF>
#include <QStringDecoder>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// Deeper nesting than this is ignored: no real metafile comes near it.
constexpr std::size_t MaxSavedStates = 4096;
// The high bit of a selected index marks a stock object, whose number is in the low bits.
constexpr quint32 StockObject = 0x80000000u;
// A Windows metafile's object table has at most this many slots.
constexpr std::size_t MaxObjects = 65535;
// Text-alignment bit: text starts at, and advances, the current position.
constexpr quint32 TextAlignUpdateCp = 1;
// Text option: the given rectangle is filled with the background colour.
constexpr quint32 EtoOpaque = 2;

// Millimetres per logical unit of the fixed mapping modes 2 to 6.
double MillimetresPerUnit(int mode) {
    // Mode 2 is a tenth of a millimetre, 3 a hundredth, 4 a hundredth of an inch, 5 a thousandth
    // of an inch; the default serves mode 6, 1/1440 inch.
    switch (mode) {
    case 2:
        return 0.1;
    case 3:
        return 0.01;
    case 4:
        return 0.254;
    case 5:
        return 0.0254;
    default:
        return 25.4 / 1440;
    }
}

const char* CodePageOf(int charset) {
    // Charsets not listed here are decoded as windows-1252.
    switch (charset) {
    case 128:
        return "Shift_JIS";
    case 129:
        return "windows-949";
    case 134:
        return "GBK";
    case 136:
        return "Big5";
    default:
        return "windows-1252";
    }
}

} // namespace

QString DecodeAnsi(QByteArrayView bytes, int charset) {
    QStringDecoder decoder(CodePageOf(charset));
    // If this Qt build lacks the codec, Latin-1 maps each byte to one character.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QColor ColourOf(quint32 colorRef) {
    // Red is the low byte, then green, then blue; the top byte is dropped. For example, 0x00FF8000
    // gives red 0, green 128, blue 255.
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

GdiObject MakePen(quint32 style, double width, QColor colour) {
    GdiObject object;
    object.kind = GdiObject::Pen;
    const quint32 line = style & 0x0F;
    // Line style 5 gives an empty pen, and cap and join are skipped.
    if (line == 5) {
        object.pen = QPen(Qt::NoPen);
        return object;
    }
    const bool geometric = style & 0x10000;
    // A cosmetic pen (bit 0x10000 clear) of width 1 or less becomes Qt width 0, one pixel wide
    // whatever the transform.
    QPen pen(colour, !geometric && width <= 1 ? 0 : width);
    pen.setStyle(line <= psInsideFrame ? QtPenStyle(TPenStyle(line)) : Qt::SolidLine);
    // End-cap bits: 0x100 square, 0x200 flat, anything else round; join bits below follow the same
    // pattern.
    switch (style & 0x0F00) {
    case 0x0100:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case 0x0200:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (style & 0xF000) {
    case 0x1000:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    }
    object.pen = pen;
    return object;
}

GdiObject MakeBrush(quint32 style, QColor colour, quint32 hatch) {
    GdiObject object;
    object.kind = GdiObject::Brush;
    // Style 1 is hollow and style 2 hatched. Any other style, patterned ones included, paints
    // solid in the colour.
    if (style == 1) {
        object.brush = QBrush(Qt::NoBrush);
    } else if (style == 2) {
        // The six hatches come in the order of the hatched brush styles.
        object.brush = QBrush(colour, hatch <= bsDiagCross - bsHorizontal
                                          ? QtBrushStyle(TBrushStyle(bsHorizontal + hatch))
                                          : Qt::SolidPattern);
    } else {
        object.brush = QBrush(colour);
    }
    return object;
}

GdiObject MakeFont(double height, double escapementTenths, int weight, bool italic, bool underline,
                   bool strikeOut, int charset, const QString& face) {
    GdiObject object;
    object.kind = GdiObject::Font;
    object.font = QFont(face.isEmpty() ? QStringLiteral("Sans Serif") : face);
    // Weight 600 and above is bold; every lighter weight is normal.
    object.font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    object.font.setItalic(italic);
    object.font.setUnderline(underline);
    object.font.setStrikeOut(strikeOut);
    // The height stays in logical units; TextOut turns it into pixels at draw time. The escapement
    // goes from tenths to degrees, so 900 gives 90.
    object.fontHeight = height;
    object.escapement = escapementTenths / 10;
    object.charset = charset;
    return object;
}

GdiPlayer::GdiPlayer(QImage& canvas) : canvas_(canvas) {
    painter_.begin(&canvas_);
    // Shapes are drawn without antialiasing.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    // The default font state carries the Font kind, as the stock-font reset in SelectObject does.
    state_.font.kind = GdiObject::Font;
}

void GdiPlayer::SetDeviceTransform(const QTransform& transform, double pixelsPerMm) {
    // device_ maps device-unit rectangles in SelectClipRegion; pixelsPerMm_ scales the fixed map
    // modes in PageTransform.
    device_ = transform;
    pixelsPerMm_ = pixelsPerMm;
}

void GdiPlayer::SetMapMode(int mode) {
    if (mode >= 1 && mode <= 8)
        state_.mapMode = mode;
}

void GdiPlayer::SetWindowOrg(QPointF origin) {
    state_.windowOrg = origin;
}
void GdiPlayer::SetViewportOrg(QPointF origin) {
    state_.viewportOrg = origin;
}

void GdiPlayer::SetWindowExt(QSizeF extent) {
    // Zero extents are refused because PageTransform divides by the window extent.
    if (extent.width() != 0 && extent.height() != 0)
        state_.windowExt = extent;
}

void GdiPlayer::SetViewportExt(QSizeF extent) {
    if (extent.width() != 0 && extent.height() != 0)
        state_.viewportExt = extent;
}

void GdiPlayer::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    // The scaled extent goes through SetWindowExt, so a zero result is refused too. For example,
    // 1000 x 500 scaled by 1/2 and 3/1 gives 500 x 1500.
    if (xDenom != 0 && yDenom != 0)
        SetWindowExt(QSizeF(state_.windowExt.width() * xNum / xDenom,
                            state_.windowExt.height() * yNum / yDenom));
}

void GdiPlayer::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom != 0 && yDenom != 0)
        SetViewportExt(QSizeF(state_.viewportExt.width() * xNum / xDenom,
                              state_.viewportExt.height() * yNum / yDenom));
}

void GdiPlayer::ModifyWorldTransform(const QTransform& transform, int mode) {
    // Mode 1 resets to identity. Mode 2 applies the new transform before the current one and mode
    // 3 after it, by Qt's multiplication order. Mode 4 replaces it, and other modes are ignored.
    switch (mode) {
    case 1:
        state_.world = QTransform();
        break;
    case 2:
        state_.world = transform * state_.world;
        break;
    case 3:
        state_.world = state_.world * transform;
        break;
    case 4:
        state_.world = transform;
        break;
    }
}

QTransform GdiPlayer::PageTransform() const {
    double sx = 1;
    double sy = 1;
    // Fixed modes flip y so that it grows upward. For example, mode 2 at 4 px/mm gives sx 0.4 and
    // sy -0.4.
    if (state_.mapMode >= 2 && state_.mapMode <= 6) {
        sx = pixelsPerMm_ * MillimetresPerUnit(state_.mapMode);
        sy = -sx;
    } else if (state_.mapMode >= 7) {
        sx = state_.viewportExt.width() / state_.windowExt.width();
        sy = state_.viewportExt.height() / state_.windowExt.height();
        // Mode 7 uses the smaller magnitude on both axes and keeps each sign; mode 8 uses each
        // ratio as it is, and mode 1 leaves scale 1.
        if (state_.mapMode == 7) {
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
    }
    // The window origin is subtracted, then the point is scaled, then the viewport origin is
    // added. With window origin x 100, sx 2 and viewport origin x 10, x 150 maps to 110.
    return QTransform::fromTranslate(-state_.windowOrg.x(), -state_.windowOrg.y()) *
           QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(state_.viewportOrg.x(), state_.viewportOrg.y());
}

void GdiPlayer::Apply() {
    // The transform is reset before clipping because QPainter maps a clip region through its
    // current transform, and the stored clip is in canvas pixels.
    painter_.resetTransform();
    if (state_.clip)
        painter_.setClipRegion(*state_.clip);
    else
        painter_.setClipping(false);
    painter_.setWorldTransform(Transform());
}

void GdiPlayer::SaveDC() {
    // Saves beyond MaxSavedStates are dropped silently.
    if (saved_.size() < MaxSavedStates)
        saved_.push_back(state_);
}

void GdiPlayer::RestoreDC(int which) {
    const auto count = static_cast<qint64>(saved_.size());
    // A negative value counts back from the newest save; a positive value is a 1-based position.
    // With 3 saves, -1 restores saved_[2] and keeps 2 saves; 1 restores saved_[0] and empties the
    // stack.
    const qint64 keep = which < 0 ? count + which : static_cast<qint64>(which) - 1;
    if (keep < 0 || keep >= count)
        return;
    state_ = saved_[static_cast<std::size_t>(keep)];
    saved_.resize(static_cast<std::size_t>(keep));
}

void GdiPlayer::SetObject(quint32 index, GdiObject object) {
    // Writes at the given index without moving firstFree_.
    objects_[index] = std::move(object);
}

quint32 GdiPlayer::AddObject(GdiObject object) {
    // When the table is full, MaxObjects is returned and nothing is stored.
    if (objects_.size() >= MaxObjects)
        return MaxObjects;
    // Takes the lowest unused index at or above firstFree_. With 0, 1 and 2 used and 1 deleted,
    // the next add gets 1, and the one after skips 2 and gets 3.
    quint32 index = firstFree_;
    while (objects_.count(index))
        ++index;
    objects_[index] = std::move(object);
    firstFree_ = index + 1;
    return index;
}

void GdiPlayer::SelectObject(quint32 index) {
    if (index & StockObject) {
        // Numbers 0 to 5 are brushes from white through greys to black and hollow, and 6 to 8 are
        // pens. 18 and 19 give a white brush and a black pen, and every other number resets the
        // font.
        switch (index & ~StockObject) {
        case 0:
            state_.brush = QBrush(Qt::white);
            break;
        case 1:
            state_.brush = QBrush(QColor(192, 192, 192));
            break;
        case 2:
            state_.brush = QBrush(QColor(128, 128, 128));
            break;
        case 3:
            state_.brush = QBrush(QColor(64, 64, 64));
            break;
        case 4:
            state_.brush = QBrush(Qt::black);
            break;
        case 5:
            state_.brush = QBrush(Qt::NoBrush);
            break;
        case 6:
            state_.pen = QPen(QColor(Qt::white), 0);
            break;
        case 7:
            state_.pen = QPen(QColor(Qt::black), 0);
            break;
        case 8:
            state_.pen = QPen(Qt::NoPen);
            break;
        case 18:
            state_.brush = QBrush(Qt::white);
            break;
        case 19:
            state_.pen = QPen(QColor(Qt::black), 0);
            break;
        default:
            state_.font = GdiObject();
            state_.font.kind = GdiObject::Font;
            break;
        }
        return;
    }
    const auto found = objects_.find(index);
    if (found == objects_.end())
        return;
    const GdiObject& object = found->second;
    // A font is copied whole, so its charset, height and escapement follow it; unknown indices
    // change nothing.
    if (object.kind == GdiObject::Pen)
        state_.pen = object.pen;
    else if (object.kind == GdiObject::Brush)
        state_.brush = object.brush;
    else if (object.kind == GdiObject::Font)
        state_.font = object;
}

void GdiPlayer::DeleteObject(quint32 index) {
    // firstFree_ drops only when an entry was really removed.
    if (objects_.erase(index))
        firstFree_ = std::min(firstFree_, index);
}

void GdiPlayer::Draw(const QPainterPath& shape, bool fill, bool stroke) {
    // While recording, the fill and stroke flags are dropped; the call that ends the path decides
    // them.
    if (inPath_) {
        path_.addPath(shape);
        return;
    }
    Apply();
    QPainterPath path = shape;
    path.setFillRule(state_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    painter_.setPen(stroke ? state_.pen : QPen(Qt::NoPen));
    painter_.setBrush(fill ? state_.brush : QBrush(Qt::NoBrush));
    // An opaque background mode fills hatch and dash gaps with the background colour.
    painter_.setBackgroundMode(state_.opaqueBk ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(state_.bkColour);
    painter_.drawPath(path);
}

void GdiPlayer::MoveTo(QPointF point) {
    state_.position = point;
    // A move while recording starts a new subpath.
    if (inPath_)
        path_.moveTo(point);
}

void GdiPlayer::LineTo(QPointF point) {
    // A line is a one-point PolylineTo, so it draws from the current position and updates it.
    PolylineTo(QPolygonF{point});
}

void GdiPlayer::Polyline(const QPolygonF& points) {
    QPainterPath path;
    path.addPolygon(points);
    Draw(path, false, true);
}

void GdiPlayer::PolylineTo(const QPolygonF& points) {
    if (points.isEmpty())
        return;
    if (inPath_) {
        // An empty path starts at the current position, so the first segment begins there.
        if (path_.elementCount() == 0)
            path_.moveTo(state_.position);
        for (const QPointF& p : points)
            path_.lineTo(p);
    } else {
        QPolygonF line{state_.position};
        line += points;
        Polyline(line);
    }
    // The current position ends on the last point in both branches.
    state_.position = points.last();
}

void GdiPlayer::PolyBezier(const QPolygonF& points) {
    if (points.isEmpty())
        return;
    // The first point is the start; the rest form groups of control, control, end, drawn as
    // PolyBezierTo.
    state_.position = points.first();
    if (inPath_)
        path_.moveTo(state_.position);
    PolyBezierTo(points.mid(1));
}

void GdiPlayer::PolyBezierTo(const QPolygonF& points) {
    QPainterPath curve(state_.position);
    // Points short of a full group are ignored, so 7 points give two curves.
    for (qsizetype i = 0; i + 2 < points.size(); i += 3)
        curve.cubicTo(points[i], points[i + 1], points[i + 2]);
    // With only the starting move, no curve was made: nothing is drawn and the position stays.
    if (curve.elementCount() <= 1)
        return;
    state_.position = curve.currentPosition();
    if (inPath_) {
        if (path_.elementCount() == 0)
            path_.moveTo(curve.elementAt(0));
        // connectPath joins the curve to the open subpath with a line instead of starting a new
        // subpath.
        path_.connectPath(curve);
    } else {
        Draw(curve, false, true);
    }
}

void GdiPlayer::Polygon(const QPolygonF& points) {
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    Draw(path, true, true);
}

void GdiPlayer::PolyPolygon(const std::vector<QPolygonF>& polygons) {
    QPainterPath path;
    // One path holds every polygon, so the fill rule applies across them, and overlaps under the
    // odd-even rule become holes.
    for (const QPolygonF& polygon : polygons) {
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    Draw(path, true, true);
}

void GdiPlayer::PolyPolyline(const std::vector<QPolygonF>& lines) {
    QPainterPath path;
    for (const QPolygonF& line : lines)
        path.addPolygon(line);
    Draw(path, false, true);
}

void GdiPlayer::Rectangle(const QRectF& box) {
    QPainterPath path;
    // Normalising lets boxes given with right before left, or bottom above top, still draw.
    path.addRect(box.normalized());
    Draw(path, true, true);
}

void GdiPlayer::RoundRect(const QRectF& box, QSizeF corner) {
    QPainterPath path;
    // The corner size is the full ellipse width and height, and Qt takes radii, so both are
    // halved.
    path.addRoundedRect(box.normalized(), std::abs(corner.width()) / 2,
                        std::abs(corner.height()) / 2);
    Draw(path, true, true);
}

void GdiPlayer::Ellipse(const QRectF& box) {
    QPainterPath path;
    path.addEllipse(box.normalized());
    Draw(path, true, true);
}

QPainterPath GdiPlayer::ArcPath(ArcKind kind, const QRectF& box, QPointF start, QPointF end) const {
    const QRectF r = box.normalized();
    QPainterPath path;
    if (r.width() <= 0 || r.height() <= 0)
        return path;
    const QPointF c = r.center();
    // Angles are taken on the box scaled to a circle, with y negated so that they run
    // counter-clockwise as arcTo expects.
    auto angle = [&](QPointF p) {
        return qRadiansToDegrees(
            std::atan2(-(p.y() - c.y()) / r.height(), (p.x() - c.x()) / r.width()));
    };
    const double from = angle(start);
    // Adding 720 keeps fmod positive, and the sweep falls in (0, 360], so equal start and end give
    // a full ellipse. From 350 to 10 the sweep is 20.
    double sweep = std::fmod(angle(end) - from + 720.0, 360.0);
    if (sweep <= 0)
        sweep += 360;
    // Counter-clockwise as the picture shows it: a mirroring transform turns it round.
    if (state_.clockwise != (Transform().determinant() < 0))
        sweep -= 360;
    // A pie runs from the centre to the arc and back. A chord starts on the arc, so closing draws
    // a straight line, and an open arc stays open.
    if (kind == PieArc) {
        path.moveTo(c);
        path.arcTo(r, from, sweep);
    } else {
        path.arcMoveTo(r, from);
        path.arcTo(r, from, sweep);
    }
    if (kind != OpenArc)
        path.closeSubpath();
    return path;
}

void GdiPlayer::Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
    Draw(ArcPath(kind, box, start, end), kind != OpenArc, true);
}

QString GdiPlayer::DecodeText(QByteArrayView bytes) const {
    return DecodeAnsi(bytes, state_.font.charset);
}

void GdiPlayer::TextOut(QPointF reference, const QString& text, quint32 options,
                        const QRectF& rect) {
    if (inPath_)
        return;
    const QTransform transform = Transform();
    // The rectangle is filled even for empty text, in logical units through Apply's transform.
    if ((options & EtoOpaque) && !rect.isEmpty()) {
        Apply();
        painter_.fillRect(rect.normalized(), state_.bkColour);
    }
    if (text.isEmpty())
        return;
    const bool updateCp = state_.textAlign & TextAlignUpdateCp;
    const QPointF origin = transform.map(updateCp ? state_.position : reference);
    // Character height in output pixels: the logical height through the transform.
    const double scale =
        QLineF(transform.map(QPointF(0, 0)), transform.map(QPointF(0, 1))).length();
    // A positive height is a cell height and is cut to 85%. Height 100 at scale 0.4 gives 34 px,
    // while -100 gives 40 px. Zero uses 16, and the result is clamped to 1..4000.
    double height = state_.font.fontHeight == 0 ? 16 : std::abs(state_.font.fontHeight);
    if (state_.font.fontHeight > 0) // a cell height holds the internal leading too
        height *= 0.85;
    QFont font = state_.font.font;
    font.setPixelSize(static_cast<int>(std::clamp(std::round(height * scale), 1.0, 4000.0)));
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    double dx = 0;
    // Bits 6 centre the text and bit 2 alone right-aligns it; otherwise the reference is the left
    // edge.
    if ((state_.textAlign & 6) == 6)
        dx = -width / 2;
    else if (state_.textAlign & 2)
        dx = -width;
    // Top alignment moves the baseline down by the ascent, the baseline bits (24) use it directly,
    // and bottom alignment lifts it by the descent.
    double dy = metrics.ascent(); // top
    if ((state_.textAlign & 24) == 24)
        dy = 0;
    else if (state_.textAlign & 8)
        dy = -metrics.descent();

    Apply();
    // The logical transform is replaced by a move to the mapped origin and a rotation, so glyph
    // size comes only from the pixel size.
    painter_.resetTransform();
    painter_.translate(origin);
    painter_.rotate(-state_.font.escapement);
    if (state_.opaqueBk)
        painter_.fillRect(QRectF(dx, dy - metrics.ascent(), width, metrics.height()),
                          state_.bkColour);
    painter_.setFont(font);
    painter_.setPen(state_.textColour);
    painter_.drawText(QPointF(dx, dy), text);
    if (updateCp) {
        // The end of the advance is mapped back to logical units; a non-invertible transform
        // leaves the position unchanged.
        const QPointF advanced = painter_.transform().map(QPointF(dx + width, 0));
        bool invertible = false;
        const QTransform back = transform.inverted(&invertible);
        if (invertible)
            state_.position = back.map(advanced);
    }
}

void GdiPlayer::DrawBitmap(const QRectF& dest, const QImage& image, const QRectF& source,
                           quint32 rop) {
    if (inPath_ || image.isNull())
        return;
    // The source is cut to the image; if nothing is left, the whole image is used.
    QRectF from = source.normalized() & QRectF(image.rect());
    if (from.isEmpty())
        from = image.rect();
    Apply();
    // These codes combine source with destination by AND, OR and XOR; any other code copies. The
    // mode is reset afterwards so later drawing is unaffected.
    switch (rop) {
    case 0x008800C6:
        painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case 0x00EE0086:
        painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case 0x00660046:
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        break;
    }
    painter_.drawImage(dest, image.convertToFormat(QImage::Format_RGB32), from);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiPlayer::PatBlt(const QRectF& dest, quint32 rop) {
    if (inPath_)
        return;
    Apply();
    // White, black, leave-as-is, and for any other code the current brush.
    switch (rop) {
    case 0x00FF0062:
        painter_.fillRect(dest, Qt::white);
        break;
    case 0x00000042:
        painter_.fillRect(dest, Qt::black);
        break;
    case 0x00AA0029:
        break; // leaves the destination as it is
    default:
        painter_.fillRect(dest, state_.brush);
        break;
    }
}

void GdiPlayer::FillRegion(const std::vector<QRectF>& rects, std::optional<quint32> brushIndex) {
    QBrush brush = state_.brush;
    // A table brush is used only if the index holds a brush; otherwise the current brush stays.
    if (brushIndex) {
        const auto found = objects_.find(*brushIndex);
        if (found != objects_.end() && found->second.kind == GdiObject::Brush)
            brush = found->second.brush;
    }
    Apply();
    for (const QRectF& rect : rects)
        painter_.fillRect(rect.normalized(), brush);
}

void GdiPlayer::SetClip(const QRegion& region, int mode) {
    // With no clip, Full() serves as the current region. Mode 1 intersects, 2 unites, 3 XORs, 4
    // subtracts and 5 replaces; other modes change nothing.
    const QRegion current = state_.clip.value_or(Full());
    switch (mode) {
    case 1:
        state_.clip = current & region;
        break;
    case 2:
        state_.clip = current | region;
        break;
    case 3:
        state_.clip = current ^ region;
        break;
    case 4:
        state_.clip = current - region;
        break;
    case 5:
        state_.clip = region;
        break;
    }
}

QRect GdiPlayer::OnCanvas(const QRectF& rect) const {
    const QRectF r = rect.normalized();
    // Non-finite rectangles give an empty rectangle; others are cut to the canvas and rounded
    // outward to whole pixels.
    if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.right()) ||
        !std::isfinite(r.bottom()))
        return QRect();
    return r.intersected(QRectF(CanvasBounds())).toAlignedRect();
}

void GdiPlayer::IntersectClipRect(const QRectF& rect) {
    // A rotated rectangle clips by its pixel bounding box.
    SetClip(QRegion(OnCanvas(Transform().mapRect(rect))), 1);
}

void GdiPlayer::ExcludeClipRect(const QRectF& rect) {
    SetClip(QRegion(OnCanvas(Transform().mapRect(rect))), 4);
}

void GdiPlayer::SelectClipRegion(const std::vector<QRectF>& deviceRects, int mode) {
    // Replacing with no rectangles removes clipping entirely; rectangles are mapped through
    // device_, not the page transform.
    if (deviceRects.empty() && mode == 5) {
        state_.clip.reset();
        return;
    }
    QRegion region;
    for (const QRectF& rect : deviceRects)
        region += OnCanvas(device_.mapRect(rect));
    SetClip(region, mode);
}

void GdiPlayer::BeginPath() {
    inPath_ = true;
    path_ = QPainterPath();
}

void GdiPlayer::AbortPath() {
    inPath_ = false;
    path_ = QPainterPath();
}

void GdiPlayer::CloseFigure() {
    if (inPath_)
        path_.closeSubpath();
}

void GdiPlayer::FillPath() {
    // Recording ends before Draw so that the path is painted instead of appended, then it is
    // cleared.
    inPath_ = false;
    Draw(path_, true, false);
    path_ = QPainterPath();
}

void GdiPlayer::StrokePath() {
    inPath_ = false;
    Draw(path_, false, true);
    path_ = QPainterPath();
}

void GdiPlayer::StrokeAndFillPath() {
    inPath_ = false;
    Draw(path_, true, true);
    path_ = QPainterPath();
}

void GdiPlayer::SelectClipPath(int mode) {
    inPath_ = false;
    // The path is mapped into canvas pixels, as Apply sets clips with no transform. A non-finite
    // extent yields an empty path.
    QPainterPath path = Transform().map(path_);
    path.setFillRule(state_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    // Cut to the canvas first: Qt makes an empty region (and leaks memory)
    // from a polygon taller than about 100,000 pixels.
    QPainterPath canvas;
    canvas.addRect(QRectF(CanvasBounds()));
    const QRectF extent = path.boundingRect();
    if (std::isfinite(extent.width()) && std::isfinite(extent.height()))
        path = path.intersected(canvas);
    else
        path = QPainterPath();
    // Curves are flattened to a polygon, and the region keeps the fill rule.
    SetClip(QRegion(path.toFillPolygon().toPolygon(), path.fillRule()), mode);
    path_ = QPainterPath();
}
