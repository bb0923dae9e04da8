/*
 * Hit testing and measuring on display points and picture coordinates. It covers segment and
 * polyline picking with a 5-pixel band or a tolerance, distances, and triangle-fan polygon areas.
 * It also gives an ellipse perimeter, a monotone-chain convex hull, and caliper widths found by
 * rotating over that hull.
 */
#include "core/Geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

bool PointNearSegment(const QPoint& a, const QPoint& b, const QPoint& p) {
    const int maxX = std::max(a.x(), b.x());
    const int minX = std::min(a.x(), b.x());
    const int maxY = std::max(a.y(), b.y());
    const int minY = std::min(a.y(), b.y());
    // A segment spanning at most 5 pixels in x counts as vertical. This also keeps the slope below
    // from dividing by zero or by a tiny width.
    if (maxX - minX <= 5)
        return std::abs(p.x() - maxX) <= 5 && minY <= p.y() && p.y() <= maxY;
    if (maxY - minY <= 5)
        return std::abs(p.y() - maxY) <= 5 && minX <= p.x() && p.x() <= maxX;
    const double k = static_cast<double>(b.y() - a.y()) / (b.x() - a.x());
    const double c = a.y() - k * a.x();
    // This is the line's y at the point's x. For a=(0,0), b=(10,10) and p=(4,8), y0 is 4, and 8
    // lies within 4±5 and inside the box, so it is a hit.
    const double y0 = std::nearbyint(k * p.x() + c); // halves to even
    return y0 - 5 <= p.y() && p.y() <= y0 + 5 && minX <= p.x() && p.x() <= maxX && minY <= p.y() &&
           p.y() <= maxY;
}

double PointDistance(const QPoint& p1, const QPoint& p2) {
    // The differences are scaled down before squaring and scaled back after the root, so (0,0) to
    // (3,4) still gives 5.
    const double dx = static_cast<double>(p1.x() - p2.x()) / 5000000;
    const double dy = static_cast<double>(p1.y() - p2.y()) / 5000000;
    return std::sqrt(dx * dx + dy * dy) * 5000000;
}

double PointSegmentDistance(const QPoint& a, const QPoint& b, const QPoint& p) {
    const double ab = PointDistance(a, b);
    const double pb = PointDistance(p, b);
    const double pa = PointDistance(p, a);
    const double hypB = std::sqrt(pb * pb + ab * ab);
    const double hypA = std::sqrt(pa * pa + ab * ab);
    // When pa² exceeds pb² + ab², the angle at b is obtuse and b is the nearest point. The next
    // test mirrors this for a, and the trunc checks treat an angle that is nearly right the same
    // way.
    if (hypB < pa)
        return pb;
    if (hypA < pb)
        return pa;
    if (std::trunc(pa) == std::trunc(hypB))
        return pb;
    if (std::trunc(pb) == std::trunc(hypA))
        return pa;
    if (ab < 0.0001)
        return pb <= pa ? pb : pa;
    // Heron's area of the triangle p, a, b, doubled and divided by the base ab. For a=(0,0),
    // b=(10,0), p=(5,3): s≈10.83, the area is 15 and the result is 3.
    const double s = (pa + pb + ab) / 2;
    return 2 * std::sqrt(std::fabs(s * (s - pa) * (s - pb) * (s - ab))) / ab;
}

bool PolylineHit(const QPolygon& vertices, const QPoint& p, double& tolerance, int& index) {
    index = -1;
    bool result = false;
    const int n = vertices.size();
    if (n <= 1)
        return false;
    int maxX = 0, maxY = 0, minX = INT_MAX, minY = INT_MAX;
    for (const QPoint& v : vertices) {
        maxX = std::max(maxX, v.x());
        maxY = std::max(maxY, v.y());
        minX = std::min(minX, v.x());
        minY = std::min(minY, v.y());
    }
    // Anything outside the vertices' bounding box widened by the tolerance is rejected before any
    // segment is measured.
    if (p.x() > maxX + tolerance || p.x() < minX - tolerance || p.y() > maxY + tolerance ||
        p.y() < minY - tolerance)
        return false;
    for (int j = 0; j + 1 < n; ++j) {
        const double d = PointSegmentDistance(vertices[j], vertices[j + 1], p);
        if (d > tolerance)
            continue;
        result = true;
        // The tolerance shrinks to each hit's distance, so a later segment counts only when it is
        // at least as close. When the two ends are equally far, index is left as it was.
        tolerance = d;
        const double da = PointDistance(vertices[j], p);
        const double db = PointDistance(vertices[j + 1], p);
        if (da < db && da <= 5)
            index = j;
        else if (db < da && db <= 5)
            index = j + 1;
    }
    return result;
}

