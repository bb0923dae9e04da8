/*
 * Implements the angle marker and the screen geometry it measures with. MouseDown adds the first
 * arm's end, the vertex and the second arm's end. After the second press the first arm is drawn
 * exclusive-or, and each MouseMove redraws the preview at the old cursor to erase it and then at
 * the new one. The third press fixes Angle through AngleBetween, and Paint and the label use only
 * that stored value. SaveTo and LoadFrom add Angle after the base class's data.
 */
#include "objects/Angle.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Geometry.h"
#include "core/Platform.h"
#include "objects/Labels.h"
#include "objects/Lines.h"
#include "objects/Measurements.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The radius of the arc drawn at the vertex, in display pixels.
constexpr int kArcRadius = 20;

// A normal (k, m) of the line through an arm with the given differences.
struct Normal {
    // The line through an arm satisfies k·x + m·y = c; only the direction (k, m) is kept.
    double k, m;
};

// A vertical arm gives (1, 0) and a horizontal one (0, 1). Any other gives (slope, -1): dx = 2, dy
// = 4 gives (2, -1).
Normal NormalOf(qint64 dx, qint64 dy) {
    if (dx == 0)
        return {1, 0};
    if (dy == 0)
        return {0, 1};
    return {static_cast<double>(dy) / static_cast<double>(dx), -1};
}

QString DegreesText(double radians) { return QString::number(WholeDegrees(radians)); }

} // namespace

bool IsRightOfLine(const QPoint& q1, const QPoint& q2, const QPoint& q3) {
    // Neither vertical nor horizontal: compares q1's y with the line through q3 that has the same
    // slope, evaluated at q1's x. For q1 (0, 0), q2 (10, 10) and q3 (10, 0), v = 10 and the line
    // points right, so the result is false: q3 is on the left of a down-right line when y grows
    // downward.
    if (q1.x() != q2.x() && q1.y() != q2.y()) {
        const double slope = static_cast<double>(q2.y() - q1.y()) / (q2.x() - q1.x());
        const double v = q1.y() - (static_cast<double>(q1.x() - q3.x()) * slope + q3.y());
        return q2.x() > q1.x() ? v < 0 : v > 0;
    }
    // Vertical line: moving down the screen, the right-hand side has the smaller x. When q1 and q2
    // coincide, the last branch decides, by y alone.
    if (q1.x() == q2.x() && q1.y() != q2.y())
        return q2.y() > q1.y() ? q3.x() < q2.x() : q3.x() > q2.x();
    return q1.x() < q2.x() ? q3.y() > q2.y() : q3.y() < q2.y();
}

double AngleBetween(const QPoint& q1, const QPoint& q2, const QPoint& q3) {
    constexpr double pi = std::numbers::pi;
    // Full-width differences: arms of a zoomed photograph pass 32767 pixels.
    const qint64 dx1 = qint64(q1.x()) - q2.x();
    const qint64 dy1 = qint64(q1.y()) - q2.y();
    const qint64 dx3 = qint64(q3.x()) - q2.x();
    const qint64 dy3 = qint64(q3.y()) - q2.y();
    const Normal n1 = NormalOf(dx1, dy1);
    const Normal n3 = NormalOf(dx3, dy3);
    // The dot and cross products of the two normals give the angle between the lines through atan,
    // in (-pi/2, pi/2]. A zero dot product means perpendicular arms. Negative angles are moved up
    // by pi, so u ends in [0, pi).
    const double t = n1.k * n3.k + n1.m * n3.m;
    double u = t == 0 ? pi / 2 : std::atan((n1.k * n3.m - n3.k * n1.m) / t);
    if (u < 0)
        u += pi;
    // u is exactly 0 only for parallel arms. Those in the same direction keep 0 and, being on no
    // side, end as 2 pi, while opposite arms end as pi.
    if (u == 0) {
        // Parallel arms: opposite ones make a straight angle.
        const bool opposite = dx1 == 0 ? dy1 * dy3 < 0 : dx1 * dx3 < 0;
        u = opposite ? pi : 0;
    }
    // Example: q1 (10, 0), vertex (0, 0) and q3 (0, -10) give u = pi/2. q3 lies right of the line
    // from q1 to the vertex, so the result is pi/2, a quarter turn counter-clockwise on screen
    // from east to up.
    return IsRightOfLine(q1, q2, q3) ? pi - u : 2 * pi - u;
}

