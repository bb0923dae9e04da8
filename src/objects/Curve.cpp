/*
 * A freehand polyline. The first press stores a point; each move while in progress draws the trail
 * and adds a point; the next press adds the last point and finishes. Points are kept as TPointX
 * and turned into display points for painting, hit testing and saving. LoadFrom feeds the saved
 * display points back through AddPoint. When selected, the curve shows a marker at points spaced
 * more than 40 pixels apart, plus handles at both ends.
 */
#include "objects/Curve.h"

#include "core/Canvas.h"
#include "core/Geometry.h"
#include "core/Persistence.h"
#include "core/Platform.h"
#include "objects/Measurements.h"

namespace {

// A marker along the way needs more than this distance from the previous one.
constexpr qint64 kMarkerSpacing = 40;

// The curve's hit tolerance, in display pixels.
constexpr double kHitTolerance = 3.0;

} // namespace

// For points at x = 0, 10, …, 100 on one row, x = 50 is the first more than 40 from x = 0, so the
// result is {5}. x = 100 is the last point and is never checked.
std::vector<int> CurveMarkerIndices(const QPolygon& points) {
    std::vector<int> markers;
    if (points.size() < 2)
        return markers;
    int lastMarked = 0;
    for (int i = 0; i + 1 < points.size(); ++i) {
        // Compared squared, in whole pixels: exactly the root's "more than 40".
        const qint64 dx = points[i].x() - points[lastMarked].x();
        const qint64 dy = points[i].y() - points[lastMarked].y();
        if (dx * dx + dy * dy > kMarkerSpacing * kMarkerSpacing) {
            markers.push_back(i);
            lastMarked = i;
        }
    }
    return markers;
}

QString TCurve::GetCaption() const { return QStringLiteral("曲线"); }

QString TCurve::GetInfo() const { return MeasurementInfo(*this); }

double TCurve::Length() const {
    QPolygonF points;
    for (const TPointX& point : Points)
        points << QPointF(point.X, point.Y);
    return PolylineLength(points);
}

QPolygon TCurve::DisplayPoints() const {
    QPolygon points;
    points.reserve(static_cast<qsizetype>(Points.size()));
    for (const TPointX& point : Points)
        points << point.DisplayPoint();
    return points;
}

void TCurve::SaveTo(TWriter& writer) const { WritePointList(writer, DisplayPoints()); }

void TCurve::LoadFrom(TReader& reader) {
    for (const QPoint& point : ReadPointList(reader))
        AddPoint(point);
}

bool TCurve::HitTest(const QPoint& point) {
    double tolerance = kHitTolerance;
    int index = -1;
    // The segment index found by the hit test is not used.
    return PolylineHit(DisplayPoints(), point, tolerance, index);
}

void TCurve::Paint(Picture& picture) {
    const QPolygon points = DisplayPoints();
    // A curve of fewer than three points draws nothing.
    if (points.size() < 3)
        return;
    Canvas& canvas = picture.GetCanvas();
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    const std::vector<int> markers = Selected ? CurveMarkerIndices(points) : std::vector<int>();
    auto nextMarker = markers.begin();
    // Each marker goes on right after its segment, so the segments that follow
    // are drawn over it.
    for (int i = 0; i + 1 < points.size(); ++i) {
        canvas.MoveTo(points[i].x(), points[i].y());
        canvas.LineTo(points[i + 1].x(), points[i + 1].y());
        if (nextMarker != markers.end() && *nextMarker == i) {
            DrawSelectionHandles(canvas, {points[i]});
            ++nextMarker;
        }
    }
    if (Selected)
        DrawSelectionHandles(canvas, {points.first(), points.last()});
}

TPlacement TCurve::GetPlacement() const { return PlacementOf(Points); }

void TCurve::SetPlacement(const TPlacement& placement) { Points = PointsOf(placement, this); }

std::vector<THandle> TCurve::Handles() const {
    // Display points map one to one onto Points, so each marker index is also a Points index. A
    // single-point curve gives handle 0 twice.
    std::vector<int> indices = CurveMarkerIndices(DisplayPoints());
    if (!Points.empty()) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(Points.size()) - 1);
    }
    std::vector<THandle> handles;
    for (int i : indices)
        handles.push_back({Points[i].DisplayPoint(), i, {Points[i].X, Points[i].Y}});
    return handles;
}

void TCurve::MoveHandle(int point, const QPointF& to) {
    // at() throws for an index outside the points.
    Points.at(point).X = to.x();
    Points.at(point).Y = to.y();
}

void TCurve::PaintBand(Canvas& canvas) { canvas.Polyline(DisplayPoints()); }

void TCurve::PaintPreview(Canvas& canvas, const QPoint& point) {
    if (Points.empty())
        return;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    const QPoint last = Points.back().DisplayPoint();
    canvas.MoveTo(last.x(), last.y());
    canvas.LineTo(point.x(), point.y());
}

void TCurve::AddPoint(const QPoint& point) {
    TPointX added(this);
    added.SetDisplayPoint(point);
    Points.push_back(added);
}

void TCurve::ExtendTrail(Canvas& canvas) {
    // The preview line runs from the last stored point to Cursor and is drawn before the new point
    // is added.
    DrawPreviewOn(canvas, Cursor);
    if (Surface)
        Surface->Invalidate();
}

void TCurve::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseDown(canvas, button, shift, point);
    Cursor = point;
    if (State == dsNew) {
        AddPoint(point);
        State = dsInProgress;
    } else if (State == dsInProgress) {
        ExtendTrail(canvas);
        AddPoint(point);
        State = dsFinished;
    }
}

void TCurve::MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) {
    TGraphics::MouseMove(canvas, shift, point);
    if (State != dsInProgress)
        return;
    Cursor = point;
    ExtendTrail(canvas);
    // Every move while in progress adds a point, so the curve keeps each position the mouse
    // reported.
    AddPoint(point);
}

void TCurve::MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseUp(canvas, button, shift, point);
}
