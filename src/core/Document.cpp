#include "core/Document.h"

#include "core/Canvas.h"
#include "core/EditStep.h"
#include "core/Errors.h"
#include "core/Jpeg.h"
#include "core/QtImageWriter.h"
#include "core/SafeFileWriter.h"
#include "core/Screen.h"
#include "core/Tint.h"
#include "core/Transact.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>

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
    const bool changesPicture = IsPictureOperation(entry.get());
    if (auto* step = dynamic_cast<TEditStep*>(entry.get()))
        step->Apply();
    History.push_back(std::move(entry));
    if (changesPicture)
        Rezoom(Zoom);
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
    const bool changesPicture = IsPictureOperation(entry);
    if (auto* step = dynamic_cast<TEditStep*>(entry))
        step->Revert();
    RedoList.push_back(std::move(*found));
    History.erase(found);
    if (changesPicture)
        Rezoom(Zoom);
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
    if (IsPictureOperation(History.back().get()))
        Rezoom(Zoom);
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

bool TVectorGraph::Rezoom(double factor) {
    if (!ZoomedPicture)
        ZoomedPicture = std::make_unique<Picture>();
    const Picture& latest = LatestPicture();
    const double width = std::trunc(latest.Width() * factor);
    const double height = std::trunc(latest.Height() * factor);
    if (!(width >= 0 && height >= 0) || width * height > MaxZoomedPixels || width > INT_MAX ||
        height > INT_MAX)
        return false;
    try {
        QImage stretched = StretchNearest(latest.Image(), static_cast<int>(width),
                                          static_cast<int>(height));
        ZoomedPicture->SetImage(std::move(stretched), pf24bit);
        // A side cut to 0 leaves no pixels; the other side keeps its length.
        ZoomedPicture->SetSize(static_cast<int>(width), static_cast<int>(height));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TVectorGraph::SetZoom(double factor) {
    if (factor > 0 && !(factor <= 0.1) && factor != Zoom && Rezoom(factor))
        Zoom = factor;
}

Picture& TVectorGraph::GetZoomedPicture() {
    if (!ZoomedPicture)
        Rezoom(Zoom);
    return *ZoomedPicture;
}

Picture& TVectorGraph::Compose() {
    ComposeOnto(GetZoomedPicture(), CompositePicture);
    return CompositePicture;
}

void TVectorGraph::ComposeOnto(const Picture& zoomed, Picture& target) {
    // Copy and tint in one pass: the same pixels as a copy followed by TintPicture.
    const TTintTable table = TintLookup(TintRed, TintGreen, TintBlue);
    const QImage& source = zoomed.Image();
    // Reuse the last composite's memory when the size still fits: fresh pages of a
    // large picture cost more than the copy itself.
    if (target.Width() != zoomed.Width() || target.Height() != zoomed.Height() ||
        target.Empty() != zoomed.Empty() || target.PixelFormat() != pf24bit) {
        target.SetImage(NewImage(zoomed.Width(), zoomed.Height(), QImage::Format_BGR888), pf24bit);
        target.SetSize(zoomed.Width(), zoomed.Height());
    }
    if (!source.isNull()) {
        for (int y = 0; y < source.height(); ++y)
            TintRow(table, source.constScanLine(y), target.ScanLine(y), source.width());
    }
    for (const auto& entry : History)
        if (!IsPictureOperation(entry.get()))
            entry->DrawOn(target);
    if (ShowScaleBar && scaleBar_)
        scaleBar_->DrawOn(target);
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
    Picture stretched;
    if (zoom != Zoom) {
        const Picture& latest = LatestPicture();
        stretched.SetImage(StretchNearest(latest.Image(), static_cast<int>(latest.Width() * zoom),
                                          static_cast<int>(latest.Height() * zoom)),
                           pf24bit);
    }
    const Picture& zoomed = zoom != Zoom ? stretched : GetZoomedPicture();
    FileLook look(*this, zoom);
    Picture composite;
    ComposeOnto(zoomed, composite);
    return composite;
}

void TVectorGraph::RenderMagnifier(int x, int y, Picture& target) {
    Picture& composite = Compose();
    Picture magnified(composite);
    Canvas& canvas = magnified.GetCanvas();
    canvas.Brush.SetColor(clBlack);
    canvas.Pen.Style = psSolid;
    canvas.Rectangle(x - 145, y - 145, x + 145, y + 145);
    canvas.CopyRect(QRect(QPoint(x - 144, y - 144), QPoint(x + 143, y + 143)),
                    composite.GetCanvas(), QRect(QPoint(x - 48, y - 48), QPoint(x + 47, y + 47)));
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
    return pixels / Screen::PixelsPerInch() * ScaleNumerator / ScaleDenominator;
}

double TVectorGraph::AreaInSquareCm(double squarePixels) const {
    const int ppi = Screen::PixelsPerInch();
    return squarePixels / (ppi * ppi) * ScaleNumerator / ScaleDenominator * ScaleNumerator /
           ScaleDenominator;
}

void TVectorGraph::SetScaleBar(std::unique_ptr<TGraphics> bar) {
    scaleBar_ = std::move(bar);
    if (auto* display = dynamic_cast<IRatioDisplay*>(scaleBar_.get()))
        display->SetRatioText(ScaleText);
}
