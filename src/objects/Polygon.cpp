/*
 * A closed polygon drawn vertex by vertex, stored in picture pixels as TPointX points that convert
 * to and from display coordinates at the current zoom. Drawing runs through the mouse handlers:
 * MouseDown adds vertices, MouseMove drags an XOR rubber segment from the last vertex, and a
 * right-button release closes the outline by appending a copy of the first vertex. Perimeter,
 * Area, regions, handles and saving all work on the stored list, closing copy included. Its menu
 * can add a fitted ellipse to the document, and its info text comes from MeasurementInfo.
 */
#include "objects/Polygon.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Geometry.h"
#include "core/Persistence.h"
#include "objects/FittedEllipse.h"
#include "objects/Measurements.h"

#include <QPolygonF>
#include <cmath>

namespace {

// How far from its outline, in display pixels, a press still picks a polygon.
constexpr double kHitTolerance = 3.0;

} // namespace

TPolygon::TPolygon(TVectorGraph* document, ISurface* surface) : TFengBi(document, surface) {
    // The item's lambda captures this, so it must not outlive the polygon whose menu holds it.
    TintMenu.Items.push_back(
        {QStringLiteral("拟合椭圆"), false, [this](TMenuItem& sender) { FitEllipseClick(sender); }});
}

void TPolygon::FitEllipseClick(TMenuItem&) {
    if (!Document)
        return;
    // All stored points go into the fit, so on a closed polygon the first vertex is counted twice.
    QPolygonF points;
    for (const TPointX& vertex : Points)
        points << QPointF(vertex.X, vertex.Y);
    auto ellipse = std::make_unique<TFittedEllipse>(Document, Surface);
    ellipse->SetShape(FitEllipse(points));
    // The new ellipse takes the polygon's pen and font and is finished at once, so it is complete
    // and needs no drawing.
    ellipse->Pen = Pen;
    ellipse->Font = Font;
    ellipse->State = dsFinished;
    Document->AddEntry(std::move(ellipse));
    if (Surface)
        Surface->Repaint();
}

QString TPolygon::GetCaption() const {
    return QStringLiteral("多边形");
}

void TPolygon::AddPoint(const QPoint& point) {
    TPointX vertex(this);
    // The press arrives in display coordinates; the vertex is tied to this polygon so it can
    // convert the point to picture pixels.
    vertex.SetDisplayPoint(point);
    Points.push_back(vertex);
}

QPolygon TPolygon::DisplayPoints() const {
    QPolygon points;
    points.reserve(static_cast<int>(Points.size()));
    for (const TPointX& vertex : Points)
        points << vertex.DisplayPoint();
    return points;
}

double TPolygon::Perimeter() const {
    double sum = 0;
    const size_t n = Points.size();
    for (size_t i = 0; i < n; ++i) {
        const TPointX& a = Points[i];
        // The modulo wraps the last point back to the first. With the closing copy that last edge
        // has zero length: a 10-pixel square stored as A B C D A gives 10+10+10+10+0 = 40. An
        // empty list skips the loop and gives 0.
        const TPointX& b = Points[(i + 1) % n];
        const double dx = b.X - a.X;
        const double dy = b.Y - a.Y;
        sum += std::sqrt(dx * dx + dy * dy);
    }
    return sum;
}

double TPolygon::Area() const {
    QPolygonF points;
    for (const TPointX& vertex : Points)
        points << QPointF(vertex.X, vertex.Y);
    return PolygonArea(points);
}

QString TPolygon::GetInfo() const {
    return MeasurementInfo(*this);
}

bool TPolygon::HitTest(const QPoint& point) {
    // PolylineHit takes the tolerance and vertex by reference; what it writes back is not used
    // here.
    double tolerance = kHitTolerance;
    int vertex = -1;
    return PolylineHit(DisplayPoints(), point, tolerance, vertex);
}

Region TPolygon::GetRegion() const {
    return Region::Polygon(DisplayPoints());
}

Region TPolygon::PictureRegion() const {
    QPolygon points;
    for (const TPointX& vertex : Points)
        points << QPoint(static_cast<int>(vertex.X), static_cast<int>(vertex.Y));
    return Region::Polygon(points);
}

// Points are saved in display coordinates, and LoadFrom turns them back into picture pixels
// through AddPoint.
void TPolygon::SaveTo(TWriter& writer) const { WritePointList(writer, DisplayPoints()); }

void TPolygon::LoadFrom(TReader& reader) {
    for (const QPoint& point : ReadPointList(reader))
        AddPoint(point);
}

void TPolygon::Paint(Picture& picture) { PaintOutline(picture, DisplayPoints()); }

TPlacement TPolygon::GetPlacement() const { return PlacementOf(Points); }

void TPolygon::SetPlacement(const TPlacement& placement) { Points = PointsOf(placement, this); }

std::vector<THandle> TPolygon::Handles() const {
    // Only a closed polygon can be selected; its closing copy of the first
    // vertex gets no second handle.
    std::vector<THandle> handles;
    // The loop stops before the last point, so a closed polygon stored as A B C A gets three
    // handles, numbered 0 to 2.
    for (int i = 0; i + 1 < static_cast<int>(Points.size()); ++i)
        handles.push_back({Points[i].DisplayPoint(), i, {Points[i].X, Points[i].Y}});
    return handles;
}

void TPolygon::MoveHandle(int point, const QPointF& to) {
    // at() throws std::out_of_range for an index outside the list.
    Points.at(point).X = to.x();
    Points.at(point).Y = to.y();
    // Moving the first vertex also moves its closing copy, so the outline stays closed.
    if (point == 0) {
        Points.back().X = to.x();
        Points.back().Y = to.y();
    }
}

void TPolygon::PaintBand(Canvas& canvas) { canvas.Polyline(DisplayPoints()); }

void TPolygon::PaintPreview(Canvas& canvas, const QPoint& point) {
    if (Points.empty())
        return;
    // Not-XOR drawing makes a second identical stroke erase the first, which MouseMove uses to
    // remove the old rubber segment.
    canvas.Pen.Mode = pmNotXor;
    const QPoint last = Points.back().DisplayPoint();
    canvas.MoveTo(last.x(), last.y());
    canvas.LineTo(point.x(), point.y());
}

void TPolygon::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TFengBi::MouseDown(canvas, button, shift, point);
    // The cursor is updated even after the polygon is finished; only adding vertices stops.
    Cursor = point;
    if (State == dsFinished)
        return;
    AddPoint(point);
    State = dsInProgress;
}

void TPolygon::MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) {
    TFengBi::MouseMove(canvas, shift, point);
    if (State != dsInProgress)
        return;
    // Drawing at the old cursor erases the previous segment under not-XOR, and drawing at the new
    // one shows it.
    DrawPreviewOn(canvas, Cursor);
    Cursor = point;
    DrawPreviewOn(canvas, Cursor);
    if (Surface)
        Surface->Invalidate();
}

void TPolygon::MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TFengBi::MouseUp(canvas, button, shift, point);
    // Closing needs a right-button release, at least three vertices and a drawing in progress; any
    // other release changes nothing here.
    if (button != mbRight || Points.size() <= 2 || State != dsInProgress)
        return;
    Cursor = Points.front().DisplayPoint();
    // Draws the closing segment from the last vertex to the first, then stores the copy: A B C
    // becomes A B C A.
    DrawPreviewOn(canvas, Cursor);
    AddPoint(Cursor);
    State = dsFinished;
    if (Surface)
        Surface->Invalidate();
}
