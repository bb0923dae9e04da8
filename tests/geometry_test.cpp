#include "core/Geometry.h"

#include <QPolygon>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct NearCase {
    QPoint a, b, p;
    bool hit;
};
} // namespace

TEST(Geometry, PointNearSegmentUsesAVerticalBandInsideTheBox) {
    const std::vector<NearCase> cases = {
        // near-vertical: the band is measured from the larger x
        {{100, 50}, {104, 150}, {108, 100}, true},
        {{100, 50}, {104, 150}, {98, 100}, false},
        {{100, 50}, {104, 150}, {102, 151}, false},
        // general case: y0 = 5 at x = 50
        {{0, 0}, {100, 10}, {50, 10}, true},
        {{0, 0}, {100, 10}, {50, 11}, false},
        {{0, 0}, {100, 10}, {105, 10}, false},
        // a degenerate segment
        {{40, 40}, {40, 40}, {44, 40}, true},
        {{40, 40}, {40, 40}, {40, 41}, false},
        // steep lines: the band is narrow across the line
        {{0, 0}, {10, 100}, {5, 50}, true},
        {{0, 0}, {10, 100}, {8, 50}, false},
    };
    for (const NearCase& c : cases)
        EXPECT_EQ(PointNearSegment(c.a, c.b, c.p), c.hit)
            << c.a.x() << "," << c.a.y() << " " << c.b.x() << "," << c.b.y() << " P " << c.p.x()
            << "," << c.p.y();
}

