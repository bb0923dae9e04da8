#include "core/Region.h"

#include <gtest/gtest.h>

TEST(Region, RightAndBottomEdgesAreOutside) {
    const Region rect = Region::Rect(2, 3, 8, 9);
    EXPECT_EQ(rect.BoundingBox(), QRect(QPoint(2, 3), QPoint(7, 8)));
    EXPECT_TRUE(rect.Contains(2, 3));
    EXPECT_TRUE(rect.Contains(7, 8));
    EXPECT_FALSE(rect.Contains(8, 8));
    EXPECT_FALSE(rect.Contains(7, 9));

    const Region ellipse = Region::Ellipse(0, 0, 20, 10);
    EXPECT_TRUE(ellipse.Contains(10, 5));
    EXPECT_FALSE(ellipse.Contains(0, 0));
    EXPECT_FALSE(ellipse.Contains(20, 5));

    const Region rounded = Region::RoundRect(0, 0, 40, 40, 20, 20);
    EXPECT_TRUE(rounded.Contains(20, 0));
    EXPECT_FALSE(rounded.Contains(0, 0));
    EXPECT_FALSE(rounded.Contains(40, 20));
}

TEST(Region, PolygonsFillByWinding) {
    // A pentagram: with the winding rule its centre is inside.
    const QPolygon star({{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}});
    const Region region = Region::Polygon(star);
    EXPECT_TRUE(region.Contains(50, 50));
    EXPECT_FALSE(region.Contains(5, 80));
    EXPECT_TRUE(Region::Polygon(QPolygon({{0, 0}, {10, 0}})).IsEmpty());
}

TEST(Region, PolygonsKeepTheBoxRuleOfTheirVertices) {
    // A polygon's region holds the pixels of its vertices' box with the right
    // and bottom edges outside, as a rectangle's does, at every size and in
    // either winding direction.
    for (int w : {1, 2, 3, 7, 20, 101})
        for (int h : {1, 2, 5, 13, 64}) {
            const QPolygon clockwise(
                {{10, 10}, {10 + w, 10}, {10 + w, 10 + h}, {10, 10 + h}, {10, 10}});
            const QPolygon counter(
                {{10, 10}, {10, 10 + h}, {10 + w, 10 + h}, {10 + w, 10}, {10, 10}});
            const QRegion box = Region::Rect(10, 10, 10 + w, 10 + h).Data();
            EXPECT_EQ(Region::Polygon(clockwise).Data(), box) << w << "x" << h;
            EXPECT_EQ(Region::Polygon(counter).Data(), box) << w << "x" << h;
            const QRect triangle =
                Region::Polygon(QPolygon({{10, 10}, {10 + w, 10 + h}, {10, 10 + h}})).BoundingBox();
            EXPECT_TRUE(triangle.isEmpty() || QRect(10, 10, w, h).contains(triangle))
                << w << "x" << h;
        }
}