int WholeDegrees(double radians) {
    constexpr long double pi = 3.14159265358979323851L;
    // pi here is long double, so a value like pi/2 computed in double converts to
    // 89.99999999999999…, not past 90.
    const long double degrees = radians / pi * 180;
    // Perpendicular and parallel arms come out a hair below the whole number;
    // nine decimals keep every real fraction (63.43 stays 63).
    const long double rounded = std::round(degrees * 1e9L) / 1e9L;
    // After rounding to nine decimals that value is 90.000000000 and truncates to 90, while 63.43
    // stays 63.43 and truncates to 63; negative values truncate toward zero.
    return static_cast<int>(std::trunc(rounded));
}

void DrawVertexArc(Canvas& canvas, const QPoint& vertex, const QPoint& from, const QPoint& to) {
    // The bounding square is 40 pixels wide around the vertex; `from` and `to` give only the
    // directions where the arc starts and stops.
    canvas.Arc(vertex.x() - kArcRadius, vertex.y() - kArcRadius, vertex.x() + kArcRadius,
               vertex.y() + kArcRadius, from.x(), from.y(), to.x(), to.y());
}

QString TAngle::GetCaption() const { return QStringLiteral("角度"); }

void TAngle::SaveTo(TWriter& writer) const {
    // The base class's data comes first and Angle last; LoadFrom must read them in the same order.
    TGraphics::SaveTo(writer);
    writer.WriteFloat(Angle);
}

void TAngle::LoadFrom(TReader& reader) {
    TGraphics::LoadFrom(reader);
    Angle = reader.ReadFloat();
}

QString TAngle::GetInfo() const {
    return MeasurementInfo(*this);
}

bool TAngle::HitTest(const QPoint& point) {
    // Only a finished marker can be hit, and only near either arm; the arc and the label do not
    // count.
    if (Points.size() != 3)
        return false;
    return PointNearSegment(Vertex(0), Vertex(1), point) || PointNearSegment(Vertex(1), Vertex(2), point);
}

void TAngle::Paint(Picture& picture) {
    if (Points.size() != 3)
        return;
    Canvas& canvas = picture.GetCanvas();
    const QPoint v0 = Vertex(0), v1 = Vertex(1), v2 = Vertex(2);
    // Solid pen in copy mode, so a mode left behind by the exclusive-or preview does not reach the
    // finished drawing.
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    canvas.MoveTo(v0.x(), v0.y());
    canvas.LineTo(v1.x(), v1.y());
    canvas.LineTo(v2.x(), v2.y());
    DrawVertexArc(canvas, v1, v0, v2);
    PaintDegrees(canvas);
    if (Selected)
        DrawSelectionHandles(canvas, Handles());
}

void TAngle::PaintDegrees(Canvas& canvas) {
    const int size = LabelPixelSize(*this, Font);
    // Font height is set from the label's pixel size before any text is measured or drawn.
    canvas.Font.Height = -size;
    const QPoint v0 = Vertex(0), v1 = Vertex(1);
    // The measured angle, not one taken again from the points at this zoom, so
    // the picture always shows what the grid reads.
    if (!Document || Document->Labels.Size == TLabelSize::Fixed) {
        DrawLabel(canvas, QPoint(v1.x() + 5, v1.y() - 5), DegreesText(Angle));
        return;
    }
    const QString text = DegreesText(Angle) + QStringLiteral("°");
    // Outside the arc on its bisector: the arc turns counter-clockwise on
    // screen (y downward) from the first arm by the angle.
    const double first = std::atan2(-(v0.y() - v1.y()), v0.x() - v1.x());
    const double half = Angle / 2;
    const QPointF direction(std::cos(first + half), -std::sin(first + half));
    const QRect box = LabelBox(canvas, text);
    // The label's reach along the bisector and across it; the base distance clears the arc radius,
    // the gap and half the label. A 12-pixel label gives a gap of 3 plus the pen width.
    const double along = LabelReach(box, direction);
    const double aside = LabelReach(box, QPointF(-direction.y(), direction.x()));
    const int gap = std::max(2, size / 4) + Pen.Width;
    double distance = kArcRadius + gap + along;
    // Between the arms of a narrow angle the label goes out until it clears
    // them, or beyond their ends.
    if (half < M_PI / 2) {
        const double clear = along + (aside + gap) / std::tan(half);
        const double arm = std::max(PixelDistance(v0, v1), PixelDistance(Vertex(2), v1));
        distance = std::max(distance, std::min(clear, arm * std::cos(half) + along + gap));
    }
    DrawLabel(canvas, LabelCentredAt(box, QPointF(v1) + direction * distance), text);
}

TPlacement TAngle::GetPlacement() const { return PlacementOf(Points, Angle); }

void TAngle::SetPlacement(const TPlacement& placement) {
    // The placement gives both the points and the measure, so Angle is taken as stored rather than
    // measured again.
    Points = PointsOf(placement, this);
    Angle = placement.Measure;
}

