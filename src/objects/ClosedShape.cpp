/*
 * Forms the base of closed shapes: each carries its own tint and a pop-up menu that sets the tint,
 * switches it, or compares colours. Menu choices go through ChangeTint. With a document,
 * ChangeTint adds a TTintChange entry holding the tint before and after; without one, it sets the
 * tint at once. Colors caches the region's colour statistics and reuses them while the picture's
 * image cache key and the placement stay the same. PaintOutline fixes the drawing order: outline,
 * handles, tint, then the values label.
 */
#include "objects/ClosedShape.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/Picture.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "core/Tint.h"
#include "core/TintDialog.h"
#include "imaging/ColorStatistics.h"
#include "objects/ColorComparison.h"
#include "objects/Labels.h"
#include "objects/Measurements.h"
#include "objects/TintChange.h"

#include <QCursor>
#include <algorithm>

// The items are pushed in the order of the item enum, so SetTint can reach the switch at
// TintToggleItem.
TFengBi::TFengBi(TVectorGraph* document, ISurface* surface) : TGraphics(document, surface) {
    TintMenu.Items.push_back(
        {QStringLiteral("颜色设置"), false, [this](TMenuItem& sender) { TintColorClick(sender); }});
    TintMenu.Items.push_back({QStringLiteral("是否着色"), false,
                              [this](TMenuItem& sender) { TintToggleClick(sender); }});
    TintMenu.Items.push_back({QStringLiteral("比较颜色"), false,
                              [this](TMenuItem& sender) { CompareColorClick(sender); }});
    const TTintOffsets stored = ReadTintOffsets();
    TintRed = stored.Red;
    TintGreen = stored.Green;
    TintBlue = stored.Blue;
}

// These fields follow the base fields in the same order that LoadFrom reads them back: three
// integers, then the flag.
void TFengBi::SaveTo(TWriter& writer) const {
    TGraphics::SaveTo(writer);
    writer.WriteInteger(TintRed);
    writer.WriteInteger(TintGreen);
    writer.WriteInteger(TintBlue);
    writer.WriteBoolean(Tinted);
}

void TFengBi::LoadFrom(TReader& reader) {
    TGraphics::LoadFrom(reader);
    TintRed = reader.ReadInteger();
    TintGreen = reader.ReadInteger();
    TintBlue = reader.ReadInteger();
    Tinted = reader.ReadBoolean();
}

void TFengBi::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseDown(canvas, button, shift, point);
    if (Selected && button == mbRight)
        TintMenu.Popup(QCursor::pos());
}

// The base has no interior; shapes that have one override both regions.
Region TFengBi::GetRegion() const {
    return Region();
}

Region TFengBi::PictureRegion() const {
    return Region();
}

std::shared_ptr<const TColorStatistics> TFengBi::Colors() const {
    if (!Document)
        return nullptr;
    const Picture& picture = Document->LatestPicture();
    const qint64 key = picture.Image().cacheKey();
    TPlacement placement = GetPlacement();
    // Statistics are recomputed when none exist yet, when the image has changed, or when the shape
    // has moved.
    if (!colorCache_.Statistics || colorCache_.PictureKey != key || colorCache_.Placement != placement)
        colorCache_ = {key, std::move(placement),
                       std::make_shared<const TColorStatistics>(ColorStatistics(picture, PictureRegion().Data()))};
    return colorCache_.Statistics;
}

void TFengBi::ApplyRegionTint(Picture& picture) const {
    if (!Tinted)
        return;
    TintRegion(picture, GetRegion(), TintRed, TintGreen, TintBlue);
}

TRegionTint TFengBi::Tint() const { return {Tinted, TintRed, TintGreen, TintBlue}; }

void TFengBi::SetTint(const TRegionTint& tint) {
    Tinted = tint.On;
    TintRed = tint.Red;
    TintGreen = tint.Green;
    TintBlue = tint.Blue;
    TintMenu.Items[TintToggleItem].Checked = tint.On;
}

