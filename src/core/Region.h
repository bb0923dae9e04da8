#pragma once

#include <QPolygon>
#include <QRect>
#include <QRegion>

// A set of display pixels with a bounding box; right and bottom edges are outside.
class Region {
public:
    Region() = default;
    explicit Region(QRegion region) : region_(std::move(region)) {}

    // The same pixels as the canvas's figures of the box fill, whichever
    // corner comes first.
    static Region Rect(int left, int top, int right, int bottom);
    static Region Ellipse(int left, int top, int right, int bottom);
    static Region RoundRect(int left, int top, int right, int bottom, int cornerWidth,
                            int cornerHeight);
    // Filled by the winding rule.
    static Region Polygon(const QPolygon& points);

    // From the first pixel to the last, both included, as QRect counts.
    QRect BoundingBox() const { return region_.boundingRect(); }
    bool Contains(int x, int y) const { return region_.contains(QPoint(x, y)); }
    bool IsEmpty() const { return region_.isEmpty(); }
    const QRegion& Data() const { return region_; }

private:
    QRegion region_;
};
