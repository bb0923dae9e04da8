#pragma once

#include "imaging/EllipseFit.h"
#include "objects/ClosedShape.h"

#include <QPolygon>

// The least-squares ellipse of a polygon's vertices, made whole by 拟合椭圆
// and drawn turned by its angle. Its placement is its centre and the ends of
// its two half axes, so that moving it moves all three and a handle at an
// end of an axis sets that axis's length (and, for the long axis, its angle).
class TFittedEllipse : public TFengBi {
public:
    using TFengBi::TFengBi;

    QString GetCaption() const override;
    QString GetInfo() const override;
    // Within 3 pixels of the outline, as a polygon is picked.
    bool HitTest(const QPoint& point) override;
    void Paint(Picture& picture) override;
    // Made whole from a polygon, never drawn by hand: nothing to preview.
    void PaintPreview(Canvas&, const QPoint&) override {}
    Region GetRegion() const override;
    Region PictureRegion() const override;
    TPlacement GetPlacement() const override;
    void SetPlacement(const TPlacement& placement) override;
    // The two ends of the long axis, then the two ends of the short one.
    std::vector<THandle> Handles() const override;
    void MoveHandle(int point, const QPointF& to) override;
    void PaintBand(Canvas& canvas) override;

    void SetShape(const TEllipseFit& shape);
    // The outline at the current zoom, closed, as drawn.
    QPolygon DisplayOutline() const;
    // In picture pixels.
    double Perimeter() const;
    double Area() const;

    TEllipseFit Shape;

private:
    // The end of the long (0, 1) or short (2, 3) half axis, in picture pixels.
    QPointF AxisEnd(int point) const;
    // The outline in picture pixels, closed, with enough vertices that the
    // chords stay within a pixel of the curve at that zoom.
    std::vector<QPointF> OutlinePoints(double zoom) const;
};
