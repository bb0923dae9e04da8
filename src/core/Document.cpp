#include "core/Document.h"

#include "core/Canvas.h"
#include "core/EditStep.h"
#include "core/Errors.h"
#include "core/Jpeg.h"
#include "core/PixelRows.h"
#include "core/QtImageWriter.h"
#include "core/SafeFileWriter.h"
#include "core/NumberFormat.h"
#include "core/Units.h"
#include "core/Tint.h"
#include "core/Transact.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The platform's text-to-number conversion: a decimal number, optionally signed,
// with optional exponent and surrounding spaces; nothing else.
double TextToFloat(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    bool ok = false;
    const double value = number.match(text).hasMatch() ? text.trimmed().toDouble(&ok) : 0.0;
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

} // namespace

std::optional<double> PositiveNumberOf(const QString& text) {
    try {
        const double value = TextToFloat(text);
        if (std::isfinite(value) && value > 0)
            return value;
    } catch (const EConvertError&) {
    }
    return std::nullopt;
}

namespace {

// A side of a ratio: a positive finite number. Zero, negative or overflowing
// sides (a hand-edited "1:0") would make every length infinite or negative,
// so they fail like a side that does not convert.
double PositiveScalePart(const QString& text) {
    if (const std::optional<double> value = PositiveNumberOf(text))
        return *value;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// An edit step in the list whose object is about to be destroyed forgets it,
// so that undoing the step later touches nothing.
void ForgetTargets(const std::vector<std::unique_ptr<TGraphics>>& steps,
                   const std::vector<std::unique_ptr<TGraphics>>& doomed) {
    for (const auto& entry : steps)
        if (auto* step = dynamic_cast<TEditStep*>(entry.get()))
            for (const auto& object : doomed)
                if (step->Target == object.get())
                    step->Target = nullptr;
}

} // namespace

bool IsScaleRatio(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon >= 0 && PositiveNumberOf(text.left(colon)) && PositiveNumberOf(text.mid(colon + 1));
}

TVectorGraph::TVectorGraph(ISurface* surface, const QString& fileName, const PictureLoader& loader)
    : BasePicture(100, 100, pf24bit), Surface(surface) {
    MeasureHint = Platform::MakeHintWindow();
    if (loader && !fileName.isEmpty() && QFileInfo::exists(fileName))
        loader(fileName, BasePicture);
    SetScale(QStringLiteral("1:1"));
}

TVectorGraph::~TVectorGraph() {
    MeasureHint.reset();
    History.clear();
    RedoList.clear();
}

bool TVectorGraph::IsPictureOperation(const TGraphics* entry) {
    return dynamic_cast<const TTransact*>(entry) != nullptr;
}

void TVectorGraph::NotifyChange() {
    if (OnChange)
        OnChange(*this);
}

void TVectorGraph::AddEntry(std::unique_ptr<TGraphics> entry) {
    if (auto* operation = dynamic_cast<TTransact*>(entry.get()))
        operation->ComputeResult(LatestPicture());
    if (auto* step = dynamic_cast<TEditStep*>(entry.get()))
        step->Apply();
    History.push_back(std::move(entry));
    ForgetTargets(History, RedoList);
    while (!RedoList.empty())
        RedoList.erase(RedoList.begin());
    NotifyChange();
}

void TVectorGraph::RemoveEntry(TGraphics* entry) {
    const auto found = std::find_if(History.begin(), History.end(),
                                    [entry](const auto& item) { return item.get() == entry; });
    if (found == History.end())
        return;
    if (auto* step = dynamic_cast<TEditStep*>(entry))
        step->Revert();
    RedoList.push_back(std::move(*found));
    History.erase(found);
    NotifyChange();
}

void TVectorGraph::Undo() {
    if (History.empty())
        return;
    RemoveEntry(History.back().get());
    NotifyChange();
}

void TVectorGraph::Redo() {
    if (RedoList.empty())
        return;
    if (auto* step = dynamic_cast<TEditStep*>(RedoList.back().get()))
        step->Apply();
    History.push_back(std::move(RedoList.back()));
    RedoList.pop_back();
    NotifyChange();
}

void TVectorGraph::DeleteSelected() {
    for (int i = static_cast<int>(History.size()) - 1; i >= 0; --i) {
        if (i < static_cast<int>(History.size()) && History[i]->Selected) {
            RemoveEntry(History[i].get());
            NotifyChange();
        }
    }
}

TGraphics* TVectorGraph::FindEntryAt(const QPoint& point) {
    // A hidden bar is not there to be picked: Delete would act on nothing visible.
    if (scaleBar_ && ShowScaleBar && scaleBar_->HitTest(point))
        return scaleBar_.get();
    for (auto it = History.rbegin(); it != History.rend(); ++it)
        if ((*it)->HitTest(point))
            return it->get();
    return nullptr;
}

QString TVectorGraph::EntryListText() const {
    QString text;
    for (const auto& entry : History)
        text += entry->GetCaption() + QStringLiteral("\r\n");
    return text;
}

const Picture& TVectorGraph::LatestPicture() const {
    for (auto it = History.rbegin(); it != History.rend(); ++it)
        if (const auto* operation = dynamic_cast<const TTransact*>(it->get()))
            return operation->ResultPicture;
    return BasePicture;
}

namespace {

QSize ZoomedSizeOf(const Picture& picture, double zoom) {
    return QSize(static_cast<int>(picture.Width() * zoom), static_cast<int>(picture.Height() * zoom));
}

// A 32-bit picture of the rectangle's size that shows it on the display.
Picture DisplayPart(const QRect& rect, const QSize& extent) {
    Picture part;
    part.SetImage(NewImage(rect.width(), rect.height(), QImage::Format_RGB32), pf32bit);
    part.ShowDisplayPart(rect.topLeft(), extent, rect);
    return part;
}

} // namespace

QSize TVectorGraph::ZoomedSize() const { return ZoomedSizeOf(LatestPicture(), Zoom); }

bool TVectorGraph::ZoomFits(double factor) const {
    const Picture& latest = LatestPicture();
    return latest.Width() * factor <= MaxZoomedSide && latest.Height() * factor <= MaxZoomedSide;
}

void TVectorGraph::SetZoom(double factor) {
    if (factor > 0 && !(factor <= 0.1) && factor != Zoom && ZoomFits(factor))
        Zoom = factor;
}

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
    std::vector<quint32> columns(enlarged ? static_cast<size_t>(offsets[width - 1] - offsets[0]) / 3 + 1 : 0);
    std::vector<int> index(enlarged ? static_cast<size_t>(width) : 0);
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = (offsets[i] - offsets[0]) / 3;
    const int lastRow = row(area.bottom());
    const qsizetype rowBytes = offsets[width - 1] - offsets[0] + 3;
    int previousRow = -1;
    const quint32* previous = nullptr;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* out = reinterpret_cast<quint32*>(target.ScanLine(y - origin.y())) + (area.left() - origin.x());
        const int sourceRow = row(y);
        if (sourceRow == previousRow) {
            std::memcpy(out, previous, static_cast<size_t>(width) * 4);
            continue;
        }
        const int nextRow = std::max(sourceRow + 1, row(y + 1));
        if (nextRow <= lastRow)
            PrefetchBytes(source.constScanLine(nextRow - sourceOrigin.y()) + offsets[0], rowBytes);
        const uchar* in = source.constScanLine(sourceRow - sourceOrigin.y());
        if (identity && zoomed.width() == latest.Width()) {
            // Zoom 1 across: the pixels lie side by side.
            Bgr24ToRgb32(in + offsets[0], out, width);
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
        previous = out;
    }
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
    const QRect kept = target.Clip();
    const QRect area = rect & ZoomedRect() & QRect(target.Origin(), target.Image().size());
    if (area.isEmpty())
        return;
    StretchInto(area, target, TintLookup(TintRed, TintGreen, TintBlue));
    target.ShowDisplayPart(target.Origin(), ZoomedSize(), area);
    Canvas& canvas = target.GetCanvas();
    {
        CanvasPainting painting(canvas);
        for (const auto& entry : History)
            if (!IsPictureOperation(entry.get()))
                entry->DrawOn(target);
        if (ShowScaleBar && scaleBar_)
            scaleBar_->DrawOn(target);
    }
    // What the composition drew is no rubber band to show again.
    canvas.TakeTouched();
    target.ShowDisplayPart(target.Origin(), ZoomedSize(), kept);
}

