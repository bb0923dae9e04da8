/*
 * Draws and creates text boxes on the rectangle's corners and drag. Paint goes straight to
 * DrawTextBox, which scales the canvas font by the zoom, wraps the text with LayOutTextBox and
 * puts the height back afterwards. On release the entry window asks for the text, and only a
 * non-blank answer finishes the box.
 */
#include "objects/TextBox.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Platform.h"
#include "core/TextEntry.h"
#include "objects/Labels.h"
#include "objects/TextLayout.h"

#include <algorithm>
#include <cmath>

QString TText::GetCaption() const { return QStringLiteral("文本"); }

void TText::SaveTo(TWriter& writer) const {
    TRectangle::SaveTo(writer);
    writer.WriteWideString(Text);
}

void TText::LoadFrom(TReader& reader) {
    TRectangle::LoadFrom(reader);
    Text = reader.ReadWideString();
}

QString TText::GetInfo() const { return QStringLiteral("文本=") + Text + QStringLiteral("\r\n"); }

void TText::Paint(Picture& picture) { DrawTextBox(picture.GetCanvas()); }

void TText::DrawTextBox(Canvas& canvas) {
    // The canvas height is kept so the zoomed height can be undone at the end; a height of -12 at
    // zoom 2 draws at -24.
    const int keptHeight = canvas.Font.Height;
    canvas.Font.Height = static_cast<int>(std::trunc(keptHeight * Zoom()));
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    if (Selected) {
        const TBrush keptBrush = canvas.Brush;
        canvas.Brush.SetStyle(bsClear);
        canvas.Rectangle(s.x() - 1, s.y() - 1, e.x() + 1, e.y() + 1);
        canvas.Brush = keptBrush;
    }
    if (!Text.isEmpty()) {
        const int letterWidth = canvas.TextWidth(QStringLiteral("a"));
        // Capacity counts letters the width of an 'a': a 200-pixel box with 8-pixel letters holds
        // 25, and since the layout counts non-ASCII characters as two, about 12 of those.
        const int capacity = letterWidth > 0 ? (e.x() - s.x()) / letterWidth : 0;
        const int lineHeight = canvas.TextHeight(QStringLiteral("字"));
        // Over a hollow brush the letters carry a halo, so they read on any picture.
        const bool hollow = canvas.Brush.Style() == bsClear;
        for (const TextBoxLine& line : LayOutTextBox(Text, capacity, s.y(), e.y(), lineHeight)) {
            if (hollow)
                DrawLabel(canvas, QPoint(s.x(), line.y), line.text);
            else
                canvas.TextOut(s.x(), line.y, line.text);
        }
    }
    if (Selected)
        DrawSelectionHandles(canvas, Handles());
    canvas.Font.Height = keptHeight;
}

std::vector<THandle> TText::Handles() const {
    std::vector<THandle> handles = TRectangle::Handles();
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    // Each handle moves one pixel out onto the frame drawn around a selected box; index and
    // picture corner stay those of the rectangle.
    handles[0].At = QPoint(s.x() - 1, s.y() - 1);
    handles[1].At = QPoint(s.x() - 1, e.y() + 1);
    handles[2].At = QPoint(e.x() + 1, s.y() - 1);
    handles[3].At = QPoint(e.x() + 1, e.y() + 1);
    return handles;
}

QRect TText::ScreenRect() const {
    if (!Surface)
        return QRect();
    return QRect(Surface->ClientToScreen(StartPoint()), Surface->ClientToScreen(EndPoint())).normalized();
}

void TText::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    // Goes to TGraphics, not TFengBi, so the closed-shape handling of the press is skipped.
    TGraphics::MouseDown(canvas, button, shift, point);
    if (State == dsNew)
        StartShape(point);
}

void TText::MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseUp(canvas, button, shift, point);
    if (State != dsInProgress)
        return;
    // The rubber band stays in sight while the entry window is open.
    FollowPointer(canvas, point);
    Text = TrimText(Platform::MakeTextEntry()->Execute(QString(), ScreenRect()).value_or(QString()));
    // Drawing the band again at the same corner erases it, since it is drawn in not-xor mode.
    DrawPreviewOn(canvas, EndPoint());
    // A blank or abandoned entry sends the box back to waiting for a drag; otherwise the font
    // height is raised to the automatic label size but not beyond MaxFontHeight, so -12 with an
    // automatic 20 becomes -20.
    if (Text.isEmpty()) {
        State = dsNew;
    } else {
        // A new box's letters are sized for the picture, as the labels are;
        // in picture pixels, so that they grow and shrink with the zoom.
        if (Document && Document->Labels.Size == TLabelSize::Auto)
            Font.Height = -std::min(MaxFontHeight, std::max(std::abs(Font.Height),
                                                            AutoLabelPixelSize(Document->LatestPicture().Image().size())));
        CanvasStyleGuard keep(canvas);
        canvas.Font = Font;
        canvas.Brush = Brush;
        canvas.Pen = Pen;
        DrawTextBox(canvas);
        State = dsFinished;
    }
    if (Surface)
        Surface->Invalidate();
}
