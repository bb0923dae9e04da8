#pragma once

#include "core/Graphics.h"

#include <QPoint>
#include <QPolygon>
#include <vector>

// The free-hand curve: an open polyline through every pointer position reported
// between two presses. Its trail is drawn once on the surface and stays there
// until the next repaint. It measures its length along the trail.
class TCurve : public TGraphics {
public:
    using TGraphics::TGraphics;

    QString GetCaption() const override;
    QString GetInfo() const override;
    // The record is the point list alone.
    void LoadFrom(TReader& reader) override;
    void SaveTo(TWriter& writer) const override;
    bool HitTest(const QPoint& point) override;
    void Paint(Picture& picture) override;
    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    void MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) override;
    void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    TPlacement GetPlacement() const override;
    void SetPlacement(const TPlacement& placement) override;
    // The markers along the way, then the two ends; each stands for its point's index.
    std::vector<THandle> Handles() const override;
    void MoveHandle(int point, const QPointF& to) override;
    void PaintBand(Canvas& canvas) override;

    // The points at the current zoom, in order.
    QPolygon DisplayPoints() const;
    // The sum of its segments in picture pixels.
    double Length() const;

    // The pointer position last handed over by a press or a move.
    QPoint Cursor;
    std::vector<TPointX> Points;

private:
    void AddPoint(const QPoint& point);
    // Draws the trail's newest segment up to the cursor.
    void ExtendTrail(Canvas& canvas);
};

// The points that a selected curve marks along the way, besides its two ends:
// the start of every segment lying more than 40 pixels from the marker before
// it, the chain starting at the first point and never considering the last.
std::vector<int> CurveMarkerIndices(const QPolygon& points);
