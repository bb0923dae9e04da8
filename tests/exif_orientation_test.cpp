/*
 * Tests the orientation transform against the EXIF definitions. Each of the eight orientations
 * turns a random 3 x 2 picture upright, and every result pixel is compared with the stored pixel
 * its definition names; orientations 5 to 8 swap width and height.
 */
#include "TestSupport.h"

#include "imaging/ExifOrientation.h"

#include <gtest/gtest.h>

// Every EXIF orientation turns a 3 x 2 picture upright: the result pixel at
// (x, y) is the stored pixel the orientation's definition names.
TEST(ExifOrientation, EveryOrientationShowsUpright) {
    const Picture stored = RandomPicture(3, 2, 7);
    const int w = 3, h = 2;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        Picture upright;
        upright.SetImage(Upright(stored.Image(), orientation), pf24bit);
        const bool swaps = orientation >= 5;
        ASSERT_EQ(upright.Width(), swaps ? h : w) << orientation;
        for (int y = 0; y < upright.Height(); ++y)
            for (int x = 0; x < upright.Width(); ++x) {
                // Index 0 is filler so the orientation indexes the table directly, and 1 is the
                // identity. For orientation 6 the upright picture is 2 wide, and its pixel (1, 0)
                // comes from stored (y, h - 1 - x) = (0, 0).
                const QPoint source[] = {{x, y},         {x, y},         {w - 1 - x, y},
                                         {w - 1 - x, h - 1 - y}, {x, h - 1 - y}, {y, x},
                                         {y, h - 1 - x}, {w - 1 - y, h - 1 - x}, {w - 1 - y, x}};
                const QPoint s = source[orientation];
                EXPECT_EQ(PixelBytes(upright, x, y), PixelBytes(stored, s.x(), s.y()))
                    << "orientation " << orientation << " at " << x << "," << y;
            }
    }
}
