#include "TestSupport.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/Jpeg.h"
#include "core/Picture.h"
#include "imaging/GraphicsConversionsLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(TORVANE_FIXTURES "/") + name;
}

QByteArray FixtureBytes(const char* name) {
    QFile file(Fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The blank picture the document hands to the loader.
Picture Blank() {
    return Picture(100, 100, pf24bit);
}

struct Pixel {
    int x, y;
    QRgb colour;
};

struct FixtureCase {
    const char* file;
    int width, height;
    TPixelFormat format;
    int tolerance; // per channel, for lossy files
    std::vector<Pixel> pixels;
};

const QRgb Red = qRgb(255, 0, 0), Lime = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255),
           White = qRgb(255, 255, 255), Black = qRgb(0, 0, 0), Yellow = qRgb(255, 255, 0);
// The 8 x 6 fixtures: red, lime / blue, white quarters.
const std::vector<Pixel> Quarters = {{0, 0, Red}, {7, 0, Lime}, {0, 5, Blue}, {7, 5, White}};
// The same scaled to 32 x 24.
const std::vector<Pixel> BigQuarters = {{2, 2, Red}, {29, 2, Lime}, {2, 21, Blue}, {29, 21, White}};
// The 16-bit DICOM rows (one value per row) in 256 greys.
const std::vector<Pixel> DicomWindowRows = {
    {0, 1, Black}, {7, 2, Black}, {0, 3, qRgb(128, 128, 128)}, {7, 4, White}, {0, 5, White}};
const std::vector<Pixel> DicomRangeRows = {{0, 0, Black},
                                           {7, 1, qRgb(39, 39, 39)},
                                           {0, 2, qRgb(78, 78, 78)},
                                           {7, 3, qRgb(117, 117, 117)},
                                           {0, 4, qRgb(156, 156, 156)},
                                           {7, 5, White}};

const FixtureCase Cases[] = {
    {"bmp1-halves.bmp", 16, 6, pf1bit, 0, {{0, 0, Black}, {15, 5, White}}},
    {"bmp4-quad.bmp", 8, 6, pf4bit, 0, Quarters},
    {"bmp8-stripes.bmp", 20, 2, pf8bit, 0, {{0, 0, qRgb(0, 255, 0)}, {19, 1, qRgb(228, 27, 95)}}},
    {"bmp8-rle-stripes.bmp",
     20,
     2,
     pf8bit,
     0,
     {{0, 1, qRgb(0, 255, 0)}, {10, 0, qRgb(120, 135, 50)}}},
    {"bmp16-rgb555-quad.bmp", 8, 6, pf15bit, 0, Quarters},
    {"bmp16-rgb565-quad.bmp", 8, 6, pf16bit, 0, Quarters},
    {"bmp24-quad.bmp", 8, 6, pf24bit, 0, Quarters},
    {"bmp32-quad.bmp", 8, 6, pf32bit, 0, Quarters},
    // Transparent quarter on the blank white picture.
    {"gif-transparent-quad.gif", 8, 6, pf24bit, 0, Quarters},
    {"gif-animated-red-then-blue.gif", 5, 4, pf24bit, 0, {{0, 0, Red}, {4, 3, Red}}},
    {"ico-red-square-transparent-border.ico",
     16,
     16,
     pf24bit,
     0,
     {{0, 0, White}, {8, 8, Red}, {15, 15, White}}},
    {"jpeg-quad.jpg", 32, 24, pf24bit, 4, BigQuarters},
    {"jpeg-grey-quad.jpg", 32, 24, pf24bit, 4, {{2, 2, qRgb(54, 54, 54)}, {29, 21, White}}},
    {"jpeg-cmyk-quad.jpg", 32, 24, pf24bit, 4, BigQuarters},
    {"jpeg-progressive-quad.jpg", 32, 24, pf24bit, 4, BigQuarters},
    // Rotated 90 degrees clockwise by its EXIF orientation.
    {"jpeg-exif-righttop-quad.jpg",
     24,
     32,
     pf24bit,
     4,
     {{21, 2, Red}, {21, 29, Lime}, {2, 2, Blue}, {2, 29, White}}},
    // Rectangle, ellipse, triangle and line drawn by a drawing program.
    {"emf-libreoffice-shapes.emf",
     60,
     44,
     pf24bit,
     0,
     {{14, 10, Red}, {44, 12, Blue}, {24, 38, Lime}, {2, 30, White}}},
    {"wmf-libreoffice-shapes.wmf",
     60,
     44,
     pf24bit,
     0,
     {{14, 10, Red}, {44, 12, Blue}, {24, 38, Lime}, {2, 30, White}}},
    // Written through libEMF's drawing calls, with its own window and viewport.
    {"emf-libemf-rectangle-ellipse-line-arc.emf",
     76,
     57,
     pf24bit,
     0,
     {{15, 15, Red}, {57, 15, Lime}, {20, 38, Blue}, {38, 30, Blue}, {38, 45, White}}},
    // Dashed yellow rectangle, text, a red-to-blue bitmap and a curve.
    {"emf-libreoffice-text-bitmap-dashes.emf",
     75,
     55,
     pf24bit,
     0,
     {{14, 10, Yellow}, {20, 50, Blue}, {60, 35, White}}},
    {"wmf-libreoffice-text-bitmap-dashes.wmf",
     75,
     55,
     pf24bit,
     0,
     {{14, 10, Yellow}, {20, 50, Blue}, {60, 35, White}}},
    {"png-quad.png", 8, 6, pf24bit, 0, Quarters},
    // The transparent red quarter keeps the white beneath.
    {"png-alpha-red-quarter-transparent.png", 8, 6, pf24bit, 0, {{0, 0, White}, {7, 0, Lime}, {0, 5, Blue}}},
    {"tiff16-quad.tif", 8, 6, pf24bit, 0, Quarters},
    // 16-bit grey over the full range: 0, 26214 and 65535 become 0, 102 and 255.
    {"tiff16-grey-gradient.tif",
     8,
     6,
     pf24bit,
     1,
     {{0, 0, Black}, {0, 2, qRgb(102, 102, 102)}, {7, 5, White}}},
    {"tiff8-grey-quad.tiff", 8, 6, pf24bit, 1, {{0, 0, qRgb(54, 54, 54)}, {7, 5, White}}},
    {"tiff-two-pages-quad-then-blue.tif", 8, 6, pf24bit, 0, Quarters},
    {"webp-lossless-quad.webp", 8, 6, pf24bit, 0, Quarters},
    {"dicom-img2dcm-rgb-quad.dcm", 8, 6, pf24bit, 0, Quarters},
    {"dicom-rle-rgb-quad.dcm", 8, 6, pf24bit, 0, Quarters},
    {"dicom-jpegls-rgb-quad.dcm", 8, 6, pf24bit, 0, Quarters},
    // JPEG data in YCbCr, as cameras and microscopes write it.
    {"dicom-img2dcm-jpeg-baseline-quad.dcm", 32, 24, pf24bit, 4, BigQuarters},
    // Rows of 0, 10000, 20000, 30000, 40000 and 65535 through the file's
    // window (centre 30000, width 20000): black up to 20000, white from 40000.
    {"dicom16-grey-rows-window.dcm", 8, 6, pf24bit, 1, DicomWindowRows},
    {"dicom16-jpegls-grey-rows-window.dcm", 8, 6, pf24bit, 1, DicomWindowRows},
    // Without a window, the range of the values: 0 is black, 65535 white.
    {"dicom16-grey-rows-no-window.dcm", 8, 6, pf24bit, 1, DicomRangeRows},
    {"dicom16-jpeg-lossless-grey-rows.dcm", 8, 6, pf24bit, 1, DicomRangeRows},
    {"dicom16-two-frames-rows-then-white.dcm", 8, 6, pf24bit, 1, DicomRangeRows},
    // MONOCHROME1 shows its lowest value white.
    {"dicom16-monochrome1-grey-rows.dcm",
     8,
     6,
     pf24bit,
     1,
     {{0, 0, White}, {7, 1, qRgb(216, 216, 216)}, {0, 4, qRgb(99, 99, 99)}, {7, 5, Black}}},
};

class LoadFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(LoadFixture, GivesSizeFormatAndPixels) {
    const FixtureCase& c = GetParam();
    Picture target = Blank();
    LoadPictureFile(Fixture(c.file), target);
    EXPECT_EQ(target.Width(), c.width);
    EXPECT_EQ(target.Height(), c.height);
    EXPECT_EQ(target.PixelFormat(), c.format);
    EXPECT_EQ(PixelFormatOf(target.Image().format()) == pf8bit,
              c.format == pf4bit || c.format == pf8bit);
    for (const Pixel& p : c.pixels) {
        const QRgb got = target.Image().pixel(p.x, p.y);
        EXPECT_NEAR(qRed(got), qRed(p.colour), c.tolerance) << p.x << "," << p.y;
        EXPECT_NEAR(qGreen(got), qGreen(p.colour), c.tolerance) << p.x << "," << p.y;
        EXPECT_NEAR(qBlue(got), qBlue(p.colour), c.tolerance) << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LoadFixture, ::testing::ValuesIn(Cases), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.file);
    name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    return name.toStdString();
});

