/*
 * Draws straight lines and arrows that the user drags from the press point to the release point,
 * and measuring lines that write their length beside them. The end points are stored in picture
 * pixels and converted to display pixels through ToDisplay each time they are drawn. A press fixes
 * both ends, each move erases and redraws the rubber band by not-xor, and a release finishes the
 * entry only if the line is longer than kMinimumLength on screen. TArrow changes only DrawShape,
 * while TTextLine adds a label to the finished line and a live hint during the drag.
 */
#include "objects/Lines.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Geometry.h"
#include "core/NumberFormat.h"
#include "core/Platform.h"
#include "objects/Labels.h"
#include "objects/Measurements.h"

#include <QRect>
#include <algorithm>
#include <cmath>

namespace {

// A line that becomes an entry must be longer than this on the screen, in
// display pixels, whatever the zoom.
constexpr double kMinimumLength = 8.0;

void DrawSegment(Canvas& canvas, const QPoint& from, const QPoint& to) {
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
}

// std::nearbyint rounds in the current rounding mode, which by default sends ties to the even
// neighbour; for example, 2.5 becomes 2 and 3.5 becomes 4.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

} // namespace

double PixelDistance(const QPoint& a, const QPoint& b) {
    // 64 bits: the squares of a large zoomed picture's distances pass 2^31.
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

std::pair<QPoint, QPoint> ArrowHeadPoints(const QPoint& from, const QPoint& to) {
    constexpr double length = 10.0;
    constexpr double width = 2 * length;
    // With length 10 and width 20, the radius is sqrt(25 + 400), about 20.62, and the spread is
    // atan(0.25), about 14 degrees.
    const double radius = std::sqrt(length * length / 4 + width * width);
    const double spread = std::atan(length / width / 2);
    // atan of the slope gives the line's direction only up to a half turn, and a vertical shaft
    // gets pi/2 to avoid dividing by zero.
    double theta = to.x() != from.x()
                       ? std::atan(static_cast<double>(to.y() - from.y()) / (to.x() - from.x()))
                       : M_PI / 2;
    // Turn theta to point from the tip back along the shaft.
    if (to.x() > from.x() || (to.x() == from.x() && from.y() < to.y()))
        theta -= M_PI;
    // For a shaft from (0, 0) to (100, 0), theta becomes -pi, and the two corners come out at (80,
    // -5) and (80, 5): 20 back from the tip and 5 to each side.
    const QPoint b1(to.x() + RoundHalfEven(radius * std::cos(theta + spread)),
                    to.y() + RoundHalfEven(radius * std::sin(theta + spread)));
    const QPoint b2(to.x() + RoundHalfEven(radius * std::cos(theta - spread)),
                    to.y() + RoundHalfEven(radius * std::sin(theta - spread)));
    return {b1, b2};
}

void DrawArrow(Canvas& canvas, const QPoint& from, const QPoint& to) {
    // Equal points give no direction to turn the head by.
    if (from == to)
        return;
    const auto [b1, b2] = ArrowHeadPoints(from, to);
    DrawSegment(canvas, to, b2);
    DrawSegment(canvas, to, b1);
    DrawSegment(canvas, from, to);
}

// TLine

QString TLine::GetCaption() const { return QStringLiteral("直线"); }

// The display point is turned into picture pixels by ToPicture, so the stored value stays put when
// the zoom changes.
void TLine::SetStartPoint(const QPoint& point) {
    const QPointF p = ToPicture(point);
    StartX = p.x();
    StartY = p.y();
}

void TLine::SetEndPoint(const QPoint& point) {
    const QPointF p = ToPicture(point);
    EndX = p.x();
    EndY = p.y();
}

double TLine::LengthInCm() const { return Document ? Document->LengthInCm(Length) : 0.0; }

QString TLine::GetInfo() const {
    return MeasurementInfo(*this);
}

bool TLine::HitTest(const QPoint& point) { return PointNearSegment(StartPoint(), EndPoint(), point); }

void TLine::SaveTo(TWriter& writer) const {
    TGraphics::SaveTo(writer);
    const QPoint start = StartPoint();
    const QPoint end = EndPoint();
    // The end points are written as display pixels, taken through ToDisplay at the zoom in effect
    // and rounded to integers.
    writer.WriteInteger(start.x());
    writer.WriteInteger(start.y());
    writer.WriteInteger(end.x());
    writer.WriteInteger(end.y());
    writer.WriteFloat(Length);
}

void TLine::LoadFrom(TReader& reader) {
    // The values are read in the order SaveTo wrote them: first the base fields, then the four
    // integers, then the length.
    TGraphics::LoadFrom(reader);
    const int startX = reader.ReadInteger();
    const int startY = reader.ReadInteger();
    const int endX = reader.ReadInteger();
    const int endY = reader.ReadInteger();
    // The integers are read as display pixels and turned back into picture pixels at the zoom in
    // effect.
    SetStartPoint(QPoint(startX, startY));
    SetEndPoint(QPoint(endX, endY));
    Length = reader.ReadFloat();
}

void TLine::Paint(Picture& picture) {
    Canvas& canvas = picture.GetCanvas();
    const QPoint start = StartPoint();
    const QPoint end = EndPoint();
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    DrawShape(canvas, start, end);
    PaintLabel(canvas, start, end);
    if (Selected)
        DrawSelectionHandles(canvas, Handles());
}

TPlacement TLine::GetPlacement() const { return {{{StartX, StartY}, {EndX, EndY}}, Length}; }

void TLine::SetPlacement(const TPlacement& placement) {
    // at() throws std::out_of_range when the placement holds fewer than two points, so no partial
    // change can follow from a short list.
    StartX = placement.Points.at(0).x();
    StartY = placement.Points.at(0).y();
    EndX = placement.Points.at(1).x();
    EndY = placement.Points.at(1).y();
    // The length is taken from the placement's measure rather than worked out again from the
    // points.
    Length = placement.Measure;
}

std::vector<THandle> TLine::Handles() const {
    return {{StartPoint(), 0, {StartX, StartY}}, {EndPoint(), 1, {EndX, EndY}}};
}

void TLine::MoveHandle(int point, const QPointF& to) {
    (point == 0 ? StartX : EndX) = to.x();
    (point == 0 ? StartY : EndY) = to.y();
    // The length is recomputed after every handle drag.
    MeasureLength();
}

void TLine::PaintBand(Canvas& canvas) { DrawShape(canvas, StartPoint(), EndPoint()); }

void TLine::MeasureLength() {
    const double dx = EndX - StartX;
    const double dy = EndY - StartY;
    // Picture-pixel Euclidean distance; for example, ends 30 apart across and 40 apart down give a
    // length of 50.
    Length = std::sqrt(dx * dx + dy * dy);
}

void TLine::PaintPreview(Canvas& canvas, const QPoint& point) {
    // Not-xor drawing undoes itself when the same figure is drawn twice, and this is how the
    // rubber band is erased.
    canvas.Pen.Mode = pmNotXor;
    DrawShape(canvas, StartPoint(), point);
}

void TLine::DrawShape(Canvas& canvas, const QPoint& from, const QPoint& to) {
    DrawSegment(canvas, from, to);
}

void TLine::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseDown(canvas, button, shift, point);
    // Only a fresh entry starts a line on a press; presses on an entry in any other state change
    // nothing here.
    if (State != dsNew)
        return;
    SetStartPoint(point);
    // Both ends start at the press point, so the first move has a stored end to erase from.
    SetEndPoint(point);
    State = dsInProgress;
}

