/*
 * Builds Region values from boxes, ellipses, rounded rectangles and polygons. Ellipses and rounded
 * rectangles come from RoundRectRows, one run per row of the box, merged into bands of equal rows;
 * an ellipse is a rounded rectangle whose corners span the whole box.
 */
#include "core/Region.h"

#include "core/FigureRows.h"

#include <vector>

namespace {

// A region of one rectangle per band of equal rows, in the order QRegion keeps.
Region FromRows(const QRect& box, int cornerWidth, int cornerHeight) {
    std::vector<QRect> rects;
    int y = box.top();
    for (const TRowRun& run : RoundRectRows(box.width(), box.height(), cornerWidth, cornerHeight)) {
        const QRect row(QPoint(box.left() + run.Left, y), QPoint(box.left() + run.Right, y));
        // A row with the same left and right as the last rectangle extends it downward; for
        // example, if the middle six rows of a 10-row box span its full width, those six become
        // one rectangle.
        if (!rects.empty() && rects.back().left() == row.left() &&
            rects.back().right() == row.right())
            rects.back().setBottom(y);
        else
            rects.push_back(row);
        ++y;
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return Region(region);
}

} // namespace

Region Region::Rect(int left, int top, int right, int bottom) {
    return Region(QRegion(BoxOf(left, top, right, bottom)));
}

Region Region::Ellipse(int left, int top, int right, int bottom) {
    const QRect box = BoxOf(left, top, right, bottom);
    return FromRows(box, box.width(), box.height());
}

Region Region::RoundRect(int left, int top, int right, int bottom, int cornerWidth,
                         int cornerHeight) {
    return FromRows(BoxOf(left, top, right, bottom), cornerWidth, cornerHeight);
}

Region Region::Polygon(const QPolygon& points) {
    return Region(QRegion(points, Qt::WindingFill));
}
