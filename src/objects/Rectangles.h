#pragma once

#include "objects/ClosedShape.h"

#include <QPoint>
#include <QSize>

// A rectangle drawn from the press to the release corner. It reports its
// perimeter and area in centimetres, measured on the picture whatever the zoom.
class TRectangle : public TFengBi {
public:
    using TFengBi::TFengBi;

    QString GetCaption() const override;
    void LoadFrom(TReader& reader) override;
    void SaveTo(TWriter& writer) const override;
    QString GetInfo() const override;
    // Inside the box of the two corners, right and bottom edges outside.
    bool HitTest(const QPoint& point) override;
    void Paint(Picture& picture) override;
    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    // Any button starts the shape and any button's release finishes it.
    void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    void MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) override;
    void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    Region GetRegion() const override;
    Region PictureRegion() const override;
    // The start and the end corner.
    TPlacement GetPlacement() const override;
    void SetPlacement(const TPlacement& placement) override;
    // One at each corner: 0 the start corner, 1 the start's column at the
    // end's row, 2 the end's column at the start's row, 3 the end corner.
    std::vector<THandle> Handles() const override;
    void MoveHandle(int point, const QPointF& to) override;
    void PaintBand(Canvas& canvas) override;

    QPoint StartPoint() const { return ToDisplay(StartX, StartY); }
    QPoint EndPoint() const { return ToDisplay(EndX, EndY); }
    // The corners in whole picture pixels, as at zoom 1.
    QPoint StartPixel() const { return QPoint(static_cast<int>(StartX), static_cast<int>(StartY)); }
    QPoint EndPixel() const { return QPoint(static_cast<int>(EndX), static_cast<int>(EndY)); }
    void SetStartPoint(const QPoint& point);
    void SetEndPoint(const QPoint& point);
    // In picture pixels, so the same shape reads the same at every zoom.
    virtual double Perimeter() const;
    virtual double Area() const;

    // The corners as drawn: the start corner need not be the top-left one.
    double EndX = 0;
    double StartX = 0;
    double EndY = 0;
    double StartY = 0;

protected:
    // The finished figure between its two display corners, with the canvas pen.
    virtual void DrawOutline(Canvas& canvas, const QPoint& start, const QPoint& end);
    // The picture-pixel width and height of the box, never negative.
    double BoxWidth() const;
    double BoxHeight() const;
    // Places both corners at the point and starts following the pointer.
    void StartShape(const QPoint& point);
    // Erases the rubber band, follows the point, and draws it again.
    void FollowPointer(Canvas& canvas, const QPoint& point);

private:
    bool bandShown_ = false;
};

// A rectangle with rounded corners. Its corner ellipse takes its width from
// the height and its height from the width: each a half of the other side.
class TRoundRect : public TRectangle {
public:
    using TRectangle::TRectangle;

    QString GetCaption() const override;
    // Inside the rounded rectangle reaching one pixel past the end corner.
    bool HitTest(const QPoint& point) override;
    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    Region GetRegion() const override;
    Region PictureRegion() const override;
    // Of the figure drawn: corner radii limited to half the sides.
    double Perimeter() const override;
    double Area() const override;

protected:
    void DrawOutline(Canvas& canvas, const QPoint& start, const QPoint& end) override;
    // The horizontal and vertical radius of the drawn corners, in picture pixels.
    double CornerRadiusX() const;
    double CornerRadiusY() const;
};

// The ellipse inscribed in the box of the two corners. It is picked by the
// rounded rectangle's hit test.
class TEllipse : public TRoundRect {
public:
    using TRoundRect::TRoundRect;

    QString GetCaption() const override;
    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    Region GetRegion() const override;
    Region PictureRegion() const override;
    double Perimeter() const override;
    double Area() const override;

protected:
    void DrawOutline(Canvas& canvas, const QPoint& start, const QPoint& end) override;
};

// The corner ellipse of a rounded rectangle between two display corners: its
// width is half the height, its height half the width (each cut toward zero).
QSize RoundRectCorner(const QPoint& start, const QPoint& end);
