/*
 * Implements three closed shapes that share one pair of corners stored in picture pixels: the
 * rectangle, the rounded rectangle and the ellipse. The subclasses change only the outline,
 * preview, regions, perimeter and area. The corners, handles, saving and the mouse drag all come
 * from TRectangle. A drag runs MouseDown, which places both corners, then MouseMove and MouseUp,
 * which move the end corner through FollowPointer and redraw the exclusive-or rubber band. MouseUp
 * then marks the shape finished.
 */
#include "objects/Rectangles.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/FigureRows.h"
#include "core/Geometry.h"
#include "objects/Measurements.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Integer division cuts each half toward zero, and a corner dragged up or left gives negative
// sizes: from (10,20) to (110,60) the corner is 20 wide and 50 high.
QSize RoundRectCorner(const QPoint& start, const QPoint& end) {
    return QSize((end.y() - start.y()) / 2, (end.x() - start.x()) / 2);
}

// TRectangle

QString TRectangle::GetCaption() const {
    return QStringLiteral("矩形");
}

void TRectangle::SetStartPoint(const QPoint& point) {
    const QPointF p = ToPicture(point);
    StartX = p.x();
    StartY = p.y();
}

void TRectangle::SetEndPoint(const QPoint& point) {
    const QPointF p = ToPicture(point);
    EndX = p.x();
    EndY = p.y();
}

// Absolute values, because the start corner may lie right of or below the end corner; corners
// (10,20) and (110,60) give a 100 by 40 box, a perimeter of 280 and an area of 4000.
double TRectangle::BoxWidth() const {
    return std::fabs(EndX - StartX);
}

double TRectangle::BoxHeight() const {
    return std::fabs(EndY - StartY);
}

double TRectangle::Perimeter() const {
    return 2 * BoxHeight() + 2 * BoxWidth();
}

double TRectangle::Area() const {
    return BoxWidth() * BoxHeight();
}

QString TRectangle::GetInfo() const {
    return MeasurementInfo(*this);
}

// Compares against the smaller and larger coordinate so either drag direction works; with corners
// (110,60) and (10,20), the point (10,20) hits and (110,60) does not.
bool TRectangle::HitTest(const QPoint& point) {
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    return std::min(s.x(), e.x()) <= point.x() && point.x() < std::max(s.x(), e.x()) &&
           std::min(s.y(), e.y()) <= point.y() && point.y() < std::max(s.y(), e.y());
}

Region TRectangle::GetRegion() const {
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    return Region::Rect(s.x(), s.y(), e.x(), e.y());
}

// The same figure in truncated picture pixels rather than display points, so it does not depend on
// the zoom.
Region TRectangle::PictureRegion() const {
    const QPoint s = StartPixel();
    const QPoint e = EndPixel();
    return Region::Rect(s.x(), s.y(), e.x(), e.y());
}

// Writes the corners as whole display points after the base class's data; LoadFrom reads them in
// the same order and turns them back into picture pixels, so the corners come back only as exact
// as those points.
void TRectangle::SaveTo(TWriter& writer) const {
    TFengBi::SaveTo(writer);
    const QPoint start = StartPoint();
    const QPoint end = EndPoint();
    writer.WriteInteger(start.x());
    writer.WriteInteger(start.y());
    writer.WriteInteger(end.x());
    writer.WriteInteger(end.y());
}

void TRectangle::LoadFrom(TReader& reader) {
    TFengBi::LoadFrom(reader);
    const int startX = reader.ReadInteger();
    const int startY = reader.ReadInteger();
    const int endX = reader.ReadInteger();
    const int endY = reader.ReadInteger();
    SetStartPoint(QPoint(startX, startY));
    SetEndPoint(QPoint(endX, endY));
}

void TRectangle::DrawOutline(Canvas& canvas, const QPoint& start, const QPoint& end) {
    canvas.Rectangle(start.x(), start.y(), end.x(), end.y());
}

