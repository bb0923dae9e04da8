#pragma once

#include "core/Graphics.h"

#include <QPoint>
#include <vector>

// The angle marker: three presses place the end of the first arm, the vertex
// and the end of the second arm. The angle runs counter-clockwise on screen
// from the first arm to the second, in (0, 360] degrees.
class TAngle : public TGraphics {
public:
    using TGraphics::TGraphics;

    QString GetCaption() const override;
    void LoadFrom(TReader& reader) override;
    void SaveTo(TWriter& writer) const override;
    QString GetInfo() const override;
    bool HitTest(const QPoint& point) override;
    void Paint(Picture& picture) override;
    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    void MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) override;
    void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    // The three points, and the angle.
    TPlacement GetPlacement() const override;
    void SetPlacement(const TPlacement& placement) override;
    // One at each point, in the order placed.
    std::vector<THandle> Handles() const override;
    // The angle is measured anew on the screen, as when the third point is placed.
    void MoveHandle(int point, const QPointF& to) override;
    void PaintBand(Canvas& canvas) override;

    // Display point of the first arm's end (0), the vertex (1), the second arm's end (2).
    QPoint Vertex(int index) const { return Points.at(index).DisplayPoint(); }

    // In radians, set when the third point is placed.
    double Angle = 0;
    // Where the rubber band was last drawn to.
    QPoint Cursor;
    std::vector<TPointX> Points;

private:
    void AddPoint(const QPoint& point);
    // The angle in whole degrees with "°", outside the arc on its bisector;
    // the bare number beside the vertex when labels keep the font's size.
    void PaintDegrees(Canvas& canvas);
    // The first arm and a full circle at the vertex, drawn exclusive-or.
    void DrawFirstArm(Canvas& canvas);
};

// The counter-clockwise screen angle at q2 from the ray toward q1 to the ray
// toward q3, in (0, 2 pi]: arms in the same direction give 2 pi.
double AngleBetween(const QPoint& q1, const QPoint& q2, const QPoint& q3);
// q3 lies strictly right of the directed line q1 -> q2 as seen on screen.
bool IsRightOfLine(const QPoint& q1, const QPoint& q2, const QPoint& q3);
// Whole degrees toward zero, as the hint, the picture and the grid show them;
// an angle a rounding hair below a whole number counts as that number.
int WholeDegrees(double radians);
// The 20-pixel arc at the vertex, counter-clockwise from the ray toward `from`
// to the ray toward `to`; the full circle when both lie in one direction.
void DrawVertexArc(Canvas& canvas, const QPoint& vertex, const QPoint& from, const QPoint& to);
