#pragma once

#include "core/Canvas.h"
#include "core/Persistence.h"
#include "core/Picture.h"
#include "core/Styles.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <vector>

class TVectorGraph;
class ISurface;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                  ssDouble = 64 };
using TShiftState = int;

// The drawing states every history entry goes through.
enum TDrawState { dsNew = 0, dsInProgress = 1, dsFinished = 2 };

// Where a finished object lies, as moving and reshaping change it: its
// defining points in picture coordinates, in the object's own order, and the
// measurement kept with them (a line's length, an angle's angle), so that
// putting a placement back gives back exactly what was measured.
struct TPlacement {
    std::vector<QPointF> Points;
    double Measure = 0;
    bool operator==(const TPlacement&) const = default;
};

// One red handle of a selected object: where its square is drawn, which of
// the object's points it stands for (as MoveHandle takes it) and where that
// point lies in picture coordinates.
struct THandle {
    QPoint At;
    int Point = 0;
    QPointF Position;
};

// The base of every history entry: annotation objects and picture operations.
// Geometry is kept in picture coordinates; pointer positions, drawing and hit
// tests use display coordinates (picture x Zoom, truncated).
class TGraphics {
public:
    // Copies the surface canvas's font, brush (made hollow) and pen.
    TGraphics(TVectorGraph* document, ISurface* surface);
    virtual ~TGraphics();
    TGraphics(const TGraphics&) = delete;
    TGraphics& operator=(const TGraphics&) = delete;

    virtual QString GetCaption() const = 0;
    virtual void LoadFrom(TReader& reader);
    virtual void SaveTo(TWriter& writer) const;
    virtual QString GetInfo() const { return QString(); }
    virtual bool HitTest(const QPoint& point) = 0;
    // Paints with the object's own styles and puts the canvas's styles back.
    virtual void DrawOn(Picture& picture);
    virtual void Paint(Picture& picture) = 0;
    virtual void DrawPreviewOn(Canvas& canvas, const QPoint& point);
    virtual void PaintPreview(Canvas& canvas, const QPoint& point) = 0;
    // The base versions clamp the point to the surface, in place.
    virtual void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point);
    virtual void MouseMove(Canvas& canvas, TShiftState shift, QPoint& point);
    virtual void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point);

    // Moving and reshaping a finished object with the selection tool. An
    // object that cannot be moved has a placement without points.
    virtual TPlacement GetPlacement() const { return {}; }
    virtual void SetPlacement(const TPlacement&) {}
    // The handles a selected object shows, in the order they are drawn.
    virtual std::vector<THandle> Handles() const { return {}; }
    // Puts the point a handle stands for at a picture position and measures anew.
    virtual void MoveHandle(int, const QPointF&) {}
    // The figure's outline where it lies, with the canvas's pen: the rubber
    // band of a drag, drawn twice with an exclusive-or pen to erase it.
    virtual void PaintBand(Canvas&) {}

    bool Selected = false;
    // Deleted with 删除: kept in the history so that undo brings it back in
    // its place, but neither drawn, picked nor measured.
    bool Hidden = false;
    int State = dsNew;
    TVectorGraph* Document;
    ISurface* Surface;
    TFont Font;
    TBrush Brush;
    TPen Pen;

protected:
    // Display point of a picture point, and back, at the document's zoom.
    QPoint ToDisplay(double x, double y) const;
    QPointF ToPicture(const QPoint& point) const;
    double Zoom() const;
};

// Bounds a pointer position by the surface's width and height, in place.
void ClampToSurface(const TGraphics& object, QPoint& point);
void SelectObject(TGraphics& object);
void UnselectObject(TGraphics& object);
// A 7 x 7 handle centred on the point: outlined with the canvas pen in copy
// mode and filled pure red; the brush colour is put back afterwards.
void DrawSelectionHandles(Canvas& canvas, std::initializer_list<QPoint> points);
void DrawSelectionHandles(Canvas& canvas, const QPolygon& points);
void DrawSelectionHandles(Canvas& canvas, const std::vector<THandle>& handles);

// One point of a multi-point object, in picture coordinates.
class TPointX {
public:
    explicit TPointX(const TGraphics* owner) : Owner(owner) {}
    QPoint DisplayPoint() const;
    void SetDisplayPoint(const QPoint& point);

    const TGraphics* Owner;
    double X = 0;
    double Y = 0;
};

// The placement of a multi-point object: its points in order, with a measurement.
TPlacement PlacementOf(const std::vector<TPointX>& points, double measure = 0);
// Its points made anew, owned by the object, from a placement.
std::vector<TPointX> PointsOf(const TPlacement& placement, const TGraphics* owner);
