#pragma once

#include "core/Canvas.h"
#include "core/Persistence.h"
#include "core/Picture.h"
#include "core/Styles.h"

#include <QPoint>
#include <QPointF>
#include <QString>

class TVectorGraph;
class ISurface;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                  ssDouble = 64 };
using TShiftState = int;

// The drawing states every history entry goes through.
enum TDrawState { dsNew = 0, dsInProgress = 1, dsFinished = 2 };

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

    bool Selected = false;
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