TEST(PictureFileLoading, FourBitPaletteHoldsSixteenColours) {
    Picture target = Blank();
    LoadPictureFile(Fixture("bmp4-quad.bmp"), target);
    EXPECT_EQ(target.Image().colorCount(), 16);
}

// A 4 x 2 RLE4 bitmap: an encoded run, an end of line, a literal run, the end.
TEST(PictureFileLoading, RunLengthFourBitOpens) {
    QByteArray bmp("BM", 2);
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) { bmp.append(char(v & 0xFF)).append(char(v >> 8)); };
    const QByteArray bits("\x04\x12\x00\x00\x00\x04\x34\x56\x00\x00\x00\x01", 12);
    u32(14 + 40 + 64 + bits.size());
    u32(0);
    u32(14 + 40 + 64);
    u32(40);
    u32(4);
    u32(2);
    u16(1);
    u16(4);
    u32(2); // RLE4
    u32(bits.size());
    u32(0);
    u32(0);
    u32(16);
    u32(0);
    for (int i = 0; i < 16; ++i)
        u32(qRgb(i * 16, 0, 255 - i * 16) & 0xFFFFFF);
    bmp.append(bits);
    QTemporaryDir dir;
    WriteFile(dir.filePath("rle4.bmp"), bmp);

    Picture target = Blank();
    LoadPictureFile(dir.filePath("rle4.bmp"), target);
    ASSERT_EQ(target.PixelFormat(), pf4bit);
    ASSERT_EQ(target.Width(), 4);
    // The first stored row is the bottom one.
    EXPECT_EQ(target.Image().pixelIndex(0, 1), 1);
    EXPECT_EQ(target.Image().pixelIndex(1, 1), 2);
    EXPECT_EQ(target.Image().pixelIndex(3, 1), 2);
    EXPECT_EQ(target.Image().pixelIndex(0, 0), 3);
    EXPECT_EQ(target.Image().pixelIndex(3, 0), 6);
    EXPECT_EQ(target.Image().pixel(3, 0), qRgb(96, 0, 159));
}

