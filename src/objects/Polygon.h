#pragma once

#include "objects/ClosedShape.h"

#include <QPoint>
#include <QPolygon>
#include <vector>

// A closed shape of many vertices: every press adds a vertex while a rubber
// segment follows the pointer from the last one, and a right-button release
// with at least three vertices closes it with a copy of the first vertex.
class TPolygon : public TFengBi {
public:
    enum { FitEllipseItem = CompareColorItem + 1 };

    // The tint menu with 拟合椭圆 after its items.
    TPolygon(TVectorGraph* document, ISurface* surface);

    QString GetCaption() const override;
    // The point list alone: no style record and no tint values.
    void LoadFrom(TReader& reader) override;
    void SaveTo(TWriter& writer) const override;
    QString GetInfo() const override;
    // Within 3 pixels of the outline, closing edge included; not deep inside.
    bool HitTest(const QPoint& point) override;
    void Paint(Picture& picture) override;
    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    void MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) override;
    void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    // Filled by the winding rule, so both lobes of a bow-tie are inside.
    Region GetRegion() const override;
    Region PictureRegion() const override;
    // Every stored point, the closing copy included.
    TPlacement GetPlacement() const override;
    void SetPlacement(const TPlacement& placement) override;
    // One at each vertex; the first vertex's handle carries the closing copy along.
    std::vector<THandle> Handles() const override;
    void MoveHandle(int point, const QPointF& to) override;
    void PaintBand(Canvas& canvas) override;

    // Adds the least-squares ellipse of the vertices to the history.
    void FitEllipseClick(TMenuItem& sender);

    void AddPoint(const QPoint& point);
    // The stored points at the current zoom, the closing copy included.
    QPolygon DisplayPoints() const;
    // In picture pixels, so the same polygon reads the same at every zoom.
    double Perimeter() const;
    double Area() const;

    // The free end of the rubber segment.
    QPoint Cursor;
    std::vector<TPointX> Points;
};
