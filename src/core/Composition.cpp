// The document's pictures as the user sees and saves them: the stretched
// latest picture with its tint, every annotation and the scale bar, for the
// view, the magnifier and the flattened file.
#include "core/Document.h"
#include "core/Composition.h"

#include "core/Canvas.h"
#include "core/ComposedSave.h"
#include "core/Errors.h"
#include "core/PixelRows.h"
#include "core/RowBands.h"
#include "core/Tint.h"

#include <algorithm>
#include <cstring>

namespace {

// A 32-bit picture of the rectangle's size that shows it on the display.
Picture DisplayPart(const QRect& rect, const QSize& extent) {
    Picture part;
    part.SetImage(NewImage(rect.width(), rect.height(), QImage::Format_RGB32), pf32bit);
    part.ShowDisplayPart(rect.topLeft(), extent, rect);
    return part;
}

} // namespace

void TVectorGraph::StretchInto(const QRect& rect, Picture& target, const TTintTable& table) const {
    const Picture& latest = LatestPicture();
    const QSize zoomed = ZoomedSize();
    const QPoint origin = target.Origin();
    const QRect area = rect & ZoomedRect() & QRect(origin, target.Image().size());
    if (area.isEmpty() || latest.Empty())
        return;
    // The same source pixel for a display pixel as the whole stretch picks.
    const auto column = [&](int x) {
        return static_cast<int>(static_cast<qint64>(x) * latest.Width() / zoomed.width());
    };
    const auto row = [&](int y) {
        return static_cast<int>(static_cast<qint64>(y) * latest.Height() / zoomed.height());
    };
    // A 24-bit picture is read in place; another format is converted for the
    // part that the area shows only.
    QImage source = latest.Image();
    QPoint sourceOrigin(0, 0);
    if (source.format() != QImage::Format_BGR888) {
        sourceOrigin = QPoint(column(area.left()), row(area.top()));
        source = To24Bit(source.copy(QRect(sourceOrigin, QPoint(column(area.right()), row(area.bottom())))));
    }
    const int width = area.width();
    std::vector<int> offsets(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        offsets[i] = 3 * (column(area.left() + i) - sourceOrigin.x());
    const bool identity = table == TintLookup(0, 0, 0);
    // Enlarged, the columns in sight are converted once per row and then
    // repeated: fewer than the display pixels, and converted in bulk.
    const bool enlarged = zoomed.width() > latest.Width();
    const size_t columnCount = enlarged ? static_cast<size_t>(offsets[width - 1] - offsets[0]) / 3 + 1 : 0;
    std::vector<int> index(enlarged ? static_cast<size_t>(width) : 0);
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = (offsets[i] - offsets[0]) / 3;
    const int lastRow = row(area.bottom());
    const qsizetype rowBytes = offsets[width - 1] - offsets[0] + 3;
    // A 24-bit target takes the same bytes that a 32-bit one holds, less the
    // unused top byte: the rows of a file without the round trip.
    const bool wide = target.Image().format() == QImage::Format_RGB32;
    const int pixelBytes = wide ? 4 : 3;
    // Rows are found from the bits taken once: a scan line asked for on
    // several threads could copy a shared picture on each.
    uchar* bits = target.ScanLine(0);
    const qsizetype stride = target.Image().bytesPerLine();
    ForEachRowBand(area.height(), pixelBytes * qsizetype(width), [&](int first, int end) {
        std::vector<quint32> columns(columnCount);
        int previousRow = -1;
        const uchar* previous = nullptr;
        for (int y = area.top() + first; y < area.top() + end; ++y) {
            uchar* outBytes = bits + (y - origin.y()) * stride + pixelBytes * (area.left() - origin.x());
            const int sourceRow = row(y);
            if (sourceRow == previousRow) {
                std::memcpy(outBytes, previous, static_cast<size_t>(width) * pixelBytes);
                continue;
            }
            const int nextRow = std::max(sourceRow + 1, row(y + 1));
            if (nextRow <= lastRow)
                PrefetchBytes(source.constScanLine(nextRow - sourceOrigin.y()) + offsets[0], rowBytes);
            const uchar* in = source.constScanLine(sourceRow - sourceOrigin.y());
            auto* out = reinterpret_cast<quint32*>(outBytes);
            if (identity && zoomed.width() == latest.Width()) {
                // Zoom 1 across: the pixels lie side by side.
                if (wide)
                    Bgr24ToRgb32(in + offsets[0], out, width);
                else
                    std::memcpy(outBytes, in + offsets[0], static_cast<size_t>(width) * 3);
            } else if (!wide) {
                for (int i = 0; i < width; ++i) {
                    const uchar* p = in + offsets[i];
                    outBytes[3 * i] = table[p[0]][0];
                    outBytes[3 * i + 1] = table[p[1]][1];
                    outBytes[3 * i + 2] = table[p[2]][2];
                }
            } else if (identity && enlarged) {
                Bgr24ToRgb32(in + offsets[0], columns.data(), static_cast<int>(columns.size()));
                RepeatPixels(columns.data(), static_cast<int>(columns.size()), index.data(), out, width);
            } else if (identity) {
                for (int i = 0; i < width; ++i) {
                    const uchar* p = in + offsets[i];
                    out[i] = 0xFF000000u | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
                }
            } else {
                for (int i = 0; i < width; ++i) {
                    const uchar* p = in + offsets[i];
                    out[i] = 0xFF000000u | quint32(table[p[2]][2]) << 16 | quint32(table[p[1]][1]) << 8 |
                             table[p[0]][0];
                }
            }
            previousRow = sourceRow;
            previous = outBytes;
        }
    });
}

Picture TVectorGraph::GetZoomedPicture(const QRect& rect) const {
    const QRect area = rect & ZoomedRect();
    Picture part = DisplayPart(area, ZoomedSize());
    StretchInto(area, part, TintLookup(0, 0, 0));
    Picture stretched;
    stretched.SetImage(To24Bit(part.Image()), pf24bit);
    stretched.SetSize(area.width(), area.height());
    stretched.ShowDisplayPart(area.topLeft(), ZoomedSize(), area);
    return stretched;
}

void TVectorGraph::ComposeRect(const QRect& rect, Picture& target) {
    ComposeBackground(rect, target);
    DrawAnnotations(rect, target);
}

void TVectorGraph::ComposeBackground(const QRect& rect, Picture& target) const {
    StretchInto(rect, target, TintLookup(TintRed, TintGreen, TintBlue));
}

QRect TVectorGraph::DrawAnnotations(const QRect& rect, Picture& target) {
    const QRect kept = target.Clip();
    const QRect area = rect & ZoomedRect() & QRect(target.Origin(), target.Image().size());
    if (area.isEmpty())
        return {};
    target.ShowDisplayPart(target.Origin(), ZoomedSize(), area);
    Canvas& canvas = target.GetCanvas();
    // Anything touched before is no part of this drawing.
    canvas.TakeTouched();
    {
        CanvasPainting painting(canvas);
        for (const auto& entry : History)
            if (!entry->Hidden && !IsPictureOperation(entry.get()))
                entry->DrawOn(target);
        if (ShowScaleBar && scaleBar_)
            scaleBar_->DrawOn(target);
    }
    target.ShowDisplayPart(target.Origin(), ZoomedSize(), kept);
    // What the composition drew is no rubber band to show again.
    return canvas.TakeTouched();
}

TComposition::TComposition(TVectorGraph& document, const QRect& rect) : document_(document) {
    // Intersected side by side: a composite may be 0 pixels on one side and
    // keep the length of the other.
    const QSize zoomed = document.ZoomedSize();
    const QPoint topLeft(std::max(rect.left(), 0), std::max(rect.top(), 0));
    area_ = QRect(topLeft, QSize(std::max(0, std::min(rect.x() + rect.width(), zoomed.width()) - topLeft.x()),
                                 std::max(0, std::min(rect.y() + rect.height(), zoomed.height()) - topLeft.y())));
    composite_.SetImage(NewImage(area_.width(), area_.height(), QImage::Format_BGR888), pf24bit);
    composite_.SetSize(area_.width(), area_.height());
    nextTop_ = area_.top();
    if (area_.isEmpty())
        return;
    constexpr qint64 StripPixels = 1 << 22;
    bandRows_ = static_cast<int>(
        std::clamp<qint64>(StripPixels / std::max(area_.width(), 1), 1, std::max(area_.height(), 1)));
    strip_ = DisplayPart(QRect(area_.topLeft(), QSize(area_.width(), bandRows_)), zoomed);
}

bool TComposition::ComposeNextBand() {
    if (area_.isEmpty())
        return false;
    const QSize zoomed = document_.ZoomedSize();
    if (nextTop_ > area_.bottom()) {
        composite_.ShowDisplayPart(area_.topLeft(), zoomed, area_);
        strip_ = Picture();
        return false;
    }
    const int top = nextTop_;
    ComposeBand(QRect(QPoint(area_.left(), top), QSize(area_.width(), std::min(bandRows_, area_.bottom() + 1 - top))));
    nextTop_ += bandRows_;
    return true;
}

void TComposition::ComposeBand(const QRect& part) {
    const QSize zoomed = document_.ZoomedSize();
    // The picture goes straight into the composite's rows; only where the
    // annotations lie do its pixels make the round trip through 32 bits,
    // which Qt draws on many times faster than on 24.
    composite_.ShowDisplayPart(area_.topLeft(), zoomed, part);
    document_.ComposeBackground(part, composite_);
    // The annotations tell where they draw only by drawing: a first pass over
    // the strip as it stands finds the rectangle, the second draws there on
    // the composite's pixels.
    strip_.ShowDisplayPart(part.topLeft(), zoomed, part);
    const QRect drawn = document_.DrawAnnotations(part, strip_) & part;
    if (drawn.isEmpty())
        return;
    const QImage& strip32 = strip_.Image();
    uchar* stripBits = strip_.ScanLine(0);
    uchar* bits = composite_.ScanLine(0);
    const qsizetype stripStride = strip32.bytesPerLine();
    const qsizetype stride = composite_.Image().bytesPerLine();
    const auto stripPixels = [&](int y) {
        return reinterpret_cast<quint32*>(stripBits + (y - part.top()) * stripStride) + (drawn.left() - part.left());
    };
    const auto compositePixels = [&](int y) {
        return bits + (y - area_.top()) * stride + 3 * (drawn.left() - area_.left());
    };
    const qsizetype rowBytes = 4 * qsizetype(drawn.width());
    ForEachRowBand(drawn.height(), rowBytes, [&](int first, int end) {
        for (int y = drawn.top() + first; y < drawn.top() + end; ++y)
            Bgr24ToRgb32(compositePixels(y), stripPixels(y), drawn.width());
    });
    document_.DrawAnnotations(drawn, strip_);
    ForEachRowBand(drawn.height(), rowBytes, [&](int first, int end) {
        for (int y = drawn.top() + first; y < drawn.top() + end; ++y)
            Rgb32ToBgr24(stripPixels(y), compositePixels(y), drawn.width());
    });
}

Picture TVectorGraph::Compose(const QRect& rect) {
    TComposition composition(*this, rect);
    while (composition.ComposeNextBand()) {
    }
    return composition.Result();
}

namespace {

// For one composition of a file: no selection marks and the file's zoom. Both
// are put back however the composition ends, so the view stays as it was.
class FileLook {
public:
    FileLook(TVectorGraph& document, double zoom) : document_(document), viewZoom_(document.Zoom) {
        for (const auto& entry : document.History)
            Unmark(entry.get());
        Unmark(document.ScaleBar());
        document.Zoom = zoom;
    }
    ~FileLook() {
        document_.Zoom = viewZoom_;
        for (TGraphics* entry : marked_)
            entry->Selected = true;
    }
    FileLook(const FileLook&) = delete;
    FileLook& operator=(const FileLook&) = delete;

private:
    void Unmark(TGraphics* entry) {
        if (entry && entry->Selected) {
            entry->Selected = false;
            marked_.push_back(entry);
        }
    }

    TVectorGraph& document_;
    double viewZoom_;
    std::vector<TGraphics*> marked_;
};

} // namespace

TFileComposition::TFileComposition(TVectorGraph& document, double zoom) : document_(document), zoom_(zoom) {
    const QSize size = ZoomedSizeOf(document.LatestPicture(), zoom);
    if (static_cast<qint64>(size.width()) * size.height() > TVectorGraph::MaxZoomedPixels)
        throw EOutOfResources();
    FileLook look(document, zoom);
    composition_ = std::make_unique<TComposition>(document, document.ZoomedRect());
}

TFileComposition::~TFileComposition() = default;

bool TFileComposition::ComposeNextBand() {
    FileLook look(document_, zoom_);
    return composition_->ComposeNextBand();
}

Picture TVectorGraph::ComposeForFile(double zoom) {
    TFileComposition composition(*this, zoom);
    while (composition.ComposeNextBand()) {
    }
    return composition.Result();
}

void TVectorGraph::RenderMagnifier(int x, int y, Picture& target) {
    const QRect square(x - 145, y - 145, 290, 290);
    Picture magnified = DisplayPart(square, ZoomedSize());
    Canvas& canvas = magnified.GetCanvas();
    canvas.Brush.SetColor(clBlack);
    canvas.Pen.Style = psSolid;
    canvas.Rectangle(square);
    // Beyond the composite the enlargement shows black.
    Picture source = DisplayPart(QRect(x - 48, y - 48, 96, 96), ZoomedSize());
    source.GetCanvas().Brush.SetColor(clBlack);
    source.GetCanvas().FillRect(source.Clip());
    ComposeRect(source.Clip(), source);
    canvas.CopyRect(QRect(x - 144, y - 144, 288, 288), source.GetCanvas(), source.Clip());
    target.Assign(magnified);
}

void TVectorGraph::SaveAsBitmap(const QString& fileName, double zoom) {
    SaveComposed(*this, zoom, fileName, TPictureFormat::Bmp);
}

void TVectorGraph::SaveAsJpeg(const QString& fileName, double zoom) {
    SaveComposed(*this, zoom, fileName, TPictureFormat::Jpeg);
}
