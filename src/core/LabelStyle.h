#pragma once

// How the values written on the picture look: the size of their letters and
// what the closed shapes show.
enum class TLabelSize {
    // About a fiftieth of the picture's shorter side, never below the font.
    Auto,
    // The chosen font's size exactly.
    Fixed
};

enum class TShapeValues { None, Sizes, SizesAndArea };

struct TLabelStyle {
    TLabelSize Size = TLabelSize::Auto;
    TShapeValues ShapeValues = TShapeValues::Sizes;
    bool operator==(const TLabelStyle&) const = default;
};