// An uncompressed BMP of random pixels (and palette), stored bottom-up or
// top-down.
QByteArray RandomBmp(int bitCount, int width, int height, bool topDown, QRandomGenerator& random) {
    const int stride = (width * bitCount + 31) / 32 * 4;
    const int paletteBytes = bitCount <= 8 ? 4 << bitCount : 0;
    QByteArray bmp("BM", 2);
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) { bmp.append(char(v & 0xFF)).append(char(v >> 8)); };
    u32(14 + 40 + paletteBytes + stride * height);
    u32(0);
    u32(14 + 40 + paletteBytes);
    u32(40);
    u32(static_cast<quint32>(width));
    u32(static_cast<quint32>(topDown ? -height : height));
    u16(1);
    u16(static_cast<quint16>(bitCount));
    for (int i = 0; i < 6; ++i)
        u32(0);
    for (int i = 0; i < paletteBytes / 4; ++i)
        u32(random.generate() & 0xFFFFFF);
    for (int i = 0; i < stride * height; ++i)
        // The unused top byte of a 32-bit pixel stays 0, as writers leave it.
        bmp.append(bitCount == 32 && i % 4 == 3 ? char(0) : char(random.bounded(256)));
    return bmp;
}

// The rows go from the file into the picture one at a time: every bit depth,
// both row orders and widths around the row padding give the colours that
// Qt's own BMP reader gives, and a file whose last row lacks its padding
// gives the same picture.
TEST(PictureFileLoading, UncompressedBmpGivesQtsColoursInEveryLayout) {
    QTemporaryDir dir;
    QRandomGenerator random(14);
    const QString path = dir.filePath(QStringLiteral("random.bmp"));
    for (const int bitCount : {1, 4, 8, 16, 24, 32})
        for (int width = 1; width <= 9; ++width)
            for (const int height : {1, 2, 5})
                for (const bool topDown : {false, true}) {
                    const QByteArray bmp = RandomBmp(bitCount, width, height, topDown, random);
                    const QImage expected = QImage::fromData(bmp, "BMP");
                    // Qt's reader widens 5-bit colours to 8 bits without filling the low bits.
                    const int tolerance = bitCount == 16 ? 7 : 0;
                    const int padding =
                        (width * bitCount + 31) / 32 * 4 - (width * bitCount + 7) / 8;
                    for (const QByteArray& file : {bmp, bmp.left(bmp.size() - padding)}) {
                        WriteFile(path, file);
                        Picture target = Blank();
                        LoadPictureFile(path, target);
                        const auto where =
                            testing::Message()
                            << bitCount << " bits, " << width << " x " << height
                            << (topDown ? ", top-down" : ", bottom-up")
                            << (file.size() < bmp.size() ? ", last row unpadded" : "");
                        ASSERT_EQ(target.Image().size(), expected.size()) << where;
                        for (int y = 0; y < height; ++y)
                            for (int x = 0; x < width; ++x) {
                                const QRgb got = target.Image().pixel(x, y);
                                const QRgb want = expected.pixel(x, y);
                                ASSERT_NEAR(qRed(got), qRed(want), tolerance)
                                    << where << " at " << x << ", " << y;
                                ASSERT_NEAR(qGreen(got), qGreen(want), tolerance)
                                    << where << " at " << x << ", " << y;
                                ASSERT_NEAR(qBlue(got), qBlue(want), tolerance)
                                    << where << " at " << x << ", " << y;
                            }
                    }
                }
}

