#include "core/Document.h"

#include "core/DeleteStep.h"
#include "core/EditStep.h"
#include "core/Errors.h"
#include "core/NumberFormat.h"
#include "core/Units.h"
#include "core/Transact.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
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

// A side of a ratio: a number within the range that keeps every length and
// area finite. Zero, negative or huge sides (a hand-edited "1:0", "1e300:1")
// would make lengths infinite or negative, so they fail like a side that does
// not convert.
std::optional<double> RatioSideOf(const QString& text) {
    const std::optional<double> value = PositiveNumberOf(text);
    if (value && *value >= MinRatioSide && *value <= MaxRatioSide)
        return value;
    return std::nullopt;
}

double PositiveScalePart(const QString& text) {
    if (const std::optional<double> value = RatioSideOf(text))
        return *value;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

} // namespace

bool IsScaleRatio(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon >= 0 && text.size() <= MaxRatioLength && RatioSideOf(text.left(colon)) &&
           RatioSideOf(text.mid(colon + 1));
}

Picture LoadBasePicture(const QString& fileName, const PictureLoader& loader) {
    Picture base(100, 100, pf24bit);
    if (loader && !fileName.isEmpty() && QFileInfo::exists(fileName))
        loader(fileName, base);
    return base;
}

TVectorGraph::TVectorGraph(ISurface* surface, const QString& fileName, const PictureLoader& loader)
    : TVectorGraph(surface, LoadBasePicture(fileName, loader)) {}

TVectorGraph::TVectorGraph(ISurface* surface, const Picture& base) : BasePicture(base), Surface(surface) {
    MeasureHint = Platform::MakeHintWindow();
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
    auto* operation = dynamic_cast<TTransact*>(entry.get());
    if (operation && operation->ResultPicture.Empty())
        operation->ComputeResult(LatestPicture());
    if (auto* step = dynamic_cast<TEditStep*>(entry.get()))
        step->Apply();
    // The saved state lay among the undone entries that go now: it cannot come back.
    if (cleanLength_ && *cleanLength_ > History.size())
        cleanLength_.reset();
    History.push_back(std::move(entry));
    RedoList.clear();
    if (operation) {
        operations_.push_back(operation);
        KeepResultsWithinBudget();
    }
    NotifyChange();
}

void TVectorGraph::RemoveEntry(TGraphics* entry) {
    // Only the newest entry leaves: every edit step refers to objects before it,
    // and an object leaving from the middle would leave steps pointing at nothing.
    if (History.empty() || History.back().get() != entry)
        return;
    const bool operation = !operations_.empty() && operations_.back() == entry;
    // The picture before the operation is made first: if that fails, nothing changed.
    if (operation && operations_.size() > 1)
        MakeResult(operations_.size() - 2);
    if (auto* step = dynamic_cast<TEditStep*>(entry))
        step->Revert();
    if (operation)
        operations_.pop_back();
    // An object waiting for redo is not selected: nothing shows it.
    entry->Selected = false;
    RedoList.push_back(std::move(History.back()));
    History.pop_back();
    if (operation)
        KeepResultsWithinBudget();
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
    TGraphics* entry = RedoList.back().get();
    auto* operation = dynamic_cast<TTransact*>(entry);
    // A result let go while the operation waited is made again from the same picture.
    if (operation && operation->ResultPicture.Empty())
        operation->ComputeResult(LatestPicture());
    if (auto* step = dynamic_cast<TEditStep*>(entry))
        step->Apply();
    History.push_back(std::move(RedoList.back()));
    RedoList.pop_back();
    if (operation) {
        operations_.push_back(operation);
        KeepResultsWithinBudget();
    }
    NotifyChange();
}

std::vector<TGraphics*> TVectorGraph::SelectedObjects() const {
    std::vector<TGraphics*> selected;
    for (const auto& entry : History)
        if (entry->Selected && !entry->Hidden && !IsPictureOperation(entry.get()) &&
            !dynamic_cast<const TEditStep*>(entry.get()))
            selected.push_back(entry.get());
    return selected;
}

