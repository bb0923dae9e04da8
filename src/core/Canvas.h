#pragma once

#include "core/Styles.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Picture;
class QColor;
class QPainter;
class QImage;

// Drawing on a picture with the platform's rules: right and bottom edges of
// figures lie just outside, a line leaves out its end pixel, and the pen mode
// is a raster operation (pmNotXor drawn twice restores every pixel).
class Canvas {
public:
    explicit Canvas(Picture* target);
    Canvas(Canvas&&);
    ~Canvas();

    TPen Pen;
    TBrush Brush;
    TFont Font;
    QPoint PenPos;

    void MoveTo(int x, int y) { PenPos = QPoint(x, y); }
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const QRect& r) { Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void Ellipse(int x1, int y1, int x2, int y2);
    // The arc of the ellipse in the box, counter-clockwise on screen from the ray
    // toward (x3, y3) to the ray toward (x4, y4); equal rays draw the full ellipse.
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Polyline(const QPolygon& points);
    void Polygon(const QPolygon& points);
    // Fills the rectangle (right and bottom outside) with the brush, no outline.
    void FillRect(const QRect& rect);
    // Text with its top-left at (x, y); opaque only under a solid brush.
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Nearest-neighbour stretch of a rectangle of another canvas into one of this.
    void CopyRect(const QRect& dest, Canvas& source, const QRect& sourceRect);
    // Draws an image at a point, keeping what its transparent pixels leave.
    void Draw(int x, int y, const QImage& image);

    Picture& Target() { return *target_; }

    // Between these, every figure is drawn through one painter kept open on
    // the target: opening a painter costs more than a short line.
    void BeginPainting();
    void EndPainting();
    // The display rectangle that the figures drawn since the last call may
    // have touched, pen width included; the rectangle to show again.
    QRect TakeTouched();
    // Counts a rectangle that something else changed on the target (a
    // region's tint) among those touched.
    void Touch(const QRect& rect);

private:
    // The painter to draw with, set up with the pen and brush, translated to
    // the target's display origin and clipped to its clip: the shared one
    // while painting lasts, else `own` begun on the target. Null when the pen
    // mode draws nothing.
    QPainter* Begin(QPainter& own, bool withPen, bool withBrush);
    // The same painter with its styles left as they are; null for no pixels.
    QPainter* Open(QPainter& own);
    // Draws single pixels with the painter's pen colour and mode.
    void DrawPixels(QPainter& painter, const QPolygon& pixels);
    // Draws the rounded rectangle of the box (an ellipse with the whole box as
    // corner, a rectangle with none) with the pen and the brush. A pen wider
    // than one pixel, or a broken one, is left to Qt through drawWide.
    void DrawFigure(const QRect& box, int cornerWidth, int cornerHeight,
                    const std::function<void(QPainter&)>& drawWide);
    QImage& Surface();
    // The brush's colour as the pen mode paints it.
    QColor BrushColour() const;
    // The pixel value that Qt's raster engine writes for the colour when the
    // target is 32-bit, the colour opaque and the pen mode a plain copy; then
    // the pixels may be set straight, without a painter's set-up per figure.
    std::optional<quint32> DirectValue(const QColor& colour) const;
    // Sets the pixels in sight of a display rectangle to a value from DirectValue.
    void FillPixels(const QRect& rect, quint32 value);
    // The target's pixels in display coordinates.
    QRect DisplayRect() const;
    // Those of them that drawing may change: inside the target's clip.
    QRect Sight() const;

    Picture* target_;
    std::unique_ptr<QPainter> shared_;
    QRect touched_;
};

// Keeps one painter open on a canvas for the scope.
class CanvasPainting {
public:
    explicit CanvasPainting(Canvas& canvas) : canvas_(canvas) { canvas_.BeginPainting(); }
    ~CanvasPainting() { canvas_.EndPainting(); }
    CanvasPainting(const CanvasPainting&) = delete;
    CanvasPainting& operator=(const CanvasPainting&) = delete;

private:
    Canvas& canvas_;
};

// Saved canvas styles, put back when the scope ends.
class CanvasStyleGuard {
public:
    explicit CanvasStyleGuard(Canvas& canvas)
        : canvas_(canvas), pen_(canvas.Pen), brush_(canvas.Brush), font_(canvas.Font) {}
    ~CanvasStyleGuard() {
        canvas_.Pen = pen_;
        canvas_.Brush = brush_;
        canvas_.Font = font_;
    }
    CanvasStyleGuard(const CanvasStyleGuard&) = delete;
    CanvasStyleGuard& operator=(const CanvasStyleGuard&) = delete;

private:
    Canvas& canvas_;
    TPen pen_;
    TBrush brush_;
    TFont font_;
};
