#pragma once

#include "core/Document.h"
#include "objects/Rectangles.h"

// The scale bar: a ruler of ten intervals of 2 millimetres of screen each
// (at zoom 1), at the bottom-left of the composite picture, labelled with the
// document's ratio text. Under a calibration it is a true bar instead: a
// round length in the document's unit, at the bottom right, labelled with
// that length. The document owns one; it never enters the history,
// is never tinted, and is laid out anew at every drawing, so its corners only
// describe the thin band just above its baseline, where it is picked.
class TScaleLine : public TRectangle, public IRatioDisplay {
public:
    using TRectangle::TRectangle;

    QString GetCaption() const override;
    void LoadFrom(TReader& reader) override;
    void SaveTo(TWriter& writer) const override;
    QString GetInfo() const override;
    void Paint(Picture& picture) override;
    void SetRatioText(const QString& text) override { Text = text; }
    // Laid out anew at every drawing: there is nothing to move.
    TPlacement GetPlacement() const override { return {}; }

    // Lays the bar out against the bottom of the canvas's picture and draws it.
    void DrawScaleBar(Canvas& canvas);
    // The bar of a round length, under a calibration.
    void DrawTrueBar(Canvas& canvas);

    QString Text = QStringLiteral("1:1");
};

// The distance between two ticks in display pixels.
int ScaleBarInterval(int pixelsPerInch, double zoom);

// A round length for a bar across a fifth of a picture: 1, 2 or 5 times a
// power of ten in the unit, or, where none of those spans 15 to 25 % of the
// width, 1.5, 3 or 7.5 times one (the steps of 1, 2, 5 leave gaps wider
// than that span).
struct TRoundLength {
    double Length = 0;
    // In picture pixels.
    double Pixels = 0;
};
TRoundLength RoundScaleLength(double pixelsPerUnit, int pictureWidth);

// The length as the bar writes it: "1 mm", "0.5 mm", "2000 μm".
QString RoundLengthText(double length, TLengthUnit unit);