double TriangleArea(const QPointF& q0, const QPointF& q1, const QPointF& q2) {
    const double g = std::hypot(q1.x() - q0.x(), q1.y() - q0.y());
    const double h = std::hypot(q2.x() - q0.x(), q2.y() - q0.y());
    const double l = std::hypot(q2.x() - q1.x(), q2.y() - q1.y());
    if (g == 0 || h == 0)
        return 0;
    // Law of cosines at q0. For (0,0), (4,0), (0,3): cosA is 0 and the area is ½·4·3 = 6.
    const double cosA = (g * g + h * h - l * l) / 2 / g / h;
    // Rounding can push a nearly flat triangle's cosine past 1: its area is 0.
    const double sine2 = 1 - cosA * cosA;
    if (!(sine2 > 0))
        return 0;
    return std::sqrt(sine2) * g * h / 2;
}

double TriangleSign(const QPointF& q0, const QPointF& q1, const QPointF& q2) {
    const double v = (q1.x() - q0.x()) * (q2.y() - q0.y()) - (q2.x() - q0.x()) * (q1.y() - q0.y());
    // A zero cross product, meaning collinear points, gives +1 like a negative one.
    return v > 0 ? -1.0 : 1.0;
}

double PolygonArea(const QPolygon& vertices) { return PolygonArea(QPolygonF(vertices)); }

double PolygonArea(const QPolygonF& vertices) {
    double sum = 0;
    // Fan from vertex 0. For (0,0), (2,0), (2,2), (0,2), two triangles of area 2 each carry sign
    // −1, and the absolute value gives 4. Fewer than three vertices give 0.
    for (qsizetype k = 1; k + 1 < vertices.size(); ++k)
        sum += TriangleSign(vertices[0], vertices[k], vertices[k + 1]) *
               TriangleArea(vertices[0], vertices[k], vertices[k + 1]);
    return std::fabs(sum);
}

double EllipsePerimeter(double a, double b) {
    if (a + b <= 0)
        return 0;
    // For a circle h is 0 and the result is 2π·a.
    const double h = (a - b) * (a - b) / ((a + b) * (a + b));
    return std::numbers::pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
}

namespace {

double Cross(const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

double Distance(const QPointF& a, const QPointF& b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

} // namespace

QPolygonF ConvexHull(const QPolygonF& points) {
    // Andrew's monotone chain.
    std::vector<QPointF> sorted(points.begin(), points.end());
    std::sort(sorted.begin(), sorted.end(), [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    // Repeated points are dropped. With fewer than three distinct points, those points are
    // returned sorted, not as a hull.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.size() < 3)
        return QPolygonF(QList<QPointF>(sorted.begin(), sorted.end()));
    std::vector<QPointF> hull(2 * sorted.size());
    size_t k = 0;
    for (const QPointF& p : sorted) {
        // A cross product ≤ 0 also pops collinear points, so none stay on an edge.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    const size_t lower = k + 1;
    for (size_t i = sorted.size() - 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0)
            --k;
        hull[k++] = sorted[i];
    }
    // The last point written repeats the first, so it is cut off.
    hull.resize(k - 1);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

TCaliperWidths CaliperWidths(const QPolygonF& outline) {
    const QPolygonF hull = ConvexHull(outline);
    const qsizetype n = hull.size();
    if (n < 3)
        return {n == 2 ? Distance(hull[0], hull[1]) : 0.0, 0.0};
    // Rotating calipers: for each hull edge the vertex farthest from it moves
    // only forward, so every antipodal pair is met in one turn.
    TCaliperWidths widths{0, INFINITY};
    qsizetype j = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = hull[i];
        const QPointF& b = hull[(i + 1) % n];
        while (Cross(a, b, hull[(j + 1) % n]) > Cross(a, b, hull[j]))
            j = (j + 1) % n;
        // On a counter-clockwise hull the cross product over the edge length is the farthest
        // vertex's height above that edge. For a square of side 2 this gives 2 smallest and about
        // 2.83 largest.
        widths.Smallest = std::min(widths.Smallest, Cross(a, b, hull[j]) / Distance(a, b));
        widths.Largest = std::max({widths.Largest, Distance(a, hull[j]), Distance(b, hull[j])});
    }
    return widths;
}

double PolylineLength(const QPolygonF& points) {
    double length = 0;
    // Fewer than two points give 0.
    for (qsizetype i = 1; i < points.size(); ++i)
        length += Distance(points[i - 1], points[i]);
    return length;
}
