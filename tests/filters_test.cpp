/*
 * Tests the two 3 x 3 filters run through Apply. TNoAcute weights the neighbourhood 1 2 1, 2 4 2,
 * 1 2 1 and divides by 16. TAcute takes five times the centre less its four edge neighbours,
 * clamped to 0 to 255. Each channel is filtered on its own, and the results checked here are
 * 24-bit. Border pixels keep the source as converted to 24-bit.
 */
#include "TestSupport.h"

#include "imaging/Filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Builds a picture in which every byte of all three channels equals value.
Picture Uniform(int w, int h, uchar value) {
    Picture p(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        std::fill_n(p.ScanLine(y), 3 * w, value);
    return p;
}

} // namespace

// One pixel of a 7 x 7 picture differs in its blue byte only; the expected
// values are those of the pixel, an edge neighbour and a corner neighbour.
TEST(Filters, SinglePixelResponses) {
    struct Case {
        bool sharpen;
        uchar background, centre;
        int expectedCentre, expectedEdge, expectedCorner;
    };
    // The third case worked through: the centre is 5 * 90 - 4 * 100 = 50, and an edge pixel is 5 *
    // 100 - 90 - 3 * 100 = 110. The sharpen kernel has no corner weights, so a corner stays at
    // 100.
    const std::vector<Case> cases = {
        {true, 0, 255, 255, 0, 0},      // 1275 clamped; -255 clamped
        {true, 60, 255, 255, 0, 60},    // 1035 clamped; 300 - 255 - 180 = -135 clamped
        {true, 100, 90, 50, 110, 100},  // 450 - 400; 500 - 90 - 300
        {false, 0, 100, 25, 12, 6},     // 400/16; 200/16 and 100/16 truncated
        {false, 200, 0, 150, 175, 187}, // 2400/16; 2800/16; 3000/16 truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.sharpen ? "sharpen " : "smooth ") << int(c.background)
                                        << "/" << int(c.centre));
        Picture source = Uniform(7, 7, c.background);
        // Byte 9 of row 3 is the blue byte of pixel (3, 3), which PixelBytes reports as index 0.
        source.ScanLine(3)[3 * 3] = c.centre;
        const Picture result = c.sharpen ? Apply<TAcute>(source) : Apply<TNoAcute>(source);
        ASSERT_EQ(result.PixelFormat(), pf24bit);
        EXPECT_EQ(PixelBytes(result, 3, 3)[0], c.expectedCentre);
        for (QPoint edge : {QPoint(2, 3), QPoint(4, 3), QPoint(3, 2), QPoint(3, 4)})
            EXPECT_EQ(PixelBytes(result, edge.x(), edge.y())[0], c.expectedEdge);
        for (QPoint corner : {QPoint(2, 2), QPoint(4, 2), QPoint(2, 4), QPoint(4, 4)})
            EXPECT_EQ(PixelBytes(result, corner.x(), corner.y())[0], c.expectedCorner);
        // Pixel (1, 3) is two columns from the changed pixel, outside any 3 x 3 neighbourhood that
        // contains it.
        EXPECT_EQ(PixelBytes(result, 1, 3)[0], c.background) << "beyond the kernel's reach";
        // Green and red saw a uniform picture.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(PixelBytes(result, x, y)[1], c.background);
                EXPECT_EQ(PixelBytes(result, x, y)[2], c.background);
            }
    }
}

// Every inner byte against the kernels written out, on noise, at widths
// around the lengths the rows are worked in.
TEST(Filters, EveryInnerByteIsItsKernelsSum) {
    std::mt19937 random(5);
    for (int width : {3, 4, 511, 512, 513, 1025, 1100}) {
        SCOPED_TRACE(width);
        Picture source(width, 4, pf24bit);
        for (int y = 0; y < 4; ++y)
            for (int i = 0; i < 3 * width; ++i)
                source.ScanLine(y)[i] = static_cast<uchar>(random());
        const Picture smooth = Apply<TNoAcute>(source);
        const Picture sharp = Apply<TAcute>(source);
        const auto at = [&](int y, int i) { return int(source.ScanLine(y)[i]); };
        // Only rows 1 and 2, and pixels 1 to width - 2, have full neighbourhoods. The index i
        // counts bytes, so i - 3 and i + 3 are the same channel in the pixels on either side.
        for (int y = 1; y < 3; ++y)
            for (int i = 3; i < 3 * (width - 1); ++i) {
                // Integer division truncates, matching the truncated smooth values in the
                // single-pixel cases.
                const int blurred = (at(y - 1, i - 3) + 2 * at(y - 1, i) + at(y - 1, i + 3) + 2 * at(y, i - 3) +
                                     4 * at(y, i) + 2 * at(y, i + 3) + at(y + 1, i - 3) + 2 * at(y + 1, i) +
                                     at(y + 1, i + 3)) / 16;
                const int sharpened =
                    std::clamp(5 * at(y, i) - at(y - 1, i) - at(y + 1, i) - at(y, i - 3) - at(y, i + 3), 0, 255);
                ASSERT_EQ(smooth.ScanLine(y)[i], blurred) << y << " " << i;
                ASSERT_EQ(sharp.ScanLine(y)[i], sharpened) << y << " " << i;
            }
    }
}

// The smooth weights sum to 16 and the sharpen weights to 1, so a flat picture maps to itself at
// 0, at 255 and between.
TEST(Filters, UniformPictureIsUnchanged) {
    for (uchar value : {0, 77, 255}) {
        const Picture source = Uniform(6, 5, value);
        EXPECT_EQ(Apply<TAcute>(source).Image(), source.Image());
        EXPECT_EQ(Apply<TNoAcute>(source).Image(), source.Image());
    }
}

TEST(Filters, BorderKeepsTheConvertedPixels) {
    // An 8-bit source checks that the filters convert to 24-bit before they work.
    const Picture source = InFormat(RandomPicture(9, 6, 1), pf8bit);
    const Picture converted = InFormat(source, pf24bit);
    for (const Picture& result : {Apply<TAcute>(source), Apply<TNoAcute>(source)}) {
        ASSERT_EQ(result.PixelFormat(), pf24bit);
        ASSERT_EQ(result.Width(), 9);
        ASSERT_EQ(result.Height(), 6);
        int changedInside = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool border = x == 0 || y == 0 || x == 8 || y == 5;
                if (border)
                    EXPECT_EQ(PixelBytes(result, x, y), PixelBytes(converted, x, y)) << x << "," << y;
                else
                    changedInside += PixelBytes(result, x, y) != PixelBytes(converted, x, y);
            }
        // Catches a filter that only copies the conversion: on random data, some inner pixel must
        // change.
        EXPECT_GT(changedInside, 0);
    }
}

TEST(Filters, NarrowPicturesOnlyConvert) {
    // Each size has a side below 3, so no pixel has a full neighbourhood and the result must equal
    // the plain 24-bit conversion.
    for (QSize size : {QSize(1, 1), QSize(1, 5), QSize(2, 5), QSize(5, 1), QSize(5, 2), QSize(2, 2)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const Picture source = InFormat(RandomPicture(size.width(), size.height(), 2), pf8bit);
        const Picture converted = InFormat(source, pf24bit);
        EXPECT_EQ(Apply<TAcute>(source).Image(), converted.Image());
        EXPECT_EQ(Apply<TNoAcute>(source).Image(), converted.Image());
    }
}
