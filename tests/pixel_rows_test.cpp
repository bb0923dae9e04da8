#include "core/PixelRows.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

// Rows of every length up to several vector widths and a long one, starting
// at each byte offset: every pixel converted, nothing written past the row.
TEST(PixelRows, Bgr24ToRgb32ConvertsEveryPixelOfAnyRow) {
    for (int count : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 23, 24, 25, 31, 33, 1699, 1700}) {
        for (int skew = 0; skew < 3; ++skew) {
            std::vector<uchar> in(static_cast<size_t>(skew + count * 3));
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = static_cast<uchar>(i * 37 + 11);
            std::vector<quint32> out(static_cast<size_t>(count) + 1, 0x12345678u);
            Bgr24ToRgb32(in.data() + skew, out.data(), count);
            for (int i = 0; i < count; ++i) {
                const uchar* p = in.data() + skew + 3 * i;
                ASSERT_EQ(out[i], 0xFF000000u | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0])
                    << "count " << count << " pixel " << i;
            }
            EXPECT_EQ(out.back(), 0x12345678u) << "count " << count;
        }
    }
}

// The columns of enlargements by whole and broken factors, starting at the
// first column or further in, up to the last pixel available.
TEST(PixelRows, RepeatPixelsPicksEachColumnOfAnEnlargement) {
    for (double zoom : {1.0, 1.01, 1.5, 2.0, 2.7, 3.0, 8.0, 13.3}) {
        for (int count : {0, 1, 7, 8, 9, 17, 100, 1700}) {
            for (int skip : {0, 1, 5}) {
                std::vector<int> index(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i)
                    index[i] = static_cast<int>(std::floor((i + skip) / zoom)) - static_cast<int>(skip / zoom);
                const int available = count ? index.back() + 1 : 0;
                std::vector<quint32> pixels(static_cast<size_t>(available));
                for (int i = 0; i < available; ++i)
                    pixels[i] = 0xFF000000u | static_cast<quint32>(i * 2654435761u >> 8);
                std::vector<quint32> out(static_cast<size_t>(count) + 1, 0x12345678u);
                RepeatPixels(pixels.data(), available, index.data(), out.data(), count);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(out[i], pixels[index[i]]) << "zoom " << zoom << " count " << count << " pixel " << i;
                EXPECT_EQ(out.back(), 0x12345678u);
            }
        }
    }
}
