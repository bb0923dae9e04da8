#pragma once

#include "core/Document.h"
#include "objects/Rectangles.h"

// The scale bar: a ruler of ten intervals of 2 millimetres of screen each
// (at zoom 1), at the bottom-left of the composite picture, labelled with the
// document's ratio text. The document owns one; it never enters the history,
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

    QString Text = QStringLiteral("1:1");
};

// The distance between two ticks in display pixels.
int ScaleBarInterval(int pixelsPerInch, double zoom);