void TLine::FollowPointer(Canvas& canvas, const QPoint& point) {
    // Both calls draw to the stored end point, so the second one of a pair
    // repeats the first exactly and the exclusive-or drawing cancels out.
    DrawPreviewOn(canvas, EndPoint());
    SetEndPoint(point);
    MeasureLength();
    DrawPreviewOn(canvas, EndPoint());
    // The whole surface is invalidated when there is one, so that it repaints after each move.
    if (Surface)
        Surface->Invalidate();
}

void TLine::MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) {
    TGraphics::MouseMove(canvas, shift, point);
    if (State == dsInProgress)
        FollowPointer(canvas, point);
}

void TLine::MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseUp(canvas, button, shift, point);
    if (State != dsInProgress)
        return;
    FollowPointer(canvas, point);
    // A release within 8 display pixels of the start, such as 6 pixels away, leaves the state at
    // dsInProgress, and the line is not finished.
    if (PixelDistance(StartPoint(), EndPoint()) > kMinimumLength)
        State = dsFinished;
}

// TArrow

QString TArrow::GetCaption() const { return QStringLiteral("箭头"); }

void TArrow::DrawShape(Canvas& canvas, const QPoint& from, const QPoint& to) {
    DrawArrow(canvas, from, to);
}

// TTextLine

QString TTextLine::LengthText() const {
    // Without a document the text is 0 in the default unit settings.
    const TDisplayUnit units = Document ? Document->Units : TDisplayUnit();
    const double length = Document ? Document->LengthInUnit(Length) : 0.0;
    return FormatDecimals(length, units.Decimals) + UnitSymbol(units.Unit);
}

void TTextLine::PaintLabel(Canvas& canvas, const QPoint& start, const QPoint& end) {
    const int size = LabelPixelSize(*this, Font);
    // The size is set on the canvas font before LengthText and PlaceLabel measure the label, so
    // the box they work out matches the letters drawn.
    canvas.Font.Height = -size;
    const QString text = LengthText();
    if (!Document || Document->Labels.Size == TLabelSize::Fixed) {
        DrawLabel(canvas, start, text);
        return;
    }
    // On the upper side of the line (the right side of an upright one), so
    // that the label neither crosses the line nor hides under a neighbour.
    QPointF normal(end.y() - start.y(), start.x() - end.x());
    // The normal is flipped to point up, or right when it is level; for example, a line from (0,
    // 0) to (100, 0) gives (0, -100), which is kept, while a line from (0, 100) up to (0, 0) gives
    // (-100, 0), which is flipped to (100, 0).
    if (normal.y() > 0 || (normal.y() == 0 && normal.x() < 0))
        normal = -normal;
    // For example, letters of 20 pixels with a 1-pixel pen give a gap of max(2, 5) + 1 = 6 pixels.
    const int gap = std::max(2, size / 4) + Pen.Width;
    DrawLabel(canvas, PlaceLabel(canvas, text, QPointF(start + end) / 2.0, normal, gap), text);
}

void TTextLine::PaintPreview(Canvas& canvas, const QPoint& point) {
    TLine::PaintPreview(canvas, point);
    if (!Document || !Document->MeasureHint || !Surface)
        return;
    const QString text = LengthText();
    const QPoint screen = Surface->ClientToScreen(StartPoint());
    // The hint box sits at the start point in screen coordinates, 4 pixels wider than the text.
    const QRect rect(screen.x(), screen.y(), canvas.TextWidth(text) + 4, canvas.TextHeight(text));
    Document->MeasureHint->ActivateHint(rect, text);
}

void TTextLine::MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TLine::MouseUp(canvas, button, shift, point);
    // The hint is released only when the line was finished; a release that was too short leaves it
    // open for the next drag.
    if (State == dsFinished && Document && Document->MeasureHint)
        Document->MeasureHint->ReleaseHandle();
}
