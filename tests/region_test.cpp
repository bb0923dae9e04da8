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
