/*
 * Turns one left press into a polygon outline found on the latest picture. The press stores the
 * seed, builds a TOutlineFinder and searches. Each wheel turn while the button is down clamps the
 * tolerance and searches again. The release throws away the finder and then does one of two
 * things: it keeps the outline as this polygon's own placement, or, after a Shift press, adds a
 * TReshape of the newest shown polygon to the history. Found and Failure carry the last search's
 * result to the release. previewShown_ records whether a preview is on the canvas, so it is drawn
 * once more before it changes.
 */
#include "objects/AutoOutline.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Errors.h"
#include "core/Platform.h"
#include "core/Reshape.h"
#include "core/Settings.h"
#include "imaging/Outline.h"

#include <algorithm>
#include <utility>

namespace {

// How much one notch of the wheel widens or narrows the tolerance.
constexpr int kToleranceStep = 2;

} // namespace

// A triangle of three vertices gives four points, the first repeated last; an empty outline gives
// an empty placement.
TPlacement OutlinePlacement(const QPolygonF& found) {
    TPlacement placement;
    for (const QPointF& vertex : found)
        placement.Points.push_back(vertex);
    if (!found.isEmpty())
        placement.Points.push_back(found.front());
    return placement;
}

// The newest entry wins. Because TAutoOutline derives from TPolygon, an outline kept earlier by
// this tool also counts.
TPolygon* NewestPolygon(const TVectorGraph& document) {
    for (auto entry = document.History.rbegin(); entry != document.History.rend(); ++entry) {
        auto* polygon = dynamic_cast<TPolygon*>(entry->get());
        if (polygon && !polygon->Hidden && polygon->State == dsFinished)
            return polygon;
    }
    return nullptr;
}

TAutoOutline::TAutoOutline(TVectorGraph* document, ISurface* surface)
    : TPolygon(document, surface),
      Tolerance(ReadOutlineTolerance(DefaultOutlineTolerance, MinOutlineTolerance, MaxOutlineTolerance)) {}

TAutoOutline::~TAutoOutline() = default;

void TAutoOutline::PaintPreview(Canvas& canvas, const QPoint&) {
    if (Found.isEmpty())
        return;
    QPolygon points;
    for (const QPointF& point : Found)
        points << ToDisplay(point.x(), point.y());
    // Found is not empty here, so front() exists; repeating it closes the drawn ring.
    points << points.front();
    canvas.Pen.Mode = pmNotXor;
    canvas.Polyline(points);
}

void TAutoOutline::ShowTolerance(Canvas& canvas) {
    if (!Document || !Document->MeasureHint || !Surface || Seeds.empty())
        return;
    const QString text = QStringLiteral("容差 %1").arg(Tolerance);
    // The hint sits 12 pixels right of and below the latest seed, turned into screen coordinates.
    const QPoint screen = Surface->ClientToScreen(ToDisplay(Seeds.back().x(), Seeds.back().y()) + QPoint(12, 12));
    Document->MeasureHint->ActivateHint(QRect(screen.x(), screen.y(), canvas.TextWidth(text) + 4,
                                              canvas.TextHeight(text)),
                                        text);
}

void TAutoOutline::Search(Canvas& canvas) {
    // The shown preview is drawn again before the search replaces Found, so the not-xor pen takes
    // the old outline off.
    if (previewShown_)
        DrawPreviewOn(canvas, QPoint());
    previewShown_ = false;
    try {
        QPolygonF joined;
        if (joined_)
            for (const TPointX& vertex : joined_->Points)
                joined << QPointF(vertex.X, vertex.Y);
        Found = finder_->Find(Seeds, Tolerance, joined);
        Failure.clear();
    } catch (const EError& error) {
        Found.clear();
        Failure = error.Message();
    }
    if (!Found.isEmpty()) {
        DrawPreviewOn(canvas, QPoint());
        previewShown_ = true;
    }
    ShowTolerance(canvas);
    if (Surface)
        Surface->Invalidate();
}

void TAutoOutline::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    // Found, it is a polygon like any other, menu and all.
    if (State == dsFinished) {
        TPolygon::MouseDown(canvas, button, shift, point);
        return;
    }
    TGraphics::MouseDown(canvas, button, shift, point);
    if (button != mbLeft || State != dsNew || !Document)
        return;
    // The polygon to join is chosen at the press; without Shift the joined vertex list passed to
    // Find stays empty.
    joined_ = (shift & ssShift) ? NewestPolygon(*Document) : nullptr;
    Seeds = {ToPicture(point)};
    State = dsInProgress;
    try {
        // When this throws, State stays dsInProgress with Found empty, so the release raises
        // Failure.
        finder_ = std::make_unique<TOutlineFinder>(Document->LatestPicture());
    } catch (const EError& error) {
        Found.clear();
        Failure = error.Message();
        return;
    }
    Search(canvas);
}

void TAutoOutline::MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) {
    TGraphics::MouseMove(canvas, shift, point);
}

void TAutoOutline::TurnWheel(Canvas& canvas, int notches) {
    if (State != dsInProgress || !finder_)
        return;
    // With a Tolerance of 10 and 3 notches the new value is 16. At either limit the clamp gives
    // back the same value, and no search runs.
    const int tolerance =
        std::clamp(Tolerance + notches * kToleranceStep, MinOutlineTolerance, MaxOutlineTolerance);
    if (tolerance == Tolerance)
        return;
    Tolerance = tolerance;
    Search(canvas);
}

void TAutoOutline::MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseUp(canvas, button, shift, point);
    if (button != mbLeft || State != dsInProgress)
        return;
    if (previewShown_)
        DrawPreviewOn(canvas, QPoint());
    previewShown_ = false;
    finder_.reset();
    if (Document && Document->MeasureHint)
        Document->MeasureHint->ReleaseHandle();
    // The tool starts over whatever happens below.
    State = dsNew;
    // Both are taken out and cleared before anything can throw, so the next press starts clean.
    TPolygon* joined = std::exchange(joined_, nullptr);
    const QPolygonF found = std::exchange(Found, QPolygonF());
    if (Surface)
        Surface->Invalidate();
    // The tolerance is stored even when nothing was found.
    WriteOutlineTolerance(Tolerance);
    if (found.isEmpty())
        throw EError(Failure);
    const TPlacement placement = OutlinePlacement(found);
    if (!joined) {
        SetPlacement(placement);
        State = dsFinished;
        return;
    }
    // On the Shift path this tool stays dsNew. The entry holds the joined polygon's placement from
    // before and the new placement.
    Document->AddEntry(std::make_unique<TReshape>(Document, joined, joined->GetPlacement(), placement));
    if (Surface)
        Surface->Repaint();
}
