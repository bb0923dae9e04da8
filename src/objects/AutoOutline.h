#pragma once

#include "objects/Polygon.h"

#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <memory>
#include <vector>

class TOutlineFinder;

// The polygon placement of a found outline: its vertices and the closing copy
// of the first, as a polygon closed by hand keeps them.
TPlacement OutlinePlacement(const QPolygonF& found);

// The tool 自动轮廓: a left press inside an object finds its outline on the
// latest picture and shows it; while the button is down, the wheel changes
// the colour tolerance and the outline follows; the release keeps it as a
// polygon. With Shift the region of the press joins the newest polygon of
// the history instead, as a step that undo takes back. An outline that
// cannot be found is refused at the release with its reason, and nothing is
// added.
class TAutoOutline : public TPolygon {
public:
    // Starts from the tolerance last used.
    TAutoOutline(TVectorGraph* document, ISurface* surface);
    ~TAutoOutline() override;

    // The outline found so far, exclusive-or.
    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    // The outline stays with the press: moving finds nothing anew.
    void MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) override;
    void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    // Wheel notches turned while the button is down, away from the user
    // positive: each widens the tolerance by a step and searches again.
    void TurnWheel(Canvas& canvas, int notches);

    int Tolerance;
    // Where the presses were, in picture pixels.
    std::vector<QPointF> Seeds;
    // The outline the release would keep; empty when none is found.
    QPolygonF Found;
    // Why no outline was found.
    QString Failure;

private:
    void Search(Canvas& canvas);
    void ShowTolerance(Canvas& canvas);

    // The polygon a Shift+press adds its region to; not owned.
    TPolygon* joined_ = nullptr;
    // Kept only while the button is down: it holds a reduced copy of the picture.
    std::unique_ptr<TOutlineFinder> finder_;
    bool previewShown_ = false;
};

// The newest polygon of the history that is shown; null when there is none.
TPolygon* NewestPolygon(const TVectorGraph& document);