// A 6000 x 4000 photograph as JPEG and as 24-bit BMP.
struct LargePhotoFiles {
    LargePhotoFiles() {
        Picture photo(6000, 4000, pf24bit);
        FillPattern(photo);
        jpeg = dir.filePath(QStringLiteral("photo.jpg"));
        bmp = dir.filePath(QStringLiteral("photo.bmp"));
        WriteFile(jpeg, EncodeJpeg(photo.Image(), 90));
        photo.SaveToBmpFile(bmp);
        pictureBytes = photo.Image().sizeInBytes();
    }
    QTemporaryDir dir;
    QString jpeg;
    QString bmp;
    qsizetype pictureBytes = 0;
};

// Opening takes the memory of the picture the document keeps, the JPEG's
// compressed bytes and the decoders' working rows: no white picture to paint
// over and no copy of a BMP's pixels is made beside it. Where even the picture
// does not fit, opening is an error and the target keeps what it held.
TEST(PictureFileLoading, LargePhotographOpensInTheMemoryOfItsPicture) {
    const LargePhotoFiles files;
    // Far less than a second picture (72 MB), with room for what the process
    // maps on the way (libraries, thread stacks).
    const rlim_t working = 40 * 1024 * 1024;
    const rlim_t jpegBytes = static_cast<rlim_t>(QFileInfo(files.jpeg).size());
    for (const QString& file : {files.jpeg, files.bmp}) {
        std::unique_ptr<TVectorGraph> document;
        {
            const AddressSpaceLimit limit(static_cast<rlim_t>(files.pictureBytes) + jpegBytes +
                                          working);
            EXPECT_NO_THROW(document =
                                std::make_unique<TVectorGraph>(nullptr, file, LoadPictureFile))
                << file.toStdString();
        }
        ASSERT_TRUE(document) << file.toStdString();
        EXPECT_EQ(document->BasePicture.Width(), 6000);
        EXPECT_EQ(document->BasePicture.Height(), 4000);

        Picture target = Blank();
        const Picture before = target;
        {
            const AddressSpaceLimit limit(jpegBytes + working);
            EXPECT_THROW(LoadPictureFile(file, target), EOutOfResources) << file.toStdString();
        }
        EXPECT_EQ(target.Image(), before.Image()) << file.toStdString();
    }
}

TEST(PictureFileLoading, KeyIsTheLastThreeCharactersInAnyCase) {
    QTemporaryDir dir;
    const QByteArray jpeg = FixtureBytes("jpeg-quad.jpg");
    for (const char* name : {"photo.jpg", "photo.JPG", "photo.Jpg", "photo.jpeg", "photo.JPEG", "photo.jpe"}) {
        WriteFile(dir.filePath(name), jpeg);
        Picture target = Blank();
        LoadPictureFile(dir.filePath(name), target);
        EXPECT_EQ(target.Width(), 32) << name;
    }
    WriteFile(dir.filePath("scanbmp"), FixtureBytes("bmp8-stripes.bmp"));
    Picture target = Blank();
    LoadPictureFile(dir.filePath("scanbmp"), target);
    EXPECT_EQ(target.PixelFormat(), pf8bit);
}

// A name whose key is not in the table (scanners name DICOM files
// "IM000001") is read by what its first bytes show, as every fixture shows.
TEST(PictureFileLoading, NameWithoutKeyIsReadByItsContent) {
    QTemporaryDir dir;
    int number = 0;
    for (const FixtureCase& c : Cases) {
        const QString path = dir.filePath(QStringLiteral("IM%1").arg(++number, 6, 10, QChar('0')));
        WriteFile(path, FixtureBytes(c.file));
        Picture target = Blank();
        LoadPictureFile(path, target);
        EXPECT_EQ(QSize(target.Width(), target.Height()), QSize(c.width, c.height)) << c.file;
        EXPECT_EQ(target.PixelFormat(), c.format) << c.file;
    }
}

// What the first bytes show nothing of is the assertion, as before.
TEST(PictureFileLoading, UnknownKeyAndContentIsAnAssertion) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("notes.jfif"), QByteArray("not a picture at all"));
    Picture target = Blank();
    try {
        LoadPictureFile(dir.filePath("notes.jfif"), target);
        FAIL() << "no error";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith("Assertion failure")) << e.what();
        EXPECT_TRUE(e.Message().contains("GraphicsConversionsLibrary")) << e.what();
        EXPECT_TRUE(e.Message().contains(QRegularExpression("line \\d+"))) << e.what();
    }
    EXPECT_EQ(target.Width(), 100);
}

TEST(PictureFileLoading, MissingFileChangesNothing) {
    QTemporaryDir dir;
    for (const QString& name : {QString(), dir.filePath("absent.bmp"), dir.filePath("absent.xyz"),
                                dir.filePath("absent.dcm")}) {
        Picture target = Blank();
        target.ScanLine(0)[0] = 7;
        EXPECT_NO_THROW(LoadPictureFile(name, target)) << name.toStdString();
        EXPECT_EQ(target.Width(), 100);
        EXPECT_EQ(target.PixelFormat(), pf24bit);
        EXPECT_EQ(target.ScanLine(0)[0], 7);
    }
}

