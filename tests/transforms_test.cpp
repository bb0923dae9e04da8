/*
 * Tests the picture transforms: the clockwise and counter-clockwise quarter turns, the top-down
 * and left-right mirrors, the byte-level row mirror `MirrorPixels`, and colour inversion. Each
 * test builds a source picture, runs one operation through `Apply`, and compares the result pixel
 * by pixel with the source pixel that a coordinate mapping names. `Numbered` gives every pixel a
 * distinct colour so a misplaced pixel shows. `VectorTurns` switches the vectorised turn path off
 * for one scope and back on when it ends. The turns must always give a 24-bit result, while the
 * mirrors and inversion must keep the source's format and palette.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "imaging/Transforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

// A 24-bit picture whose pixels all differ: blue = x, green = y, red from both.
Picture Numbered(int w, int h) {
    // The byte casts wrap at 256, so pixels stay distinct only below 256 in each direction; for
    // example pixel (2,1) gets blue 2, green 1 and red 2*7 + 1*3 = 17.
    Picture p(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each pixel is three bytes in blue, green, red order, which matches the
            // `QImage::Format_BGR888` layout the turn tests expect.
            uchar* px = p.ScanLine(y) + 3 * x;
            px[0] = static_cast<uchar>(x);
            px[1] = static_cast<uchar>(y);
            px[2] = static_cast<uchar>(x * 7 + y * 3);
        }
    return p;
}

// Every result pixel has the colour of the source pixel the mapping names.
void ExpectMapping(const Picture& result, const Picture& source,
                   const std::function<QPoint(int x, int y)>& sourceOf) {
    // The loops run over the result's size, so `sourceOf` has to map every result point into the
    // source; an `ASSERT_EQ` failure returns from this helper at the first wrong pixel.
    for (int y = 0; y < result.Height(); ++y)
        for (int x = 0; x < result.Width(); ++x) {
            const QPoint s = sourceOf(x, y);
            // `QImage::pixel` yields the colour, so a palette picture is compared by the colour
            // its index names rather than by the raw index.
            ASSERT_EQ(result.Image().pixel(x, y), source.Image().pixel(s)) << "at " << x << "," << y;
        }
}

// The quarter turns with or without vector registers while it lives.
struct VectorTurns {
    explicit VectorTurns(bool on) { SetVectorTurns(on); }
    // The destructor turns vector turns back on whatever value the constructor set, so later tests
    // run with them on.
    ~VectorTurns() { SetVectorTurns(true); }
};

// The eight formats a picture can be stored in; `pfCustom` is left out because the mirrors refuse
// it.
const std::vector<TPixelFormat> StoredFormats = {pf1bit,  pf4bit,  pf8bit, pf15bit,
                                                 pf16bit, pf24bit, pf32bit, pfDevice};

} // namespace

TEST(Rotation, ThreeByTwoExample) {
    const Picture source = Numbered(3, 2); // rows (a b c) and (d e f)
    const auto at = [&](int x, int y) { return PixelBytes(source, x, y); };
    const auto a = at(0, 0), b = at(1, 0), c = at(2, 0), d = at(0, 1), e = at(1, 1), f = at(2, 1);

    // A clockwise turn takes result (x, y) from source (y, h-1-x); with h = 2, result (0,0) comes
    // from (0,1), which is d, and result (1,0) from (0,0), which is a.
    const Picture cw = Apply<TRotate>(source);
    ASSERT_EQ(cw.Width(), 2);
    ASSERT_EQ(cw.Height(), 3);
    EXPECT_EQ(PixelBytes(cw, 0, 0), d);
    EXPECT_EQ(PixelBytes(cw, 1, 0), a);
    EXPECT_EQ(PixelBytes(cw, 0, 1), e);
    EXPECT_EQ(PixelBytes(cw, 1, 1), b);
    EXPECT_EQ(PixelBytes(cw, 0, 2), f);
    EXPECT_EQ(PixelBytes(cw, 1, 2), c);

    // A counter-clockwise turn takes result (x, y) from source (w-1-y, x); with w = 3, result
    // (0,0) comes from (2,0), which is c, and result (1,0) from (2,1), which is f.
    const Picture ccw = Apply<TRotate270>(source);
    ASSERT_EQ(ccw.Width(), 2);
    ASSERT_EQ(ccw.Height(), 3);
    EXPECT_EQ(PixelBytes(ccw, 0, 0), c);
    EXPECT_EQ(PixelBytes(ccw, 1, 0), f);
    EXPECT_EQ(PixelBytes(ccw, 0, 1), b);
    EXPECT_EQ(PixelBytes(ccw, 1, 1), e);
    EXPECT_EQ(PixelBytes(ccw, 0, 2), a);
    EXPECT_EQ(PixelBytes(ccw, 1, 2), d);
}

// Sizes that cut the work's tiles at odd places.
TEST(Rotation, FollowsTheMappingOverManyTiles) {
    // A 130 x 67 picture matches no block multiple in either direction and is not square, so a
    // swapped width and height would also show.
    const Picture source = RandomPicture(130, 67, 1);
    const int w = source.Width();
    const int h = source.Height();
    const Picture cw = Apply<TRotate>(source);
    ASSERT_EQ(cw.Width(), h);
    ASSERT_EQ(cw.Height(), w);
    ExpectMapping(cw, source, [&](int x, int y) { return QPoint(y, h - 1 - x); });
    const Picture ccw = Apply<TRotate270>(source);
    ExpectMapping(ccw, source, [&](int x, int y) { return QPoint(w - 1 - y, x); });
}

// The turns move 8 x 8 blocks in tiles, and what is left over a pixel at a
// time: every size up to beyond two blocks each way, and sizes that cut the
// tiles at odd places, with the blocks moved through vector registers and
// without.
TEST(Rotation, FollowsTheMappingAtBlockAndTileEdgesBothWays) {
    // Every size from 1 x 1 to 17 x 17 (289 sizes) covers zero, one and two whole 8-pixel blocks,
    // each with any remainder.
    std::vector<QSize> sizes;
    for (int w = 1; w <= 17; ++w)
        for (int h = 1; h <= 17; ++h)
            sizes.emplace_back(w, h);
    for (const QSize size : {QSize(64, 128), QSize(65, 129), QSize(127, 136), QSize(300, 257), QSize(1001, 401)})
        sizes.push_back(size);
    for (const bool vectors : {true, false}) {
        // The guard lives for one pass of the outer loop, so the pass with `vectors` false is the
        // only one that runs the plain path.
        const VectorTurns turns(vectors);
        for (const QSize& size : sizes) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << (vectors ? " in vectors" : ""));
            const Picture source = RandomPicture(size.width(), size.height(), 7);
            const int w = size.width();
            const int h = size.height();
            const Picture cw = Apply<TRotate>(source);
            // Both turns swap width and height, so both results must be h wide and w tall.
            ASSERT_EQ(cw.Image().size(), QSize(h, w));
            ExpectMapping(cw, source, [&](int x, int y) { return QPoint(y, h - 1 - x); });
            const Picture ccw = Apply<TRotate270>(source);
            ASSERT_EQ(ccw.Image().size(), QSize(h, w));
            ExpectMapping(ccw, source, [&](int x, int y) { return QPoint(w - 1 - y, x); });
        }
    }
}

TEST(Rotation, RoundTripsGiveTheSourceBack) {
    const Picture source = RandomPicture(7, 4, 2);
    // A 7 x 4 source swaps its size on each turn, so four clockwise turns, and either turn undone
    // by the other, must give back the exact same image.
    Picture turned = source;
    for (int i = 0; i < 4; ++i)
        turned = Apply<TRotate>(turned);
    EXPECT_EQ(turned.Image(), source.Image());
    EXPECT_EQ(Apply<TRotate270>(Apply<TRotate>(source)).Image(), source.Image());
    EXPECT_EQ(Apply<TRotate>(Apply<TRotate270>(source)).Image(), source.Image());
}

TEST(Rotation, ResultIsTwentyFourBitInEveryFormat) {
    for (TPixelFormat format : StoredFormats) {
        SCOPED_TRACE(format);
        // The numbered 37 x 5 picture is first converted into each stored format, so the colours
        // the mapping compares are the ones that format could hold.
        const Picture source = InFormat(Numbered(37, 5), format);
        const Picture cw = Apply<TRotate>(source);
        EXPECT_EQ(cw.PixelFormat(), pf24bit);
        EXPECT_EQ(cw.Image().format(), QImage::Format_BGR888);
        ExpectMapping(cw, source, [&](int x, int y) { return QPoint(y, source.Height() - 1 - x); });
    }
}

// 37 pixels of 1 bit take 5 bytes of a row, far fewer than 37: a mirror that
// moved W bytes would mix rows.
TEST(Mirror, KeepsFormatAndPaletteAndMirrorsEveryFormat) {
    for (TPixelFormat format : StoredFormats) {
        SCOPED_TRACE(format);
        const Picture source = InFormat(RandomPicture(37, 5, 3), format);
        const int w = source.Width();
        const int h = source.Height();

        // `TImageFlipH` mirrors top to bottom: result row y takes source row h-1-y.
        const Picture topDown = Apply<TImageFlipH>(source);
        EXPECT_EQ(topDown.PixelFormat(), format);
        EXPECT_EQ(topDown.Image().format(), source.Image().format());
        EXPECT_EQ(topDown.Image().colorTable(), source.Image().colorTable());
        ExpectMapping(topDown, source, [&](int x, int y) { return QPoint(x, h - 1 - y); });

        // `TImageFlipV` mirrors left to right: result column x takes source column w-1-x.
        const Picture leftRight = Apply<TImageFlipV>(source);
        EXPECT_EQ(leftRight.PixelFormat(), format);
        EXPECT_EQ(leftRight.Image().format(), source.Image().format());
        EXPECT_EQ(leftRight.Image().colorTable(), source.Image().colorTable());
        ExpectMapping(leftRight, source, [&](int x, int y) { return QPoint(w - 1 - x, y); });
    }
}

TEST(Mirror, SmallRowsAndColumns) {
    struct Case {
        int w, h;
    };
    // The single-row and single-column sizes are the cases where one of the mirrors must leave the
    // picture unchanged.
    for (Case c : {Case{4, 3}, Case{2, 2}, Case{1, 5}, Case{5, 1}, Case{1, 1}, Case{3, 4}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Picture source = Numbered(c.w, c.h);
        const Picture leftRight = Apply<TImageFlipV>(source);
        const Picture topDown = Apply<TImageFlipH>(source);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                EXPECT_EQ(PixelBytes(leftRight, x, y), PixelBytes(source, c.w - 1 - x, y));
                EXPECT_EQ(PixelBytes(topDown, x, y), PixelBytes(source, x, c.h - 1 - y));
            }
        if (c.w == 1) {
            EXPECT_EQ(leftRight.Image(), source.Image());
        }
        if (c.h == 1) {
            EXPECT_EQ(topDown.Image(), source.Image());
        }
    }
}

TEST(Mirror, CustomFormatIsRefusedBeforeAnythingChanges) {
    for (bool topDown : {true, false}) {
        Picture picture(4, 3, pfCustom);
        const QImage before = picture.Image();
        // The operations are built with null arguments and `Paint` is called on the picture
        // directly; the cast gives both branches of the conditional the common `TTransact`
        // reference type.
        TImageFlipH flipH(nullptr, nullptr);
        TImageFlipV flipV(nullptr, nullptr);
        TTransact& operation = topDown ? static_cast<TTransact&>(flipH) : flipV;
        try {
            operation.Paint(picture);
            FAIL() << "no error";
        } catch (const EInvalidPixelFormat& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Bitmap pixelformat is unknown."));
        }
        // After the throw, the format and pixels must match the copy taken before `Paint`.
        EXPECT_EQ(picture.PixelFormat(), pfCustom);
        EXPECT_EQ(picture.Image(), before);
    }
}

TEST(Mirror, BytesPerPixel) {
    const std::vector<std::pair<TPixelFormat, int>> cases = {
        {pf1bit, 1},  {pf4bit, 1},  {pf8bit, 1},  {pf15bit, 2},
        {pf16bit, 2}, {pf24bit, 3}, {pf32bit, 4}, {pfDevice, 4}};
    // Formats below eight bits count as one byte per pixel, and `pfDevice` counts as four.
    for (const auto& [format, bytes] : cases)
        EXPECT_EQ(BytesPerPixel(Picture(2, 2, format)), bytes) << format;
    EXPECT_THROW(BytesPerPixel(Picture(2, 2, pfCustom)), EInvalidPixelFormat);
}

TEST(Mirror, MirrorPixelsMovesWholePixelsAndNothingBeyond) {
    struct Case {
        std::vector<uchar> row;
        int pixelSize;
        std::vector<uchar> expected;
    };
    // Whole pixels of `pixelSize` bytes come out in reverse order while the bytes inside each
    // pixel keep their order; for example {0..5} with pixels of 3 gives {3,4,5,0,1,2}, and a
    // one-pixel row stays the same.
    const std::vector<Case> cases = {
        {{0, 1, 2, 3}, 1, {3, 2, 1, 0}},
        {{0, 1, 2, 3, 4}, 1, {4, 3, 2, 1, 0}},
        {{0, 1, 2, 3, 4, 5}, 3, {3, 4, 5, 0, 1, 2}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, {6, 7, 8, 3, 4, 5, 0, 1, 2}},
        {{0, 1, 2, 3, 4, 5, 6, 7}, 2, {6, 7, 4, 5, 2, 3, 0, 1}},
        {{0, 1, 2, 3, 4, 5, 6, 7}, 4, {4, 5, 6, 7, 0, 1, 2, 3}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, {5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
        {{9}, 1, {9}},
        {{0, 1, 2}, 3, {0, 1, 2}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3, {9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        // Guard bytes after the row: none may change.
        std::vector<uchar> out(c.row.size() + 4, 0xA5);
        // The length passed is the row's byte count, not its pixel count.
        MirrorPixels(c.row.data(), out.data(), static_cast<int>(c.row.size()), c.pixelSize);
        EXPECT_EQ(std::vector<uchar>(out.begin(), out.begin() + qsizetype(c.row.size())), c.expected)
            << "pixel size " << c.pixelSize;
        EXPECT_EQ(std::vector<uchar>(out.end() - 4, out.end()), std::vector<uchar>(4, 0xA5));
    }
}

// 24-bit rows go sixteen pixels at a time, the rest one by one: every
// length round those runs, against the pixels put in reverse one by one.
TEST(Mirror, EveryLengthOfAThreeByteRowComesOutReversed) {
    // A fixed seed makes the row bytes the same on every run.
    std::mt19937 random(3);
    for (int count = 1; count <= 50; ++count) {
        // Counts 1 to 50 span zero to three full runs of sixteen pixels, each followed by every
        // possible remainder from 0 to 15.
        std::vector<uchar> row(3 * size_t(count));
        for (uchar& byte : row)
            byte = static_cast<uchar>(random());
        std::vector<uchar> expected;
        for (int x = count - 1; x >= 0; --x)
            expected.insert(expected.end(), row.begin() + 3 * x, row.begin() + 3 * x + 3);
        // Sixteen guard bytes let a run that wrote past the row's end show up as changed 0xA5
        // bytes.
        std::vector<uchar> out(row.size() + 16, 0xA5);
        MirrorPixels(row.data(), out.data(), 3 * count, 3);
        EXPECT_EQ(std::vector<uchar>(out.begin(), out.begin() + qsizetype(row.size())), expected) << count;
        EXPECT_EQ(std::vector<uchar>(out.end() - 16, out.end()), std::vector<uchar>(16, 0xA5)) << count;
    }
}

TEST(Inversion, TwiceGivesTheSourceBackInEveryFormat) {
    for (TPixelFormat format : StoredFormats) {
        SCOPED_TRACE(format);
        const Picture source = InFormat(RandomPicture(37, 5, 4), format);
        // Inversion must keep the format and the palette, change the image, and give the source
        // back when applied a second time.
        const Picture once = Apply<TInvertRect>(source);
        EXPECT_EQ(once.PixelFormat(), format);
        EXPECT_EQ(once.Image().colorTable(), source.Image().colorTable());
        EXPECT_NE(once.Image(), source.Image());
        EXPECT_EQ(Apply<TInvertRect>(once).Image(), source.Image());
    }
}

TEST(Inversion, DirectColoursBecomeTheirComplement) {
    // Colours that every format holds exactly.
    const std::array<QRgb, 3> colours = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 255)};
    // The three colours are written as blue, green, red bytes, the same way `Numbered` writes
    // them.
    Picture exact(3, 1, pf24bit);
    for (int x = 0; x < 3; ++x) {
        uchar* px = exact.ScanLine(0) + 3 * x;
        px[0] = static_cast<uchar>(qBlue(colours[x]));
        px[1] = static_cast<uchar>(qGreen(colours[x]));
        px[2] = static_cast<uchar>(qRed(colours[x]));
    }
    // Only the formats that store colours directly are checked here; each colour must become its
    // RGB complement, so red (255,0,0) becomes (0,255,255).
    for (TPixelFormat format : {pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(format);
        const Picture inverted = Apply<TInvertRect>(InFormat(exact, format));
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(inverted.Image().pixel(x, 0), colours[x] ^ 0x00FFFFFF) << x;
    }
    // In the 9 x 4 picture each row is checked as 27 bytes, three for each of the nine pixels, and
    // every byte must become 255 minus its value.
    const Picture source = RandomPicture(9, 4, 5);
    const Picture inverted = Apply<TInvertRect>(source);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 27; ++x)
            ASSERT_EQ(inverted.ScanLine(y)[x], 255 - source.ScanLine(y)[x]);
}

// Index i of a palette of N colours becomes N - 1 - i: 255 - i for a full or
// empty (grey) palette, 15 - i for sixteen colours, 1 - i for two.
TEST(Inversion, PaletteIndicesInvertWithinThePalette) {
    Picture grey(4, 1, pf8bit); // no palette: 256 greys
    for (int x = 0; x < 4; ++x)
        grey.ScanLine(0)[x] = static_cast<uchar>(x * 80);
    // `full` starts as a copy of the grey picture, so it keeps the same indices and only gains a
    // 256-entry colour table.
    Picture full = grey;
    QImage fullImage = full.Image();
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, 255 - i, i / 2);
    fullImage.setColorTable(table);
    full.SetImage(fullImage, pf8bit);
    struct Case {
        const char* name;
        Picture source;
        int count;
    };
    const std::vector<Case> cases = {
        {"1 bit", InFormat(RandomPicture(11, 3, 6), pf1bit), 2},
        {"4 bits", InFormat(RandomPicture(11, 3, 6), pf4bit), 16},
        {"8 bits, grey", grey, 256},
        {"8 bits, full palette", full, 256},
        {"8 bits, short palette", InFormat(RandomPicture(11, 3, 6), pf8bit), 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage& source = c.source.Image();
        // With no colour table, `colorCount` is 0 and the expression gives max(0, 256) = 256; with
        // 33 colours it gives max(33, 0) = 33.
        ASSERT_EQ(std::max(source.colorCount(), 256 * (source.colorCount() == 0)), c.count);
        const Picture inverted = Apply<TInvertRect>(c.source);
        EXPECT_EQ(inverted.Image().colorTable(), source.colorTable());
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                EXPECT_EQ(inverted.Image().pixelIndex(x, y), c.count - 1 - source.pixelIndex(x, y));
    }
}