void TRectangle::Paint(Picture& picture) {
    Canvas& canvas = picture.GetCanvas();
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    // Dashes chosen for lines do not apply to closed shapes; colour and width do.
    canvas.Pen.Style = psSolid;
    // Copy mode rather than the not-xor mode of the previews, so the outline is drawn as itself
    // instead of mixed with the pixels below.
    canvas.Pen.Mode = pmCopy;
    DrawOutline(canvas, s, e);
    if (Selected)
        DrawSelectionHandles(canvas, Handles());
    ApplyRegionTint(picture);
    // The box the outline fills, whichever corner the drag began at.
    PaintValues(canvas, BoxOf(s.x(), s.y(), e.x(), e.y()));
}

TPlacement TRectangle::GetPlacement() const { return {{{StartX, StartY}, {EndX, EndY}}, 0}; }

void TRectangle::SetPlacement(const TPlacement& placement) {
    StartX = placement.Points.at(0).x();
    StartY = placement.Points.at(0).y();
    EndX = placement.Points.at(1).x();
    EndY = placement.Points.at(1).y();
}

std::vector<THandle> TRectangle::Handles() const {
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    return {{s, 0, {StartX, StartY}},
            {QPoint(s.x(), e.y()), 1, {StartX, EndY}},
            {QPoint(e.x(), s.y()), 2, {EndX, StartY}},
            {e, 3, {EndX, EndY}}};
}

// Handles 0 and 1 move the start column, 2 and 3 the end column; 0 and 2 move the start row, 1 and
// 3 the end row, so handle 1 sets StartX and EndY, matching its place in Handles.
void TRectangle::MoveHandle(int point, const QPointF& to) {
    (point < 2 ? StartX : EndX) = to.x();
    (point == 0 || point == 2 ? StartY : EndY) = to.y();
}

void TRectangle::PaintBand(Canvas& canvas) { DrawOutline(canvas, StartPoint(), EndPoint()); }

void TRectangle::PaintPreview(Canvas& canvas, const QPoint& point) {
    // Not-xor drawing lets a second identical call erase the first, which FollowPointer relies on.
    canvas.Pen.Mode = pmNotXor;
    const QPoint s = StartPoint();
    canvas.Rectangle(s.x(), s.y(), point.x(), point.y());
}

void TRectangle::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TFengBi::MouseDown(canvas, button, shift, point);
    if (State == dsNew)
        StartShape(point);
}

// Clearing bandShown_ keeps the first FollowPointer from erasing a band that was never drawn.
void TRectangle::StartShape(const QPoint& point) {
    SetStartPoint(point);
    SetEndPoint(point);
    State = dsInProgress;
    bandShown_ = false;
}

void TRectangle::FollowPointer(Canvas& canvas, const QPoint& point) {
    // Both calls draw to the stored end corner, so the first repeats the last
    // drawing exactly and the exclusive-or drawing cancels out. Before the
    // first move there is nothing to erase: a curved shape's band at its start
    // corner is a one-pixel dot that the erasing would leave behind.
    if (bandShown_)
        DrawPreviewOn(canvas, EndPoint());
    SetEndPoint(point);
    DrawPreviewOn(canvas, EndPoint());
    bandShown_ = true;
    if (Surface)
        Surface->Invalidate();
}

void TRectangle::MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) {
    TFengBi::MouseMove(canvas, shift, point);
    if (State == dsInProgress)
        FollowPointer(canvas, point);
}

void TRectangle::MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TFengBi::MouseUp(canvas, button, shift, point);
    if (State != dsInProgress)
        return;
    FollowPointer(canvas, point);
    State = dsFinished;
}

// TRoundRect

QString TRoundRect::GetCaption() const {
    return QStringLiteral("圆角矩形");
}

void TRoundRect::DrawOutline(Canvas& canvas, const QPoint& start, const QPoint& end) {
    const QSize corner = RoundRectCorner(start, end);
    canvas.RoundRect(start.x(), start.y(), end.x(), end.y(), corner.width(), corner.height());
}

