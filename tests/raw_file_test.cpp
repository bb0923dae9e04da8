#include "DngWriter.h"
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Picture.h"
#include "imaging/GraphicsConversionsLibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr uint16_t Full = 4095;

// Red, green and blue quarters over a grey one at a quarter of white (137 in
// sRGB's curve), each 16 x 12 pixels.
TCameraColour Quarters(int x, int y) {
    const bool right = x >= 16, bottom = y >= 12;
    if (!right && !bottom)
        return {Full, 0, 0};
    if (right && !bottom)
        return {0, Full, 0};
    if (!right && bottom)
        return {0, 0, Full};
    return {1024, 1024, 1024};
}

struct RawFixture : ::testing::Test {
    QTemporaryDir folder;
    QString Write(const QString& name, const TDngScene& scene) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(WriteDng(path, scene));
        return path;
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

// Blue, green, red.
using Bgr = std::array<int, 3>;
const Bgr Red{0, 0, 255}, Green{0, 255, 0}, Blue{255, 0, 0}, Grey{137, 137, 137};

} // namespace

// Every orientation a camera records, with where each quarter's middle lands.
TEST_F(RawFixture, DngOpensDemosaicedInSrgbAndUpright) {
    struct Case {
        uint16_t orientation;
        QSize size;
        Bgr topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {1, {32, 24}, Red, Green, Blue, Grey},  {2, {32, 24}, Green, Red, Grey, Blue},
        {3, {32, 24}, Grey, Blue, Green, Red},  {4, {32, 24}, Blue, Grey, Red, Green},
        {6, {24, 32}, Blue, Red, Grey, Green},  {8, {24, 32}, Green, Grey, Red, Blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        for (const char* name : {"photo.dng", "PHOTO.DNG", "photo.nef"}) {
            SCOPED_TRACE(name);
            Picture picture(100, 100);
            LoadPictureFile(Write(QLatin1String(name), {32, 24, Quarters, c.orientation}), picture);
            ASSERT_EQ(QSize(picture.Width(), picture.Height()), c.size);
            EXPECT_EQ(picture.PixelFormat(), pf24bit);
            const int w = c.size.width(), h = c.size.height();
            EXPECT_EQ(PixelBytes(picture, w / 4, h / 4), c.topLeft);
            EXPECT_EQ(PixelBytes(picture, 3 * w / 4, h / 4), c.topRight);
            EXPECT_EQ(PixelBytes(picture, w / 4, 3 * h / 4), c.bottomLeft);
            EXPECT_EQ(PixelBytes(picture, 3 * w / 4, 3 * h / 4), c.bottomRight);
        }
    }
}

// A camera whose red channel records half as much: its white balance makes a
// grey it saw grey again, at every level.
TEST_F(RawFixture, CameraWhiteBalanceIsApplied) {
    const auto greys = [](int x, int) -> TCameraColour {
        const auto level = static_cast<uint16_t>(512 * (x / 8 + 1) - 1);
        return {static_cast<uint16_t>(level / 2), level, level};
    };
    Picture picture;
    // LibRaw takes nothing under 22 pixels a side for a camera's picture.
    LoadPictureFile(Write(QStringLiteral("balanced.dng"), {64, 24, greys, 1, {0.5f, 1, 1}}), picture);
    ASSERT_EQ(picture.Width(), 64);
    int last = -1;
    for (int x = 4; x < 64; x += 8) {
        const Bgr pixel = PixelBytes(picture, x, 12);
        EXPECT_NEAR(pixel[2], pixel[1], 1) << x;
        EXPECT_EQ(pixel[0], pixel[1]) << x;
        EXPECT_GT(pixel[1], last) << "levels keep their order";
        last = pixel[1];
    }
}

TEST_F(RawFixture, DamagedRawFilesAreErrorsNamingFileAndReason) {
    const QByteArray good = Bytes(Write(QStringLiteral("good.dng"), {32, 24, Quarters}));
    // Twice the rows the pixels hold: the pixels run past the end of the
    // file, as in a file cut short (a camera's directory comes first).
    QByteArray tall = good;
    tall.replace(QByteArray::fromHex("010103000100000018000000"), QByteArray::fromHex("010103000100000030000000"));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"text.cr2", QByteArray("not a raw file at all"), "不是可识别的相机 RAW 文件"},
        {"zeros.arw", QByteArray(4096, '\0'), "不是可识别的相机 RAW 文件"},
        {"header-only.dng", good.left(8), "不是可识别的相机 RAW 文件"},
        {"cut-short.dng", tall, "文件不完整"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteBytes(QLatin1String(c.name), c.bytes);
        Picture picture(100, 100);
        try {
            LoadPictureFile(path, picture);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(error.Message().toStdString(),
                      QStringLiteral("无法打开图片文件 %1：%2").arg(path, QString::fromUtf8(c.reason)).toStdString());
        }
        EXPECT_EQ(picture.Width(), 100) << "the target is untouched";
    }
}

// Cut at every length and overwritten all through: an error or a picture,
// never a crash (the address sanitizer build and the fuzz target look closer).
TEST_F(RawFixture, CutOrOverwrittenDngGivesAPictureOrAnError) {
    const QByteArray good = Bytes(Write(QStringLiteral("good.dng"), {32, 24, Quarters}));
    std::vector<QByteArray> damaged;
    for (qsizetype length = 1; length < good.size(); length += 37)
        damaged.push_back(good.left(length));
    for (qsizetype at = 8; at < good.size(); at += 29) {
        QByteArray bytes = good;
        for (qsizetype i = at; i < std::min(at + 16, good.size()); ++i)
            bytes[i] = static_cast<char>(0xFF);
        damaged.push_back(bytes);
    }
    for (const QByteArray& bytes : damaged) {
        Picture picture(100, 100);
        try {
            LoadPictureFile(WriteBytes(QStringLiteral("damaged.dng"), bytes), picture);
            EXPECT_GT(picture.Width(), 0);
        } catch (const EError&) {
        }
    }
}

// A photograph's size in a file of two kilobytes, and a size beyond every
// limit: refused before LibRaw allocates for them.
TEST_F(RawFixture, RawFileClaimingMorePixelsThanItHoldsIsRefusedBeforeDecoding) {
    const QByteArray small = Bytes(Write(QStringLiteral("small.dng"), {32, 24, Quarters}));
    // The directory's width and height entries (short values 32 and 24).
    const QByteArray width = QByteArray::fromHex("000103000100000020000000");
    const QByteArray height = QByteArray::fromHex("010103000100000018000000");
    ASSERT_TRUE(small.contains(width) && small.contains(height));
    for (const char* size : {"7017a00f", "30753075"}) { // 6000 x 4000, 30000 x 30000
        const QByteArray claimed = QByteArray::fromHex(size);
        QByteArray bytes = small;
        bytes.replace(width, width.left(8) + claimed.left(2) + QByteArray(2, '\0'));
        bytes.replace(height, height.left(8) + claimed.mid(2) + QByteArray(2, '\0'));
        Picture picture(100, 100);
        try {
            LoadPictureFile(WriteBytes(QStringLiteral("huge.dng"), bytes), picture);
            ADD_FAILURE() << "no error for " << size;
        } catch (const EInvalidGraphic& error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("超出限制"))) << error.Message().toStdString();
        }
        EXPECT_EQ(picture.Width(), 100) << "the target is untouched";
    }
}