Picture TVectorGraph::Compose(const QRect& rect) {
    // Intersected side by side: a composite may be 0 pixels on one side and
    // keep the length of the other.
    const QSize zoomed = ZoomedSize();
    const QPoint topLeft(std::max(rect.left(), 0), std::max(rect.top(), 0));
    const QRect area(topLeft, QSize(std::max(0, std::min(rect.x() + rect.width(), zoomed.width()) - topLeft.x()),
                                    std::max(0, std::min(rect.y() + rect.height(), zoomed.height()) - topLeft.y())));
    Picture composite;
    composite.SetImage(NewImage(area.width(), area.height(), QImage::Format_BGR888), pf24bit);
    composite.SetSize(area.width(), area.height());
    if (area.isEmpty())
        return composite;
    // In strips of bounded size: a whole 32-bit composite would need a third
    // more memory than the result.
    constexpr qint64 StripPixels = 1 << 22;
    const int rows = static_cast<int>(
        std::clamp<qint64>(StripPixels / std::max(area.width(), 1), 1, std::max(area.height(), 1)));
    Picture strip = DisplayPart(QRect(area.topLeft(), QSize(area.width(), rows)), ZoomedSize());
    for (int top = area.top(); top <= area.bottom(); top += rows) {
        const QRect part(QPoint(area.left(), top),
                         QSize(area.width(), std::min(rows, area.bottom() + 1 - top)));
        strip.ShowDisplayPart(part.topLeft(), ZoomedSize(), part);
        ComposeRect(part, strip);
        for (int y = 0; y < part.height(); ++y) {
            const auto* in = reinterpret_cast<const quint32*>(strip.ScanLine(y));
            uchar* out = composite.ScanLine(top - area.top() + y);
            for (int x = 0; x < part.width(); ++x) {
                out[0] = static_cast<uchar>(in[x]);
                out[1] = static_cast<uchar>(in[x] >> 8);
                out[2] = static_cast<uchar>(in[x] >> 16);
                out += 3;
            }
        }
    }
    composite.ShowDisplayPart(area.topLeft(), ZoomedSize(), area);
    return composite;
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

Picture TVectorGraph::ComposeForFile(double zoom) {
    const QSize size = ZoomedSizeOf(LatestPicture(), zoom);
    if (static_cast<qint64>(size.width()) * size.height() > MaxZoomedPixels)
        throw EOutOfResources();
    FileLook look(*this, zoom);
    return Compose();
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
    ComposeForFile(zoom).SaveToBmpFile(fileName);
}

void TVectorGraph::SaveAsJpeg(const QString& fileName, double zoom) {
    WriteFileSafely(fileName, EncodeJpeg(ComposeForFile(zoom).Image(), 99));
}

void TVectorGraph::SaveAsLossless(const QString& fileName, const char* format, double zoom) {
    WriteFileSafely(fileName, EncodeWithQt(ComposeForFile(zoom).Image(), format));
}

void TVectorGraph::SetScale(const QString& text) {
    ScaleText = text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString before = colon < 0 ? QString() : text.left(colon);
    const QString after = colon < 0 ? text : text.mid(colon + 1);
    // Both sides convert before either is kept: a failure leaves the old ratio.
    const double numerator = PositiveScalePart(before);
    const double denominator = PositiveScalePart(after);
    ScaleNumerator = numerator;
    ScaleDenominator = denominator;
    if (auto* display = dynamic_cast<IRatioDisplay*>(scaleBar_.get()))
        display->SetRatioText(ScaleText);
}

double TVectorGraph::LengthInCm(double pixels) const {
    return pixels / MeasurePixelsPerInch * ScaleNumerator / ScaleDenominator;
}

double TVectorGraph::AreaInSquareCm(double squarePixels) const {
    const int ppi = MeasurePixelsPerInch;
    return squarePixels / (ppi * ppi) * ScaleNumerator / ScaleDenominator * ScaleNumerator /
           ScaleDenominator;
}

double TVectorGraph::LengthInUnit(double pixels) const {
    return LengthInCm(pixels) * UnitsPerCentimetre(Units.Unit);
}

double TVectorGraph::AreaInUnit(double squarePixels) const {
    const double perCentimetre = UnitsPerCentimetre(Units.Unit);
    return AreaInSquareCm(squarePixels) * perCentimetre * perCentimetre;
}

QString TVectorGraph::LengthText(double pixels) const {
    return FormatDecimals(LengthInUnit(pixels), Units.Decimals) + UnitName(Units.Unit);
}

QString TVectorGraph::AreaText(double squarePixels) const {
    return FormatDecimals(AreaInUnit(squarePixels), Units.Decimals) + SquareUnitName(Units.Unit);
}

double TVectorGraph::PixelsPerUnit() const { return 1.0 / LengthInUnit(1.0); }

void TVectorGraph::SetScaleBar(std::unique_ptr<TGraphics> bar) {
    scaleBar_ = std::move(bar);
    if (auto* display = dynamic_cast<IRatioDisplay*>(scaleBar_.get()))
        display->SetRatioText(ScaleText);
}
