/*
 * Checks Picture's basic behaviour: resizing keeps the top-left pixels and fills new area white,
 * 24-bit pixels are stored blue, green, red, saved BMP files read back correctly with QImage, and
 * copies do not share pixels.
 */
#include "TestSupport.h"

#include "core/Picture.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Picture, ResizeKeepsTheTopLeftAndFillsWhite) {
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        Picture p(3, 2, format);
        Picture black(3, 2, pf24bit);
        black.GetCanvas().Brush.SetColor(clBlack);
        black.GetCanvas().FillRect(QRect(0, 0, 3, 2));
        // The two-colour table lets the indexed formats hold pure black and white.
        p.SetImage(black.Image().convertToFormat(QtFormatOf(format), QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}),
                   format);
        // Growing 3×2 to 5×4 keeps the black 3×2 block at the top left and fills column 3 and rows
        // 2 and 3 with white.
        p.SetSize(5, 4);
        EXPECT_EQ(p.PixelFormat(), format);
        EXPECT_EQ(p.Image().pixel(2, 1), qRgb(0, 0, 0)) << format;
        EXPECT_EQ(p.Image().pixel(3, 1), qRgb(255, 255, 255)) << format;
        EXPECT_EQ(p.Image().pixel(0, 2), qRgb(255, 255, 255)) << format;
        p.SetSize(1, 1);
        EXPECT_EQ(p.Image().pixel(0, 0), qRgb(0, 0, 0)) << format;
    }
}

TEST(Picture, TwentyFourBitsAreBlueGreenRed) {
    Picture p(2, 1, pf32bit);
    p.SetImage([] {
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(10, 20, 30));
        image.setPixel(1, 0, qRgb(40, 50, 60));
        return image;
    }(), pf32bit);
    p.SetPixelFormat(pf24bit);
    // qRgb(10,20,30) is stored as bytes 30, 20, 10.
    EXPECT_EQ(PixelBytes(p, 0, 0), (std::array<int, 3>{30, 20, 10}));
    EXPECT_EQ(PixelBytes(p, 1, 0), (std::array<int, 3>{60, 50, 40}));
}

TEST(Picture, BitmapRoundTripThroughAnotherReader) {
    QTemporaryDir dir;
    // Rows of 3, 9 and 15 bytes are not multiples of four, so BMP row padding is exercised.
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(5, 7)}) {
        Picture p(size.width(), size.height(), pf24bit);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() * 3; ++x)
                p.ScanLine(y)[x] = static_cast<uchar>(17 * x + 31 * y);
        const QString name = dir.filePath(QStringLiteral("p.bmp"));
        p.SaveToBmpFile(name);
        const QImage read(name);
        ASSERT_EQ(read.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const auto b = PixelBytes(p, x, y);
                // Each stored blue, green, red triple must read back as the same colour.
                EXPECT_EQ(read.pixel(x, y), qRgb(b[2], b[1], b[0]));
            }
    }
}

TEST(Picture, CopiesAreIndependent) {
    Picture a(2, 2, pf24bit);
    Picture b(a);
    b.ScanLine(0)[0] = 1;
    // A new 24-bit picture starts white, and writing to the copy leaves the original's byte at
    // 255.
    EXPECT_EQ(a.ScanLine(0)[0], 255);
    Picture c;
    c.Assign(b);
    EXPECT_EQ(c.ScanLine(0)[0], 1);
}
