/*
 * Tests the tint routines: ClampByte keeps a value within 0–255, and TintLookup builds a table of
 * each byte value plus each channel's offset. TintPicture and TintRegion add three offsets to a
 * picture's pixels and turn palette pictures into 24-bit ones. OnePixel builds one 24-bit pixel
 * from its blue, green and red bytes, so results read back through PixelBytes in the same order.
 */
#include "TestSupport.h"

#include "core/Region.h"
#include "core/Tint.h"

#include <gtest/gtest.h>

namespace {
Picture OnePixel(int b, int g, int r) {
    Picture p(1, 1, pf24bit);
    p.ScanLine(0)[0] = static_cast<uchar>(b);
    p.ScanLine(0)[1] = static_cast<uchar>(g);
    p.ScanLine(0)[2] = static_cast<uchar>(r);
    return p;
}
} // namespace

TEST(Tint, ClampAndTable) {
    EXPECT_EQ(ClampByte(300), 255);
    EXPECT_EQ(ClampByte(-1), 0);
    EXPECT_EQ(ClampByte(77), 77);
    // table[v][i] is v plus the i-th offset, clamped: 200 + 100 gives 255, 30 − 50 gives 0, and 30
    // + 0 stays 30.
    const TTintTable table = TintLookup(100, -50, 0);
    EXPECT_EQ(table[200][0], 255);
    EXPECT_EQ(table[30][1], 0);
    EXPECT_EQ(table[30][2], 30);
}

TEST(Tint, ExamplesActOnBlueGreenRedBytes) {
    struct Case {
        int r, g, b;           // offsets in triple order
        std::array<int, 3> in; // bytes blue, green, red
        std::array<int, 3> out;
    };
    // The first offset lands on the first (blue) byte: 100 + 50 = 150 and 100 − 50 = 50; in the
    // second case 230 + 50 clamps to 255 and 40 − 50 clamps to 0.
    for (const Case& c : {Case{50, 0, -50, {100, 100, 100}, {150, 100, 50}},
                          Case{50, 0, -50, {230, 10, 40}, {255, 10, 0}},
                          Case{255, 255, 255, {0, 17, 200}, {255, 255, 255}},
                          Case{-255, -255, -255, {255, 17, 200}, {0, 0, 0}},
                          Case{0, 0, 0, {1, 2, 3}, {1, 2, 3}}}) {
        Picture p = OnePixel(c.in[0], c.in[1], c.in[2]);
        TintPicture(p, c.r, c.g, c.b);
        EXPECT_EQ(PixelBytes(p, 0, 0), c.out);
    }
}

TEST(Tint, PalettePicturesComeBackAs24Bit) {
    Picture p(3, 2, pf8bit);
    TintPicture(p, 0, 0, 0);
    EXPECT_EQ(p.PixelFormat(), pf24bit);
    // A new palette picture reads white, and zero offsets keep it white through the conversion.
    EXPECT_EQ(PixelBytes(p, 2, 1), (std::array<int, 3>{255, 255, 255}));
}

TEST(Tint, RegionTintStaysInsideRegionAndPicture) {
    Picture p(10, 10, pf8bit);
    // A region reaching beyond the right and bottom edges.
    TintRegion(p, Region::Rect(6, 6, 20, 20), -255, 0, 0);
    EXPECT_EQ(p.PixelFormat(), pf24bit);
    // −255 on the first byte gives {0, 255, 255}; (9, 9) is the last pixel inside the picture, and
    // (5, 6) lies left of the region.
    EXPECT_EQ(PixelBytes(p, 6, 6), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(PixelBytes(p, 9, 9), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(PixelBytes(p, 5, 6), (std::array<int, 3>{255, 255, 255}));

    Picture q(10, 10, pf24bit);
    // An empty region changes nothing.
    TintRegion(q, Region(), -255, -255, -255);
    EXPECT_EQ(PixelBytes(q, 5, 5), (std::array<int, 3>{255, 255, 255}));

    // Overlapping regions tint their overlap twice.
    TintRegion(q, Region::Rect(0, 0, 6, 6), -100, 0, 0);
    TintRegion(q, Region::Ellipse(2, 2, 9, 9), -100, 0, 0);
    // (4, 4) lies in both shapes, giving 255 − 100 − 100 = 55; (1, 1) is only in the rectangle and
    // (6, 6) only in the ellipse, so each is 155.
    EXPECT_EQ(PixelBytes(q, 4, 4)[0], 55);
    EXPECT_EQ(PixelBytes(q, 1, 1)[0], 155);
    EXPECT_EQ(PixelBytes(q, 6, 6)[0], 155);
    EXPECT_EQ(PixelBytes(q, 9, 9)[0], 255) << "the far edge is outside";
}
