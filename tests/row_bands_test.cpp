/*
 * Checks that image operations split into bands of rows over several threads give the same bytes
 * as a single thread. Each run is made while a RowBanding object is alive, with a thread count as
 * its first argument; the single-thread reference is made in its own block, so that object is gone
 * before the split one is made. ForEachRowBand hands the worker half-open row ranges, and the last
 * tests count the visits to each row and check that a throw inside a band reaches the caller.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Tint.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace {

// Size, format, palette and every byte of every row's pixels.
void ExpectSamePicture(const Picture& expected, const Picture& actual, const std::string& what) {
    ASSERT_EQ(expected.PixelFormat(), actual.PixelFormat()) << what;
    ASSERT_EQ(expected.Image().size(), actual.Image().size()) << what;
    ASSERT_EQ(expected.Image().colorTable(), actual.Image().colorTable()) << what;
    // Compares only the pixel bytes of a row, rounded up to a whole byte: 13 pixels at 1 bit give
    // 2 bytes. Any padding at the end of a row is never compared.
    const qsizetype bytes = (qsizetype(expected.Width()) * expected.Image().depth() + 7) / 8;
    for (int y = 0; y < expected.Height(); ++y)
        ASSERT_EQ(0, std::memcmp(expected.ScanLine(y), actual.ScanLine(y), static_cast<size_t>(bytes)))
            << what << ", row " << y;
}

struct Step {
    const char* name;
    std::function<Picture(const Picture&)> run;
};

// Takes the picture by value and tints that copy, so the source is left as it was.
Picture Tinted(Picture picture) {
    TintPicture(picture, 70, -40, 300);
    return picture;
}

// The order matters: the next test picks the two mirrors and the inversion by their index.
const std::vector<Step> Steps = {
    {"rotate clockwise", Apply<TRotate>},
    {"rotate counter-clockwise", Apply<TRotate270>},
    {"mirror top to bottom", Apply<TImageFlipH>},
    {"mirror left to right", Apply<TImageFlipV>},
    {"invert", Apply<TInvertRect>},
    {"sharpen", Apply<TAcute>},
    {"smooth", Apply<TNoAcute>},
    {"whole-picture tint", Tinted},
    {"24 to 32 bits", [](const Picture& p) { return InFormat(p, pf32bit); }},
    {"32 to 24 bits", [](const Picture& p) { return InFormat(InFormat(p, pf32bit), pf24bit); }},
};

// One row, one column, odd sides, and a photograph's proportions.
const std::vector<QSize> Sizes = {{1, 1},   {1, 9},    {9, 1},     {2, 2},     {7, 5},
                                  {33, 17}, {257, 3},  {3, 257},   {1001, 401}};

} // namespace

// Whatever the split, down to a band per row, each operation gives the bytes
// it gives on one thread.
TEST(RowBands, EveryOperationGivesOneThreadsBytesOnAnySplit) {
    for (const QSize& size : Sizes) {
        // The third argument differs from one size to the next, so each size gets a different
        // picture.
        const Picture source = RandomPicture(size.width(), size.height(), size.width() * 31 + size.height());
        for (const Step& step : Steps) {
            Picture alone;
            {
                const RowBanding oneThread(1, 0);
                alone = step.run(source);
            }
            // 2, 3 and 8 threads give uneven splits at most of the sizes.
            for (const int threads : {2, 3, 8}) {
                const RowBanding split(threads, 0);
                ExpectSamePicture(alone, step.run(source),
                                  std::string(step.name) + " of " + std::to_string(size.width()) + " x " +
                                      std::to_string(size.height()) + " on " + std::to_string(threads) + " threads");
            }
        }
    }
}

// The mirrors and the inversion keep the pixel format, and with it another
// row layout: 1 bit packed, palette indices, 16 and 32 bits.
TEST(RowBands, MirrorsAndInversionGiveOneThreadsBytesInEveryFormat) {
    // The two mirrors and the inversion, by their place in Steps.
    const std::vector<Step> kept = {Steps[2], Steps[3], Steps[4]};
    for (const TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf32bit}) {
        for (const QSize& size : {QSize(1, 1), QSize(13, 1), QSize(1, 13), QSize(77, 39)}) {
            const Picture source = InFormat(RandomPicture(size.width(), size.height(), 5), format);
            for (const Step& step : kept) {
                Picture alone;
                {
                    const RowBanding oneThread(1, 0);
                    alone = step.run(source);
                }
                const RowBanding split(3, 0);
                ExpectSamePicture(alone, step.run(source),
                                  std::string(step.name) + " in format " + std::to_string(format) + ", " +
                                      std::to_string(size.width()) + " x " + std::to_string(size.height()));
            }
        }
    }
}

// A photograph split as the machine splits it, into bands of many rows.
TEST(RowBands, ALargePictureGivesOneThreadsBytes) {
    const Picture source = RandomPicture(3001, 2001, 3);
    for (const Step& step : Steps) {
        Picture alone;
        {
            const RowBanding oneThread(1, 0);
            alone = step.run(source);
        }
        // The second argument is 256 shifted left by 10, which is 262144, so a large picture
        // splits into bands of many rows.
        const RowBanding machine(2, qsizetype(256) << 10);
        ExpectSamePicture(alone, step.run(source), step.name);
    }
}

// Every row is visited exactly once for each count of rows and threads, including more threads
// than rows.
TEST(RowBands, EveryRowIsWorkedOnOnce) {
    for (const int rows : {1, 2, 3, 7, 64, 1000})
        for (const int threads : {1, 2, 5, 16}) {
            const RowBanding split(threads, 0);
            // Atomic counters, since bands may run at the same time on different threads.
            std::vector<std::atomic<int>> visits(static_cast<size_t>(rows));
            ForEachRowBand(rows, 10, [&](int first, int end) {
                for (int y = first; y < end; ++y)
                    ++visits[static_cast<size_t>(y)];
            });
            for (int y = 0; y < rows; ++y)
                ASSERT_EQ(visits[static_cast<size_t>(y)], 1) << rows << " rows on " << threads << " threads, row " << y;
        }
}

// A failing band does not end the program from a helper thread: the failure
// comes to the caller, after the other bands have stopped.
TEST(RowBands, AFailingBandIsRaisedToTheCaller) {
    // Eight rows on four threads; only the band that holds row 5 throws.
    const RowBanding split(4, 0);
    std::atomic<int> finished{0};
    EXPECT_THROW(ForEachRowBand(8, 10,
                                [&](int first, int end) {
                                    if (first <= 5 && 5 < end)
                                        throw EOutOfResources();
                                    ++finished;
                                }),
                 EOutOfResources);
    // Three bands finished, so the others ran to their end before the exception reached the
    // caller.
    EXPECT_EQ(finished, 3);
}