namespace {

// A shape of the history changes its tint as a step that undo takes back.
void ChangeTint(TFengBi& shape, const TRegionTint& tint) {
    const TRegionTint before = shape.Tint();
    // An unchanged tint adds no history entry.
    if (tint == before)
        return;
    if (shape.Document)
        shape.Document->AddEntry(std::make_unique<TTintChange>(shape.Document, &shape, before, tint));
    else
        shape.SetTint(tint);
    // New offsets of a shape that is not tinted show nothing.
    if ((before.On || tint.On) && shape.Surface)
        shape.Surface->Repaint();
}

} // namespace

void TFengBi::TintColorClick(TMenuItem&) {
    const std::optional<TTintOffsets> chosen = Platform::MakeTintDialog()->Execute();
    if (!chosen)
        return;
    // Only the triple changes; whether the tint is on stays as it is.
    ChangeTint(*this, {Tinted, chosen->Red, chosen->Green, chosen->Blue});
}

void TFengBi::TintToggleClick(TMenuItem&) {
    TRegionTint tint = Tint();
    tint.On = !tint.On;
    ChangeTint(*this, tint);
}

void TFengBi::CompareColorClick(TMenuItem&) {
    if (!Document)
        return;
    std::vector<TFengBi*> pair;
    for (TGraphics* selected : Document->SelectedObjects())
        if (auto* shape = dynamic_cast<TFengBi*>(selected))
            pair.push_back(shape);
    // Exactly two closed shapes must be selected, and this shape must be one of them. Their order
    // in SelectedObjects decides which is First.
    if (pair.size() != 2 || (pair[0] != this && pair[1] != this))
        throw EError(QStringLiteral("请先选中两个封闭图形（按住 Ctrl 点选第二个），再比较颜色"));
    Document->AddEntry(std::make_unique<TColorComparison>(Document, pair[0], pair[1]));
}

void TFengBi::PaintOutline(Picture& picture, const QPolygon& outline) {
    Canvas& canvas = picture.GetCanvas();
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    canvas.Polyline(outline);
    if (Selected)
        DrawSelectionHandles(canvas, Handles());
    // The tint comes after the outline and handles so it covers them too; the values come last,
    // over the tint.
    ApplyRegionTint(picture);
    PaintValues(canvas, outline.boundingRect());
}

void TFengBi::PaintValues(Canvas& canvas, const QRect& bounds) const {
    // A shape with nothing inside draws nothing, its sizes neither.
    if (!Document || bounds.isEmpty() || Document->Labels.ShapeValues == TShapeValues::None)
        return;
    const int size = LabelPixelSize(*this, Font);
    // Measured only when the label may come in sight: it is centred under or
    // over the shape, a line of a few dozen letters at most.
    const Picture& target = canvas.Target();
    // The part of the target image actually drawn, in the target's coordinates, cut to its clip.
    const QRect held = QRect(target.Origin(), target.Image().size()) & target.Clip();
    // The margin allows for a wide label: with a size of 12, that is 300 pixels to each side and
    // 36 above and below.
    if (!held.intersects(bounds.adjusted(-25 * size, -3 * size, 25 * size, 3 * size)))
        return;
    const std::optional<TMeasurement> measurement = MeasurementOf(*Document, *this, TMeasureScope::Sizes);
    const QString text =
        measurement ? ShapeValuesText(*measurement, Document->Units, Document->Labels.ShapeValues) : QString();
    if (text.isEmpty())
        return;
    canvas.Font.Height = -size;
    // With a size of 12 and a pen width of 1, the gap is 3 + 1 = 4 pixels.
    const int gap = std::max(2, size / 4) + Pen.Width;
    const QPointF centre = QRectF(bounds).center();
    QPoint at = PlaceLabel(canvas, text, QPointF(centre.x(), bounds.bottom() + 1), QPointF(0, 1), gap);
    // A label whose box would reach the picture's bottom edge is placed above the shape instead.
    if (at.y() + LabelBox(canvas, text).bottom() >= canvas.Target().Extent().height())
        at = PlaceLabel(canvas, text, QPointF(centre.x(), bounds.top()), QPointF(0, -1), gap);
    DrawLabel(canvas, at, text);
}