// Resizing keeps the target's top-left; what the picture leaves transparent or
// undrawn keeps what lies beneath.
TEST(PictureFileLoading, TransparentPixelsKeepTheTargetBeneath) {
    for (const char* file :
         {"gif-transparent-quad.gif", "wmf-libreoffice-shapes.wmf", "emf-libreoffice-shapes.emf"}) {
        Picture target(100, 100, pf24bit);
        target.GetCanvas().Brush.SetColor(0x00000000);
        target.GetCanvas().FillRect(QRect(0, 0, 100, 100));
        LoadPictureFile(Fixture(file), target);
        const bool gif = QString(file).endsWith("gif");
        EXPECT_EQ(target.Image().pixel(gif ? QPoint(7, 5) : QPoint(2, 30)), Black) << file;
        EXPECT_EQ(target.Image().pixel(gif ? QPoint(0, 0) : QPoint(14, 10)), Red) << file;
    }
}

TEST(PictureFileLoading, DocumentOpensThroughTheLoader) {
    FakeSurface surface;
    TVectorGraph document(&surface, Fixture("bmp24-quad.bmp"), LoadPictureFile);
    EXPECT_EQ(document.BasePicture.Width(), 8);
    EXPECT_EQ(document.Compose().Width(), 8);
    QTemporaryDir dir;
    WriteFile(dir.filePath("notes.jfif"), QByteArray("not a picture at all"));
    EXPECT_THROW(TVectorGraph(&surface, dir.filePath("notes.jfif"), LoadPictureFile),
                 EAssertionFailed);
}

// A BMP header claiming 100000 x 2 pixels, nothing behind it.
QByteArray HugeBmp() {
    QByteArray bmp = FixtureBytes("bmp24-quad.bmp");
    const quint32 width = 100000;
    for (int i = 0; i < 4; ++i)
        bmp[18 + i] = char((width >> (8 * i)) & 0xFF);
    return bmp;
}

// The JPEG's frame header set to 65000 x 65000.
QByteArray HugeJpeg() {
    QByteArray jpeg = FixtureBytes("jpeg-quad.jpg");
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    for (int at : {5, 7}) {
        jpeg[sof + at] = char(0xFD);
        jpeg[sof + at + 1] = char(0xE8);
    }
    return jpeg;
}

// The GIF's logical screen and frame set to 65535 x 65535.
QByteArray HugeGif() {
    QByteArray gif = FixtureBytes("gif-animated-red-then-blue.gif");
    for (int at : {6, 7, 8, 9})
        gif[at] = char(0xFF);
    return gif;
}

// A DICOM file (explicit VR, little endian) with an element's 16-bit value
// replaced.
QByteArray DicomWith(QByteArray dicom, const QByteArray& element, quint16 value) {
    const qsizetype at = dicom.indexOf(element);
    EXPECT_GT(at, 0);
    dicom[at + 8] = char(value & 0xFF);
    dicom[at + 9] = char(value >> 8);
    return dicom;
}
const QByteArray DicomRows("\x28\x00\x10\x00US\x02\x00", 8);
const QByteArray DicomColumns("\x28\x00\x11\x00US\x02\x00", 8);
const QByteArray DicomPixelData("\xE0\x7F\x10\x00OW", 6);

// The pixel data's length field (after its two reserved bytes) set to 0xFFFFFFF0.
QByteArray DicomHugePixelLength() {
    QByteArray dicom = FixtureBytes("dicom-img2dcm-rgb-quad.dcm");
    const qsizetype at = dicom.indexOf(DicomPixelData);
    EXPECT_GT(at, 0);
    dicom.replace(at + 8, 4, QByteArray("\xF0\xFF\xFF\xFF", 4));
    return dicom;
}

// The JPEG data inside the DICOM file with its first Huffman table overwritten.
QByteArray DamagedDicomJpeg() {
    QByteArray dicom = FixtureBytes("dicom-img2dcm-jpeg-baseline-quad.dcm");
    const qsizetype table = dicom.indexOf(QByteArray("\xFF\xC4", 2));
    EXPECT_GT(table, 0);
    dicom.replace(table + 5, 16, QByteArray(16, '\x7F'));
    return dicom;
}

// The JPEG DICOM file labelled as JPEG 2000, for which DCMTK has no decoder.
QByteArray DicomJpeg2000() {
    QByteArray dicom = FixtureBytes("dicom-img2dcm-jpeg-baseline-quad.dcm");
    const QByteArray baseline("1.2.840.10008.1.2.4.50");
    EXPECT_GT(dicom.indexOf(baseline), 0);
    return dicom.replace(baseline, "1.2.840.10008.1.2.4.90");
}

