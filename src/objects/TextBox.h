#pragma once

#include "objects/Rectangles.h"

#include <QString>

// The text box: a dragged rectangle whose text, asked for in the entry window
// when the button is released, is laid out inside it by the wrapping rule and
// drawn with the box's own font. It never shows the closed-shape menu and is
// never region-tinted.
class TText : public TRectangle {
public:
    using TRectangle::TRectangle;

    QString GetCaption() const override;
    void LoadFrom(TReader& reader) override;
    void SaveTo(TWriter& writer) const override;
    QString GetInfo() const override;
    void Paint(Picture& picture) override;
    // Only clamps before starting: a text box never opens the closed-shape menu.
    void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    // Asks for the text beside the box: an abandoned or blank one puts the
    // box back to its start, waiting for a new drag; any other finishes it.
    void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    // At the corners of the frame, one pixel outside the box.
    std::vector<THandle> Handles() const override;

    // Lays out and draws the text with the canvas's font at the zoomed height,
    // and the frame and handles when selected; never tints.
    void DrawTextBox(Canvas& canvas);

    // Where the box lies on the screen; empty without a surface.
    QRect ScreenRect() const;
    // Trimmed; never empty in a finished box. Lines end with CR LF.
    QString Text;
};
