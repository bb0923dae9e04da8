/*
 * Holds one ellipse as a centre, two full axis lengths and an angle in degrees, and builds every
 * other view of it from those four values. OutlinePoints samples the curve into a closed chain of
 * picture points. Drawing, hit testing and both regions use that chain, scaled through ToDisplay
 * or left in picture pixels. Placement and the four handles edit the same values, and each edit
 * ends in KeepLongAxis, so afterwards MajorAxis is never less than MinorAxis.
 */
#include "objects/FittedEllipse.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Geometry.h"
#include "objects/Measurements.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A distance in display pixels from the outline, used by HitTest.
constexpr double kHitTolerance = 3.0;

// The long axis's direction in picture pixels (y grows downward).
QPointF Direction(double degrees) {
    const double turn = degrees * std::numbers::pi / 180;
    // The y part is negated because the angle turns counter-clockwise as seen, while picture y
    // grows downward; for example, 90 degrees gives (0, -1), which points straight up.
    return QPointF(std::cos(turn), -std::sin(turn));
}

// The long axis is the longer one, whichever handle made it so.
void KeepLongAxis(TEllipseFit& shape) {
    if (shape.MinorAxis <= shape.MajorAxis)
        return;
    std::swap(shape.MajorAxis, shape.MinorAxis);
    // The swapped axes keep the same figure only if the direction turns by a quarter turn, and
    // fmod folds the result back below 180; for example, 150 becomes 60.
    shape.Angle = std::fmod(shape.Angle + 90, 180);
}

} // namespace

QString TFittedEllipse::GetCaption() const { return QStringLiteral("拟合椭圆"); }

QString TFittedEllipse::GetInfo() const { return MeasurementInfo(*this); }

void TFittedEllipse::SetShape(const TEllipseFit& shape) { Shape = shape; }

QPointF TFittedEllipse::AxisEnd(int point) const {
    const QPointF along = Direction(Shape.Angle);
    const QPointF across(along.y(), -along.x());
    // Even indices take the plus end and odd ones the minus end; below 2 is the long axis and 2
    // and above the short one. At angle 0, across is (0, -1), so end 2 lies above the centre and
    // end 3 below it.
    const double sign = point % 2 == 0 ? 1 : -1;
    return point < 2 ? Shape.Centre + along * (sign * Shape.MajorAxis / 2)
                     : Shape.Centre + across * (sign * Shape.MinorAxis / 2);
}

std::vector<QPointF> TFittedEllipse::OutlinePoints(double zoom) const {
    const double radius = Shape.MajorAxis / 2 * zoom;
    // The vertex count grows with the square root of the zoomed long radius and is held between 16
    // and 720; for example, a radius of 50 gives ceil(pi * sqrt(200)) = 45.
    const int count = std::clamp(int(std::ceil(std::numbers::pi * std::sqrt(std::max(radius, 1.0) * 4))), 16, 720);
    const QPointF along = Direction(Shape.Angle);
    const QPointF across(along.y(), -along.x());
    std::vector<QPointF> points;
    // The loop runs count + 1 times, and the last step wraps to t = 0 through i % count, so the
    // chain ends on exactly its first point.
    for (int i = 0; i <= count; ++i) {
        const double t = 2 * std::numbers::pi * (i % count) / count;
        points.push_back(Shape.Centre + along * (std::cos(t) * Shape.MajorAxis / 2) +
                         across * (std::sin(t) * Shape.MinorAxis / 2));
    }
    return points;
}

QPolygon TFittedEllipse::DisplayOutline() const {
    QPolygon outline;
    for (const QPointF& p : OutlinePoints(Zoom()))
        outline << ToDisplay(p.x(), p.y());
    return outline;
}

Region TFittedEllipse::PictureRegion() const {
    // Picture pixels as a polygon's vertices become them.
    QPolygon outline;
    for (const QPointF& p : OutlinePoints(1))
        outline << QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
    return Region::Polygon(outline);
}

double TFittedEllipse::Perimeter() const { return EllipsePerimeter(Shape.MajorAxis / 2, Shape.MinorAxis / 2); }

double TFittedEllipse::Area() const { return std::numbers::pi * Shape.MajorAxis / 2 * Shape.MinorAxis / 2; }

bool TFittedEllipse::HitTest(const QPoint& point) {
    double tolerance = kHitTolerance;
    int vertex = -1;
    // PolylineHit gets the tolerance and vertex as local variables, and anything it writes back to
    // them is dropped: only the yes or no answer is returned.
    return PolylineHit(DisplayOutline(), point, tolerance, vertex);
}

Region TFittedEllipse::GetRegion() const { return Region::Polygon(DisplayOutline()); }

void TFittedEllipse::Paint(Picture& picture) { PaintOutline(picture, DisplayOutline()); }

void TFittedEllipse::PaintBand(Canvas& canvas) { canvas.Polyline(DisplayOutline()); }

// The three points are the centre and the plus ends of the long and the short axis, with a measure
// of 0, and this is the form SetPlacement reads back.
TPlacement TFittedEllipse::GetPlacement() const { return {{Shape.Centre, AxisEnd(0), AxisEnd(2)}, 0}; }

void TFittedEllipse::SetPlacement(const TPlacement& placement) {
    // A placement without exactly three points leaves the shape as it was.
    if (placement.Points.size() != 3)
        return;
    const QPointF centre = placement.Points[0];
    const QPointF major = placement.Points[1] - centre;
    const QPointF minor = placement.Points[2] - centre;
    Shape.Centre = centre;
    Shape.MajorAxis = 2 * std::hypot(major.x(), major.y());
    // Only the third point's distance from the centre counts; its direction is ignored, so the
    // short axis always stays square to the long one.
    Shape.MinorAxis = 2 * std::hypot(minor.x(), minor.y());
    // A long-axis point on the centre gives no direction, so the old angle is kept.
    if (Shape.MajorAxis > 0)
        Shape.Angle = std::fmod(std::atan2(-major.y(), major.x()) * 180 / std::numbers::pi + 360, 180);
    KeepLongAxis(Shape);
}

std::vector<THandle> TFittedEllipse::Handles() const {
    std::vector<THandle> handles;
    for (int i = 0; i < 4; ++i) {
        const QPointF end = AxisEnd(i);
        handles.push_back({ToDisplay(end.x(), end.y()), i, end});
    }
    return handles;
}

void TFittedEllipse::MoveHandle(int point, const QPointF& to) {
    const QPointF offset = to - Shape.Centre;
    const double half = std::hypot(offset.x(), offset.y());
    if (point < 2) {
        // A pointer on the centre gives no direction and no length, so the long axis is left as it
        // was.
        if (half == 0)
            return;
        // Either end of the long axis turns it toward the pointer.
        const QPointF along = point == 0 ? offset : -offset;
        Shape.MajorAxis = 2 * half;
        Shape.Angle = std::fmod(std::atan2(-along.y(), along.x()) * 180 / std::numbers::pi + 360, 180);
    } else {
        // A short-axis handle changes only the length, never the angle.
        Shape.MinorAxis = 2 * half;
    }
    // If the short axis has been dragged past the long one, the axes swap and the handle indices
    // then name the other axis.
    KeepLongAxis(Shape);
}