struct BadFile {
    const char* name;
    QByteArray bytes;
    const char* reason; // a part of the message
};

TEST(PictureFileLoading, BadFilesAreErrorsNamingFileAndReason) {
    const QByteArray bmp = FixtureBytes("bmp24-quad.bmp");
    const QByteArray jpeg = FixtureBytes("jpeg-quad.jpg");
    const QByteArray emf = FixtureBytes("emf-libreoffice-shapes.emf");
    const QByteArray wmf = FixtureBytes("wmf-libreoffice-shapes.wmf");
    const QByteArray png = FixtureBytes("png-quad.png");
    const QByteArray tiff = FixtureBytes("tiff16-quad.tif");
    const QByteArray webp = FixtureBytes("webp-lossless-quad.webp");
    const QByteArray dicom = FixtureBytes("dicom-img2dcm-rgb-quad.dcm");
    const QByteArray dicomJpeg = FixtureBytes("dicom-img2dcm-jpeg-baseline-quad.dcm");
    const BadFile cases[] = {
        {"empty.bmp", QByteArray(), "文件是空的"},
        {"empty.jpg", QByteArray(), "文件是空的"},
        {"text.bmp", QByteArray("hello"), "不是有效的 BMP 文件"},
        {"cut.bmp", bmp.left(60), "文件不完整"},
        {"cut-pixels.bmp", bmp.left(bmp.size() - 30), "文件不完整"},
        {"huge.bmp", HugeBmp(), "超出限制"},
        {"text.jpg", QByteArray("hello"), "JPEG"},
        {"cut.jpg", jpeg.left(jpeg.size() / 2), "文件不完整"},
        {"cut-then-ended.jpg", jpeg.left(jpeg.size() / 2) + QByteArray("\xFF\xD9", 2), "文件不完整"},
        {"huge.jpg", HugeJpeg(), "超出限制"},
        {"huge.gif", HugeGif(), "超出限制"},
        // 30 bytes claiming a 12334 x 15619 screen behind the signature
        // "GIF89:" (found by the fuzzer): Qt's reader decoded it.
        {"screen.gif", QByteArray::fromBase64("R0lGODk6LjADPQAAACwAAAD9BAQAAAACYQAAAAQA"),
         "不是有效的 GIF 文件"},
        {"cut.gif", FixtureBytes("gif-transparent-quad.gif").left(80), "文件不完整"},
        {"repeated-scans.jpg", FixtureBytes("jpeg-progressive-repeated-scans.jpg"), "扫描次数过多"},
        {"text.gif", QByteArray("hello"), "GIF"},
        {"text.emf", QByteArray("hello"), "不是有效的 EMF 文件"},
        {"cut.emf", emf.left(emf.size() / 2), "文件不完整"},
        {"text.wmf", QByteArray("hello"), "不是有效的 WMF 文件"},
        {"cut.wmf", wmf.left(wmf.size() / 2), "文件不完整"},
        {"text.png", QByteArray("hello"), "不是有效的 PNG 文件"},
        {"cut.png", png.left(png.size() / 2), "文件不完整"},
        {"huge.png", FixtureBytes("png-too-wide-40000x1.png"), "超出限制"},
        {"text.tif", QByteArray("hello"), "不是有效的 TIFF 文件"},
        {"cut.tiff", tiff.left(tiff.size() / 2), "文件不完整"},
        {"text.webp", QByteArray("hello"), "不是有效的 WEBP 文件"},
        {"cut.webp", webp.left(webp.size() / 2), "文件不完整"},
        {"png-named.jpeg", png, "JPEG"},
        {"empty.dcm", QByteArray(), "文件是空的"},
        {"text.dcm", QByteArray("hello"), "不是有效的 DICOM 文件"},
        {"cut.dcm", dicom.left(dicom.size() / 2), "文件不完整"},
        {"cut-pixels.dcm", dicom.left(dicom.size() - 30), "文件不完整"},
        {"no-pixels.dcm", dicom.left(dicom.indexOf(DicomPixelData)), "没有图像"},
        {"huge.dcm", DicomWith(dicom, DicomColumns, 40000), "超出限制"},
        // Pixel data for 6 of the 6000 rows the file claims.
        {"tall.dcm", DicomWith(dicom, DicomRows, 6000), "图像数据不完整"},
        {"no-rows.dcm", DicomWith(dicom, DicomRows, 0), "图片尺寸无效"},
        {"huge-pixel-length.dcm", DicomHugePixelLength(), "文件不完整"},
        {"cut.jpeg.dcm", dicomJpeg.left(dicomJpeg.size() - 200), "文件不完整"},
        {"damaged-jpeg.dcm", DamagedDicomJpeg(), "压缩的图像数据无法解码"},
        // A kilobyte claiming 240 million pixels: DCMTK would decode them from nothing.
        {"claims-more-than-its-jpeg.dcm",
         DicomWith(DicomWith(dicomJpeg, DicomRows, 30000), DicomColumns, 8533),
         "图像尺寸 8533 × 30000 与压缩数据中的 32 × 24 不符"},
        {"claims-more-than-its-jpeg-lossless.dcm",
         DicomWith(FixtureBytes("dicom16-jpeg-lossless-grey-rows.dcm"), DicomRows, 600),
         "与压缩数据中的 8 × 6 不符"},
        {"jpeg2000.dcm", DicomJpeg2000(), "不支持这种压缩方式：JPEG 2000"},
    };
    QTemporaryDir dir;
    for (const BadFile& c : cases) {
        const QString path = dir.filePath(c.name);
        WriteFile(path, c.bytes);
        Picture target = Blank();
        try {
            LoadPictureFile(path, target);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EError& e) {
            EXPECT_TRUE(dynamic_cast<const EInvalidGraphic*>(&e) ||
                        dynamic_cast<const EInOutError*>(&e))
                << c.name;
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("无法打开图片文件 %1：").arg(path)))
                << c.name << ": " << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.reason)))
                << c.name << ": " << e.what();
        }
    }
}