TEST(Geometry, PointSegmentDistanceCases) {
    const QPoint a(0, 0), b(10, 0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance(a, b, QPoint(20, 0)), 10.0);
    EXPECT_NEAR(PointSegmentDistance(a, b, QPoint(5, 4)), 4.0, 1e-9);
    EXPECT_DOUBLE_EQ(PointSegmentDistance(a, b, QPoint(10, 4)), 4.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance(a, b, QPoint(-3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance(a, a, QPoint(3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(PointDistance(QPoint(0, 0), QPoint(3, 4)), 5.0);
}

TEST(Geometry, PolylineHitShrinksItsTolerance) {
    const QPolygon line({QPoint(0, 0), QPoint(100, 0)});
    struct Case {
        QPolygon vertices;
        QPoint p;
        bool hit;
        int index;
    };
    const std::vector<Case> cases = {
        {QPolygon({QPoint(5, 5)}), QPoint(5, 5), false, -1},
        {line, QPoint(50, 2), true, -1},
        {line, QPoint(50, 4), false, -1},
        {line, QPoint(2, 1), true, 0},
        {QPolygon({QPoint(0, 0), QPoint(100, 0), QPoint(100, 100)}), QPoint(97, 2), true, 1},
    };
    for (const Case& c : cases) {
        double tolerance = 3.0;
        int index = 99;
        EXPECT_EQ(PolylineHit(c.vertices, c.p, tolerance, index), c.hit) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(index, c.index) << c.p.x() << "," << c.p.y();
    }
    double tolerance = 3.0;
    int index = 0;
    PolylineHit(QPolygon({QPoint(0, 0), QPoint(100, 0), QPoint(100, 100)}), QPoint(97, 2), tolerance,
                index);
    EXPECT_NEAR(tolerance, 2.0, 1e-9) << "the second segment, 3 away, no longer counts";
}

TEST(Geometry, PolygonAreaByTriangleFan) {
    EXPECT_NEAR(PolygonArea(QPolygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}})), 100.0, 1e-9);
    EXPECT_NEAR(PolygonArea(QPolygon({{0, 0}, {30, 0}, {0, 40}})), 600.0, 1e-9);
    EXPECT_EQ(PolygonArea(QPolygon({{0, 0}, {30, 0}})), 0.0);
    // A concave outline: the folded-back triangle is subtracted.
    EXPECT_NEAR(PolygonArea(QPolygon({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}})), 75.0, 1e-9);
    // A closing vertex equal to the first adds nothing.
    EXPECT_NEAR(PolygonArea(QPolygon({{0, 0}, {30, 0}, {0, 40}, {0, 0}})), 600.0, 1e-9);
    EXPECT_EQ(TriangleArea(QPointF(1, 1), QPointF(1, 1), QPointF(5, 9)), 0.0);
}

TEST(Geometry, NearlyCollinearTrianglesContributeZeroAndNeverNaN) {
    // Points on one line across a large photograph: rounding may leave a sliver far
    // below a square pixel per million of the sides' product, or push the cosine
    // past 1, but must never stop the sum.
    for (int i = 1; i < 4000; ++i) {
        const QPointF q0(7, 3), q1(7 + i, 3 + 3 * i), q2(7 + 2 * i, 3 + 6 * i);
        const double area = TriangleArea(q0, q1, q2);
        ASSERT_FALSE(std::isnan(area)) << i;
        ASSERT_GE(area, 0.0) << i;
        ASSERT_LT(area, 1e-6 * std::hypot(i, 3 * i) * std::hypot(2 * i, 6 * i)) << i;
    }
    const QPolygon flat({{0, 0}, {1000, 3000}, {2000, 6000}, {3000, 9000}});
    EXPECT_LT(PolygonArea(flat), 2.0);
}

TEST(Geometry, EllipsePerimeterByRamanujan) {
    EXPECT_DOUBLE_EQ(EllipsePerimeter(50, 50), 100 * M_PI) << "a circle exactly";
    EXPECT_NEAR(EllipsePerimeter(48, 24), 232.5228, 1e-4) << "by hand";
    EXPECT_NEAR(EllipsePerimeter(100, 0), 400, 400 * 0.0005) << "flat: twice the diameter";
    EXPECT_EQ(EllipsePerimeter(0, 0), 0.0);
}

// A caliper laid round a rectangle reads its sides at the narrowest and its
// diagonal at the widest, however the rectangle is turned and wherever its
// outline starts.
TEST(Geometry, CaliperWidthsOfRotatedRectanglesAreTheirSideAndDiagonal) {
    struct Size {
        double length, width;
    };
    for (const Size size : {Size{812, 605}, Size{300, 300}, Size{1000, 3}, Size{40.5, 12.25}})
        for (const double degrees : {0.0, 7.0, 30.0, 45.0, 89.0, 90.0, 133.0, 180.0, 271.5}) {
            SCOPED_TRACE(testing::Message() << size.length << " x " << size.width << " at " << degrees);
            const double turn = degrees * M_PI / 180;
            const QPointF centre(3000, 2000);
            const QPointF along(std::cos(turn) * size.length / 2, std::sin(turn) * size.length / 2);
            const QPointF across(-std::sin(turn) * size.width / 2, std::cos(turn) * size.width / 2);
            QPolygonF corners{centre - along - across, centre + along - across, centre + along + across,
                              centre - along + across};
            for (int start = 0; start < 4; ++start) {
                const TCaliperWidths widths = CaliperWidths(corners);
                EXPECT_NEAR(widths.Smallest, size.width, 1e-6);
                EXPECT_NEAR(widths.Largest, std::hypot(size.length, size.width), 1e-6);
                corners.append(corners.takeFirst());
            }
            // Clockwise, with a dent and points on the sides: the hull is the same.
            QPolygonF outline(corners.rbegin(), corners.rend());
            outline.insert(1, (outline[0] + outline[1]) / 2);
            outline.insert(1, centre);
            const TCaliperWidths dented = CaliperWidths(outline);
            EXPECT_NEAR(dented.Smallest, size.width, 1e-6);
            EXPECT_NEAR(dented.Largest, std::hypot(size.length, size.width), 1e-6);
        }
}

TEST(Geometry, CaliperWidthsOfFewAndFlatPoints) {
    struct Case {
        QPolygonF points;
        double largest, smallest;
    };
    for (const Case& c : {Case{{}, 0, 0}, Case{{{5, 5}}, 0, 0}, Case{{{0, 0}, {3, 4}}, 5, 0},
                          Case{{{0, 0}, {30, 40}, {15, 20}, {0, 0}}, 50, 0},
                          // An equilateral triangle: its height across, a side along.
                          Case{{{0, 0}, {100, 0}, {50, 50 * std::sqrt(3.0)}}, 100, 50 * std::sqrt(3.0)}}) {
        const TCaliperWidths widths = CaliperWidths(c.points);
        EXPECT_NEAR(widths.Largest, c.largest, 1e-9) << c.points.size();
        EXPECT_NEAR(widths.Smallest, c.smallest, 1e-9) << c.points.size();
    }
}

TEST(Geometry, PolylineLengthIsTheSumOfItsSegments) {
    EXPECT_EQ(PolylineLength({}), 0.0);
    EXPECT_EQ(PolylineLength({{4, 4}}), 0.0);
    EXPECT_DOUBLE_EQ(PolylineLength({{0, 0}, {3, 4}, {3, 10}, {0, 6}}), 5 + 6 + 5);
}