std::vector<THandle> TAngle::Handles() const {
    std::vector<THandle> handles;
    // Handle i carries point i's display position, its index and its stored X, Y.
    for (int i = 0; i < static_cast<int>(Points.size()); ++i)
        handles.push_back({Points[i].DisplayPoint(), i, {Points[i].X, Points[i].Y}});
    return handles;
}

void TAngle::MoveHandle(int point, const QPointF& to) {
    // at throws std::out_of_range for a handle index outside the points. Angle is measured again
    // from display points, so it follows the zoom at which the handle was moved.
    Points.at(point).X = to.x();
    Points.at(point).Y = to.y();
    Angle = AngleBetween(Vertex(0), Vertex(1), Vertex(2));
}

void TAngle::PaintBand(Canvas& canvas) {
    // Same arms and arc as Paint, without the label; the pen mode is the caller's.
    if (Points.size() != 3)
        return;
    const QPoint v0 = Vertex(0), v1 = Vertex(1), v2 = Vertex(2);
    canvas.MoveTo(v0.x(), v0.y());
    canvas.LineTo(v1.x(), v1.y());
    canvas.LineTo(v2.x(), v2.y());
    DrawVertexArc(canvas, v1, v0, v2);
}

void TAngle::PaintPreview(Canvas& canvas, const QPoint& point) {
    if (Points.empty())
        return;
    // Exclusive-or drawing: drawing the same preview twice removes it, which MouseMove relies on.
    canvas.Pen.Mode = pmNotXor;
    const QPoint last = Points.back().DisplayPoint();
    canvas.MoveTo(last.x(), last.y());
    canvas.LineTo(point.x(), point.y());
    // The arc preview needs the vertex. It turns from the first arm toward the cursor, and the
    // hint is placed at the vertex in screen coordinates.
    if (Points.size() < 2)
        return;
    const QPoint v0 = Vertex(0), v1 = Vertex(1);
    DrawVertexArc(canvas, v1, v0, point);
    if (!Document || !Document->MeasureHint || !Surface)
        return;
    const QString text = DegreesText(AngleBetween(v0, v1, point));
    const QPoint screen = Surface->ClientToScreen(v1);
    const QRect rect(screen.x(), screen.y(), canvas.TextWidth(text) + 4, canvas.TextHeight(text));
    Document->MeasureHint->ActivateHint(rect, text);
}

void TAngle::AddPoint(const QPoint& point) {
    // The point is created for this marker and set from display coordinates, so its stored X and Y
    // depend on the view at the time of the press.
    TPointX added(this);
    added.SetDisplayPoint(point);
    Points.push_back(added);
}

void TAngle::DrawFirstArm(Canvas& canvas) {
    // The guard puts the canvas's font, brush and pen back when this returns, so the marker's
    // styles and exclusive-or mode do not leak.
    CanvasStyleGuard keep(canvas);
    canvas.Font = Font;
    canvas.Brush = Brush;
    canvas.Pen = Pen;
    canvas.Pen.Mode = pmNotXor;
    const QPoint v0 = Vertex(0), v1 = Vertex(1);
    // Cancels the rubber band that ended at the vertex; the circle is cancelled
    // by the next move's erasing call, which also brings the arm back for good.
    canvas.MoveTo(v0.x(), v0.y());
    canvas.LineTo(v1.x(), v1.y());
    // An arc from v0 to v0 lies in one direction, which draws the full circle.
    DrawVertexArc(canvas, v1, v0, v0);
}

void TAngle::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    // The base class handles the press first; a finished marker then ignores further presses.
    TGraphics::MouseDown(canvas, button, shift, point);
    if (State == dsFinished)
        return;
    AddPoint(point);
    State = dsInProgress;
    // The third press fixes the angle and ends the measuring hint. The second draws the first arm
    // and asks for a repaint. Cursor returns to the first point, where the next move's erasing
    // call is drawn.
    if (Points.size() == 3) {
        State = dsFinished;
        Angle = AngleBetween(Vertex(0), Vertex(1), Vertex(2));
        if (Document && Document->MeasureHint)
            Document->MeasureHint->ReleaseHandle();
    }
    if (Points.size() == 2) {
        DrawFirstArm(canvas);
        if (Surface)
            Surface->Invalidate();
    }
    Cursor = Vertex(0);
}

void TAngle::MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) {
    TGraphics::MouseMove(canvas, shift, point);
    if (State != dsInProgress)
        return;
    // Drawing at the old cursor first erases the last exclusive-or preview; drawing at the new
    // point then shows the current one.
    DrawPreviewOn(canvas, Cursor);
    DrawPreviewOn(canvas, point);
    Cursor = point;
    if (Surface)
        Surface->Invalidate();
}

void TAngle::MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseUp(canvas, button, shift, point);
}
