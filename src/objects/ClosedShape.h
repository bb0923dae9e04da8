#pragma once

#include "core/Graphics.h"
#include "core/PopupMenu.h"
#include "core/Region.h"

#include <cstdint>
#include <memory>

struct TColorStatistics;

// A shape's own tint: whether it is on, and its colour offset triple.
struct TRegionTint {
    bool On = false;
    std::int32_t Red = 255;
    std::int32_t Green = 255;
    std::int32_t Blue = 255;
    bool operator==(const TRegionTint&) const = default;
};

// The base of every closed shape. A shape can tint its own interior with a
// colour offset triple of its own, switched and chosen from its own pop-up
// menu; the triple acts on the blue, green and red bytes as the picture's tint does.
class TFengBi : public TGraphics {
public:
    // The menu's items, in their order.
    enum { TintColorItem = 0, TintToggleItem = 1, CompareColorItem = 2 };

    // Starts untinted, with the triple last confirmed in the tint dialog.
    TFengBi(TVectorGraph* document, ISurface* surface);

    void LoadFrom(TReader& reader) override;
    void SaveTo(TWriter& writer) const override;
    // A right-button press on the selected shape opens its menu at the pointer.
    void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    // The interior in display pixels; empty for a shape that has none.
    virtual Region GetRegion() const;
    // The interior in picture pixels, whatever the zoom, as its colour is read.
    virtual Region PictureRegion() const;
    // The colour of the document's latest picture inside the shape, before
    // any tint. Computed once for each outline and picture state and kept
    // until either changes; null without a document.
    std::shared_ptr<const TColorStatistics> Colors() const;

    // Tints the picture inside the region when the shape is tinted: the last
    // step of every Paint, so the outline inside the region is tinted too.
    void ApplyRegionTint(Picture& picture) const;
    // The shape's sizes as the document asks for them, written just below
    // its bounds (above them when the picture ends there), off its outline.
    void PaintValues(Canvas& canvas, const QRect& bounds) const;
    // A shape drawn as a closed polyline in display pixels: the outline, the
    // handles when selected, the tint inside and the values below.
    void PaintOutline(Picture& picture, const QPolygon& outline);
    // Asks the tint dialog for a new triple.
    void TintColorClick(TMenuItem& sender);
    // Switches the tint on or off.
    void TintToggleClick(TMenuItem& sender);
    // Adds the colour difference of the two selected closed shapes to the
    // history, for the measurement table; an error unless two are selected.
    void CompareColorClick(TMenuItem& sender);
    TRegionTint Tint() const;
    // Sets the tint and the menu's switch with it.
    void SetTint(const TRegionTint& tint);

    TPopupMenu TintMenu;
    std::int32_t TintRed = 255;
    std::int32_t TintGreen = 255;
    std::int32_t TintBlue = 255;
    bool Tinted = false;

private:
    struct ColorCache {
        qint64 PictureKey = 0;
        TPlacement Placement;
        std::shared_ptr<const TColorStatistics> Statistics;
    };
    mutable ColorCache colorCache_;
};