void TVectorGraph::DeleteSelected() {
    std::vector<TGraphics*> selected = SelectedObjects();
    if (!selected.empty())
        AddEntry(std::make_unique<TDeleteStep>(this, std::move(selected)));
}

qint64 TVectorGraph::ResultBudget() const {
    return KeptResultsPerPicture * qint64(BasePicture.Width()) * BasePicture.Height() * 3;
}

void TVectorGraph::KeepResultsWithinBudget(const TTransact* alsoKept) {
    // A result let go is a null image, of no bytes.
    const auto bytesOf = [](const TTransact* operation) {
        return qint64(operation->ResultPicture.Image().sizeInBytes());
    };
    std::vector<TTransact*> kept;
    qint64 total = 0;
    // First to go: the undone ones last to come back, then the oldest of the
    // history; never the newest, which is the latest picture.
    for (const auto& entry : RedoList)
        if (auto* operation = dynamic_cast<TTransact*>(entry.get()))
            kept.push_back(operation);
    kept.insert(kept.end(), operations_.begin(), operations_.end() - (operations_.empty() ? 0 : 1));
    for (const TTransact* operation : kept)
        total += bytesOf(operation);
    if (!operations_.empty())
        total += bytesOf(operations_.back());
    for (TTransact* operation : kept) {
        if (total <= ResultBudget())
            break;
        if (operation == alsoKept)
            continue;
        total -= bytesOf(operation);
        operation->ResultPicture = Picture();
    }
}

void TVectorGraph::MakeResult(std::size_t index) {
    if (!operations_[index]->ResultPicture.Empty())
        return;
    // From the nearest earlier result that was kept, or the base picture.
    std::size_t first = index;
    while (first > 0 && operations_[first - 1]->ResultPicture.Empty())
        --first;
    for (std::size_t i = first; i <= index; ++i) {
        operations_[i]->ComputeResult(i == 0 ? BasePicture : operations_[i - 1]->ResultPicture);
        KeepResultsWithinBudget(operations_[i]);
    }
}

void TVectorGraph::MarkClean() { cleanLength_ = History.size(); }

bool TVectorGraph::IsClean() const { return cleanLength_ == History.size(); }

TGraphics* TVectorGraph::FindEntryAt(const QPoint& point) {
    // A hidden bar is not there to be picked: Delete would act on nothing visible.
    if (scaleBar_ && ShowScaleBar && scaleBar_->HitTest(point))
        return scaleBar_.get();
    for (auto it = History.rbegin(); it != History.rend(); ++it)
        if (!(*it)->Hidden && (*it)->HitTest(point))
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
    return operations_.empty() ? BasePicture : operations_.back()->ResultPicture;
}

QSize ZoomedSizeOf(const Picture& picture, double zoom) {
    return QSize(static_cast<int>(picture.Width() * zoom), static_cast<int>(picture.Height() * zoom));
}

double FitZoom(const QSize& picture, const QSize& view) {
    if (picture.isEmpty() || view.isEmpty())
        return 1.0;
    return std::min(double(view.width()) / picture.width(), double(view.height()) / picture.height());
}

QSize TVectorGraph::ZoomedSize() const { return ZoomedSizeOf(LatestPicture(), Zoom); }

bool TVectorGraph::ZoomFits(double factor) const {
    const Picture& latest = LatestPicture();
    return latest.Width() * factor <= MaxZoomedSide && latest.Height() * factor <= MaxZoomedSide;
}

void TVectorGraph::SetZoom(double factor) {
    if (factor > 0 && !(factor <= 0.1) && factor != Zoom && ZoomFits(factor))
        Zoom = factor;
}

void TVectorGraph::SetScale(const QString& text) {
    // Every ratio kept must be one a saved annotation file gives back.
    if (text.size() > MaxRatioLength)
        throw EConvertError(QStringLiteral("比例“%1…”太长").arg(text.left(20)));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString before = colon < 0 ? QString() : text.left(colon);
    const QString after = colon < 0 ? text : text.mid(colon + 1);
    // Both sides convert before anything is kept: a failure leaves the old
    // ratio and its text, so what is shown and saved is always a ratio.
    const double numerator = PositiveScalePart(before);
    const double denominator = PositiveScalePart(after);
    ScaleText = text;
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