void TRoundRect::PaintPreview(Canvas& canvas, const QPoint& point) {
    canvas.Pen.Mode = pmNotXor;
    const QPoint s = StartPoint();
    const QSize corner = RoundRectCorner(s, point);
    // The box reaches one pixel past the pointer, while the corner size comes from the pointer
    // itself.
    canvas.RoundRect(s.x(), s.y(), point.x() + 1, point.y() + 1, corner.width(), corner.height());
}

bool TRoundRect::HitTest(const QPoint& point) {
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    const QSize corner = RoundRectCorner(s, e);
    return Region::RoundRect(s.x(), s.y(), e.x() + 1, e.y() + 1, corner.width(), corner.height())
        .Contains(point.x(), point.y());
}

Region TRoundRect::GetRegion() const {
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    const QSize corner = RoundRectCorner(s, e);
    return Region::RoundRect(s.x(), s.y(), e.x(), e.y(), corner.width(), corner.height());
}

Region TRoundRect::PictureRegion() const {
    const QPoint s = StartPixel();
    const QPoint e = EndPixel();
    const QSize corner = RoundRectCorner(s, e);
    return Region::RoundRect(s.x(), s.y(), e.x(), e.y(), corner.width(), corner.height());
}

// The corner ellipse is drawn with whole halves of the sides (RoundRectCorner),
// so an odd side gives a corner a little smaller than a quarter of it.
double TRoundRect::CornerRadiusX() const {
    return std::min(std::floor(BoxHeight() / 2) / 2, BoxWidth() / 2);
}

double TRoundRect::CornerRadiusY() const {
    return std::min(std::floor(BoxWidth() / 2) / 2, BoxHeight() / 2);
}

// Straight parts of the sides less the corners, plus one whole ellipse made of the four quarter
// corners: a 100 by 40 box has rx 10 and ry 20, so straight parts of 160 plus a 10 by 20 ellipse.
double TRoundRect::Perimeter() const {
    const double rx = CornerRadiusX();
    const double ry = CornerRadiusY();
    return 2 * (BoxWidth() - 2 * rx) + 2 * (BoxHeight() - 2 * ry) + EllipsePerimeter(rx, ry);
}

// Each corner square loses its part outside the quarter ellipse, (4 − π)·rx·ry for all four: about
// 171.7 for rx 10 and ry 20, leaving about 3828.3 of 4000.
double TRoundRect::Area() const {
    return BoxWidth() * BoxHeight() - (4 - std::numbers::pi) * CornerRadiusX() * CornerRadiusY();
}

// TEllipse

QString TEllipse::GetCaption() const {
    return QStringLiteral("椭圆");
}

void TEllipse::DrawOutline(Canvas& canvas, const QPoint& start, const QPoint& end) {
    canvas.Ellipse(start.x(), start.y(), end.x(), end.y());
}

void TEllipse::PaintPreview(Canvas& canvas, const QPoint& point) {
    canvas.Pen.Mode = pmNotXor;
    const QPoint s = StartPoint();
    canvas.Ellipse(s.x(), s.y(), point.x() + 1, point.y() + 1);
}

Region TEllipse::GetRegion() const {
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    return Region::Ellipse(s.x(), s.y(), e.x(), e.y());
}

Region TEllipse::PictureRegion() const {
    const QPoint s = StartPixel();
    const QPoint e = EndPixel();
    return Region::Ellipse(s.x(), s.y(), e.x(), e.y());
}

double TEllipse::Perimeter() const {
    return EllipsePerimeter(BoxWidth() / 2, BoxHeight() / 2);
}

// Semi-axes are half the box's sides; a 100 by 40 box gives π·50·20, about 3141.6.
double TEllipse::Area() const {
    return std::numbers::pi * (BoxWidth() / 2) * (BoxHeight() / 2);
}
