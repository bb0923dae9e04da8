#pragma once

#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>

// Picking and measuring on integer display points.

// Within the 5-pixel band of the segment: a vertical band at the point's x,
// inside the segment's bounding box.
bool PointNearSegment(const QPoint& a, const QPoint& b, const QPoint& p);
double PointDistance(const QPoint& p1, const QPoint& p2);
double PointSegmentDistance(const QPoint& a, const QPoint& b, const QPoint& p);
// Tolerance hit test of a polyline. On return tolerance holds the closest
// qualifying segment's distance and index a vertex within 5 pixels, or -1.
bool PolylineHit(const QPolygon& vertices, const QPoint& p, double& tolerance, int& index);
double TriangleArea(const QPointF& q0, const QPointF& q1, const QPointF& q2);
double TriangleSign(const QPointF& q0, const QPointF& q1, const QPointF& q2);
// The area of the vertex sequence by a signed triangle fan.
double PolygonArea(const QPolygon& vertices);
double PolygonArea(const QPolygonF& vertices);
// The perimeter of the ellipse with semi-axes a and b, by Ramanujan's second
// approximation (exact for circles, within 0.04 % for any ellipse).
double EllipsePerimeter(double a, double b);

// The convex hull of the points, counter-clockwise, without repeated or
// collinear points.
QPolygonF ConvexHull(const QPolygonF& points);

// The largest and the smallest distance between two parallel lines that
// touch the outline from either side, over every direction: a caliper's
// readings of the figure.
struct TCaliperWidths {
    double Largest = 0;
    double Smallest = 0;
};
TCaliperWidths CaliperWidths(const QPolygonF& outline);
// The length of the open polyline through the points.
double PolylineLength(const QPolygonF& points);