// DCMTK logs its complaints about damaged files to the console unless told
// not to: a desktop program must stay quiet there.
TEST(PictureFileLoading, DicomDecoderWritesNothingToTheConsole) {
    const QByteArray dicom = FixtureBytes("dicom-img2dcm-rgb-quad.dcm");
    const QByteArray files[] = {QByteArray("hello"), dicom.left(dicom.size() - 30),
                                DicomWith(dicom, DicomRows, 6000), DicomHugePixelLength(),
                                DamagedDicomJpeg(), DicomJpeg2000(),
                                FixtureBytes("dicom16-grey-rows-window.dcm")};
    QTemporaryDir dir;
    QTemporaryFile console;
    ASSERT_TRUE(console.open());
    std::fflush(stderr);
    std::fflush(stdout);
    const int savedErr = dup(STDERR_FILENO);
    const int savedOut = dup(STDOUT_FILENO);
    dup2(console.handle(), STDERR_FILENO);
    dup2(console.handle(), STDOUT_FILENO);
    for (const QByteArray& bytes : files) {
        WriteFile(dir.filePath("scan.dcm"), bytes);
        Picture target = Blank();
        try {
            LoadPictureFile(dir.filePath("scan.dcm"), target);
        } catch (const EError&) {
        }
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stderr);
    std::fflush(stdout);
    dup2(savedErr, STDERR_FILENO);
    dup2(savedOut, STDOUT_FILENO);
    close(savedErr);
    close(savedOut);
    // The descriptors shared the file's offset, which now stands at its end.
    ASSERT_TRUE(console.seek(0));
    EXPECT_EQ(console.readAll().toStdString(), "");
}

// Qt draws whatever part of a GIF's first image the file holds; a file cut
// anywhere before that image's data ends is as incomplete as a cut BMP or JPEG.
TEST(PictureFileLoading, GifCutBeforeItsFirstImageEndsIsIncomplete) {
    QTemporaryDir dir;
    const QByteArray quad = FixtureBytes("gif-transparent-quad.gif");
    const qsizetype imageData = quad.indexOf(QByteArray("\x2C\0\0\0\0", 5));
    ASSERT_GT(imageData, 0);
    for (qsizetype length = imageData; length < quad.size() - 1; ++length) {
        const QString path = dir.filePath(QStringLiteral("cut%1.gif").arg(length));
        WriteFile(path, quad.left(length));
        Picture target = Blank();
        try {
            LoadPictureFile(path, target);
            ADD_FAILURE() << length << " bytes: no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_TRUE(e.Message().contains("文件不完整")) << length << ": " << e.what();
        }
    }
    // Without only its trailer, or cut in a later frame, the first image is whole.
    const QByteArray animated = FixtureBytes("gif-animated-red-then-blue.gif");
    for (const QByteArray& bytes :
         {quad.left(quad.size() - 1), animated.left(animated.size() - 6)}) {
        WriteFile(dir.filePath("whole.gif"), bytes);
        Picture target = Blank();
        LoadPictureFile(dir.filePath("whole.gif"), target);
        EXPECT_EQ(target.Image().pixel(0, 0), Red);
    }
}

// A 6000 x 6000 GIF in 52 bytes: a white screen with one red pixel drawn.
QByteArray LargeGif() {
    QByteArray gif("GIF89a", 6);
    gif += QByteArray("\x70\x17\x70\x17\x80\x01\x00", 7);              // 6000 x 6000, 2 colours
    gif += QByteArray("\xFF\x00\x00\xFF\xFF\xFF", 6);                  // red, white
    gif += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10); // 1 x 1 at (0, 0)
    gif += QByteArray("\x02\x02\x44\x01\x00\x3B", 6); // clear, index 0, end; trailer
    return gif;
}

