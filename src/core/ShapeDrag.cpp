/*
 * Moves an object, or one of its handles, with the pointer. While it moves, it shows the new shape
 * as an XOR band beside a measurement hint, then hands the change back as a TReshape. Begin starts
 * from the press, Follow takes each pointer move, and Finish takes the release and erases the
 * band. Throughout, the object itself stays at its placement from before the drag. Each step that
 * needs the new shape sets it, acts, and puts the old one back, so only the returned step changes
 * the object.
 */
#include "core/ShapeDrag.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Platform.h"

#include <QRect>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// How far, in surface pixels across and down together, the pointer must go
// from the press before the object moves.
constexpr int kDragThreshold = 3;
// Where the hint stands from the pointer, clear of the handle being dragged.
const QPoint kHintOffset(12, 12);

double ZoomOf(const TGraphics& object) { return object.Document ? object.Document->Zoom : 1.0; }

// The surface's width and height in picture pixels: where a clamped pointer can reach.
QPointF SurfaceLimit(const TGraphics& object) {
    if (!object.Surface)
        return {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    const double zoom = ZoomOf(object);
    return {object.Surface->Width() / zoom, object.Surface->Height() / zoom};
}

// A move's shift along one axis, in whole picture pixels so that the object's
// size, and with it what it measures, stays exactly as it was; cut so that
// points from `low` to `high` stay within 0..limit. An object already reaching
// outside may come back but not go further.
double ClampShift(double shift, double low, double high, double limit) {
    // Points spanning x 10..50 on a surface 100 wide: a shift of -14.6 rounds to -15 and is cut to
    // -10, and +60 is cut to +50. For an object already at x -5, the lower bound is 0, so it
    // cannot go further left.
    return std::clamp(std::round(shift), std::ceil(std::min(-low, 0.0)), std::floor(std::max(limit - high, 0.0)));
}

} // namespace

std::optional<THandle> HandleAt(const TGraphics& object, const QPoint& point) {
    // Searched from last to first, so where handles overlap within 3 pixels the later one is
    // taken.
    const std::vector<THandle> handles = object.Handles();
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
        if (std::abs(point.x() - it->At.x()) <= 3 && std::abs(point.y() - it->At.y()) <= 3)
            return *it;
    return std::nullopt;
}

std::unique_ptr<TShapeDrag> TShapeDrag::Begin(TGraphics& object, const QPoint& press,
                                              std::optional<THandle> handle) {
    // PlacementFor needs at least one point for its bounds, so an object with no points starts no
    // drag.
    if (object.GetPlacement().Points.empty())
        return nullptr;
    return std::unique_ptr<TShapeDrag>(new TShapeDrag(object, press, handle));
}

TShapeDrag::TShapeDrag(TGraphics& object, const QPoint& press, std::optional<THandle> handle)
    : object_(object), press_(press), handle_(handle), before_(object.GetPlacement()), current_(before_),
      info_(object.GetInfo()) {}

// Lets MoveHandle, GetInfo and PaintBand work on a trial placement, and puts the object back at
// before_ afterwards.
template <typename Action> void TShapeDrag::AtPlacement(const TPlacement& placement, Action action) {
    object_.SetPlacement(placement);
    action();
    object_.SetPlacement(before_);
}

TPlacement TShapeDrag::PlacementFor(const QPoint& point) {
    const double zoom = ZoomOf(object_);
    const QPointF shift((point.x() - press_.x()) / zoom, (point.y() - press_.y()) / zoom);
    const QPointF limit = SurfaceLimit(object_);
    // A handle goes to its start position plus the shift, held inside the surface, and the object
    // works out its new placement from it.
    if (handle_) {
        const QPointF to(std::clamp(handle_->Position.x() + shift.x(), 0.0, limit.x()),
                         std::clamp(handle_->Position.y() + shift.y(), 0.0, limit.y()));
        TPlacement placement;
        // Each move starts again from before_, so the result depends only on the press and the
        // pointer, not on earlier moves.
        AtPlacement(before_, [&] {
            object_.MoveHandle(handle_->Point, to);
            placement = object_.GetPlacement();
        });
        return placement;
    }
    const auto [left, right] = std::minmax_element(
        before_.Points.begin(), before_.Points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    const auto [top, bottom] = std::minmax_element(
        before_.Points.begin(), before_.Points.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    const QPointF clamped(ClampShift(shift.x(), left->x(), right->x(), limit.x()),
                          ClampShift(shift.y(), top->y(), bottom->y(), limit.y()));
    TPlacement placement = before_;
    for (QPointF& p : placement.Points)
        p += clamped;
    return placement;
}

void TShapeDrag::Follow(Canvas& canvas, QPoint& point) {
    ClampToSurface(object_, point);
    // Until the pointer has gone kDragThreshold pixels, nothing moves: 1 right and 1 down (2) is
    // ignored. Once the drag has started, even a return to the press is followed.
    if (!started_ && (point - press_).manhattanLength() < kDragThreshold)
        return;
    started_ = true;
    // Drawing the band again at the old placement erases it, so this must come before current_
    // changes.
    if (bandShown_)
        DrawBand(canvas);
    current_ = PlacementFor(point);
    DrawBand(canvas);
    bandShown_ = true;
    AtPlacement(current_, [this] { info_ = object_.GetInfo(); });
    ShowHint(canvas, point);
    if (object_.Surface)
        object_.Surface->Invalidate();
}

// The release goes through Follow first, so the last move counts. A drag that ends where it began,
// or never passed the threshold, gives no step.
std::unique_ptr<TReshape> TShapeDrag::Finish(Canvas& canvas, QPoint& point) {
    Follow(canvas, point);
    EraseBand(canvas);
    if (current_ == before_)
        return nullptr;
    return std::make_unique<TReshape>(object_.Document, &object_, before_, current_);
}

void TShapeDrag::EraseBand(Canvas& canvas) {
    if (bandShown_)
        DrawBand(canvas);
    bandShown_ = false;
    HideHint();
    if (object_.Surface)
        object_.Surface->Invalidate();
}

void TShapeDrag::DrawBand(Canvas& canvas) {
    AtPlacement(current_, [this, &canvas] {
        CanvasStyleGuard keep(canvas);
        canvas.Font = object_.Font;
        canvas.Brush = object_.Brush;
        canvas.Pen = object_.Pen;
        // Drawn this way, a second draw at the same place undoes the first, which is how DrawBand
        // both shows and erases.
        canvas.Pen.Mode = pmNotXor;
        object_.PaintBand(canvas);
    });
}

void TShapeDrag::ShowHint(Canvas& canvas, const QPoint& point) {
    if (!object_.Document || !object_.Document->MeasureHint || !object_.Surface)
        return;
    // The info lines, split on CR LF with empty ones dropped, are shown on one row joined by two
    // spaces; with no text there is no hint.
    QStringList rows = info_.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (rows.isEmpty())
        return;
    const QString text = rows.join(QStringLiteral("  "));
    const QPoint screen = object_.Surface->ClientToScreen(point + kHintOffset);
    object_.Document->MeasureHint->ActivateHint(
        QRect(screen.x(), screen.y(), canvas.TextWidth(text) + 4, canvas.TextHeight(text)), text);
}

void TShapeDrag::HideHint() {
    if (object_.Document && object_.Document->MeasureHint)
        object_.Document->MeasureHint->ReleaseHandle();
}