// A 6000 x 6000 GIF (one pixel drawn on a white screen) is beyond Qt's own
// allocation limit but well within ours. Its screen is in proportion to the
// file: 16 million pixels plus 2,048 for each byte, here with a comment of
// 10 KB; without it, the same 52 bytes are refused.
TEST(PictureFileLoading, LargeGifWithinOurLimitOpens) {
    QByteArray comment("\x21\xFE", 2);
    for (int i = 0; i < 40; ++i)
        comment += char(255) + QByteArray(255, 'x');
    comment += '\0';
    for (const bool withComment : {true, false}) {
        QByteArray gif = LargeGif();
        if (withComment)
            gif.insert(19, comment);
        QTemporaryDir dir;
        WriteFile(dir.filePath("large.gif"), gif);
        Picture target = Blank();
        try {
            LoadPictureFile(dir.filePath("large.gif"), target);
            EXPECT_TRUE(withComment) << "52 bytes claiming 36 million pixels open";
            EXPECT_EQ(target.Width(), 6000);
            EXPECT_EQ(target.Height(), 6000);
            EXPECT_EQ(target.Image().pixel(0, 0), Red);
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(withComment) << e.what();
            EXPECT_TRUE(e.Message().contains("超出限制")) << e.what();
        }
    }
}


TEST(PictureFileLoading, FolderIsAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
    Picture target = Blank();
    try {
        LoadPictureFile(dir.filePath("folder.bmp"), target);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("这是一个文件夹")) << e.what();
    }
}

// Opening a named pipe waits for a writer: a loader that opened it would hang.
// A writer comes after a few seconds, so that such a loader fails this test
// instead of blocking the suite.
TEST(PictureFileLoading, PipeOrDeviceIsAnErrorNamingTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("device.bmp")));
    std::vector<QString> names = {dir.filePath("device.bmp")};
    for (const char* name : {"pipe.jpg", "pipe.bmp", "pipe.ico", "pipe.emf", "IM000001"}) {
        names.push_back(dir.filePath(name));
        ASSERT_EQ(mkfifo(QFile::encodeName(names.back()).constData(), 0600), 0);
    }
    for (const QString& name : names) {
        std::atomic<bool> done = false;
        std::thread unblock([&] {
            for (int i = 0; i < 60 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const int fd = open(QFile::encodeName(name).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        });
        Picture target = Blank();
        try {
            LoadPictureFile(name, target);
            ADD_FAILURE() << name.toStdString() << ": no error";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(name)) << e.what();
            EXPECT_TRUE(e.Message().contains("不是普通文件")) << e.what();
        }
        done = true;
        unblock.join();
        EXPECT_EQ(target.Width(), 100);
    }
}

TEST(PictureFileLoading, UnreadableFileIsAnError) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    Picture target = Blank();
    const QString locked = dir.filePath("locked.bmp");
    WriteFile(locked, FixtureBytes("bmp24-quad.bmp"));
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    try {
        LoadPictureFile(locked, target);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("没有读取权限")) << e.what();
    }
}

TEST(PictureFileLoading, DamagedIconIsIgnored) {
    QTemporaryDir dir;
    const QByteArray icon = FixtureBytes("ico-red-square-transparent-border.ico");
    WriteFile(dir.filePath("cut.ico"), icon.left(30));
    WriteFile(dir.filePath("empty.ico"), QByteArray());
    for (const char* name : {"cut.ico", "empty.ico"}) {
        Picture target = Blank();
        EXPECT_NO_THROW(LoadPictureFile(dir.filePath(name), target)) << name;
        EXPECT_EQ(target.Width(), 100) << name;
    }
}

// Every fixture cut short and with bytes changed gives a picture or an error.
TEST(PictureFileLoading, DamagedFixturesGiveAPictureOrAnError) {
    QTemporaryDir dir;
    QRandomGenerator random(20240611);
    int errors = 0;
    int pictures = 0;
    for (const FixtureCase& c : Cases) {
        const QByteArray original = FixtureBytes(c.file);
        const QString suffix = QLatin1Char('.') + QFileInfo(QString::fromLatin1(c.file)).suffix();
        std::vector<QByteArray> variants;
        for (int i = 1; i <= 12; ++i)
            variants.push_back(original.left(original.size() * i / 13));
        for (int i = 0; i < 40; ++i) {
            QByteArray changed = original;
            const int flips = 1 + random.bounded(6);
            for (int f = 0; f < flips; ++f)
                changed[random.bounded(changed.size())] = char(random.bounded(256));
            variants.push_back(changed);
        }
        for (std::size_t i = 0; i < variants.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("v%1%2").arg(i).arg(suffix));
            WriteFile(path, variants[i]);
            Picture target = Blank();
            try {
                LoadPictureFile(path, target);
                ++pictures;
                EXPECT_FALSE(target.Empty()) << c.file << " variant " << i;
            } catch (const EError&) {
                ++errors;
            }
        }
    }
    EXPECT_GT(errors, 0);
    EXPECT_GT(pictures, 0);
}

} // namespace
