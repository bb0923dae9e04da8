#include "SyntheticStones.h"
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Geometry.h"
#include "core/Jpeg.h"
#include "imaging/BlockMeans.h"
#include "imaging/EllipseFit.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "imaging/Outline.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <random>

namespace {

struct TOutlineCase {
    const char* name;
    TStoneScene scene;
};

void ExpectTrueToTheStone(const TStoneScene& scene, const QPolygonF& found) {
    const QPolygonF truth = scene.Outline();
    const double area = PolygonArea(truth);
    EXPECT_NEAR(PolygonArea(found) / area, 1.0, 0.01) << "area";
    const TCaliperWidths expected = CaliperWidths(truth);
    const TCaliperWidths calipers = CaliperWidths(found);
    EXPECT_NEAR(calipers.Largest / expected.Largest, 1.0, 0.005) << "largest caliper";
    EXPECT_NEAR(calipers.Smallest / expected.Smallest, 1.0, 0.005) << "smallest caliper";
    EXPECT_LE(found.size(), MaxOutlineVertices);
    EXPECT_GE(found.size(), 4);
}

// The JPEG file of a picture, with an EXIF orientation when it is not 1.
QString WriteJpeg(const QTemporaryDir& folder, const QString& name, const Picture& picture, int orientation = 1) {
    QByteArray bytes = EncodeJpeg(picture.Image(), 92);
    if (orientation != 1) {
        // APP1 holding "Exif", a little-endian TIFF header and one IFD entry:
        // the orientation tag, a SHORT.
        const char exif[] = "\xFF\xE1\x00\x22" "Exif\0\0" "II*\0\x08\0\0\0"
                            "\x01\0" "\x12\x01\x03\0\x01\0\0\0" "\0\0\0\0" "\0\0\0\0";
        QByteArray segment(exif, sizeof exif - 1);
        segment[4 + 6 + 8 + 2 + 8] = char(orientation);
        bytes.insert(2, segment);
    }
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

} // namespace

// Each block mean is its pixels' mean, rounded, and the same however the
// rows come in: one at a time as a decoder hands them over, in uneven runs,
// or all at once split over the cores.
TEST(BlockMeans, AreEachBlocksRoundedMeanHoweverTheRowsComeIn) {
    struct TSize {
        int width, height, scale;
    };
    const TSize sizes[] = {{20, 12, 2}, {33, 22, 3}, {41, 26, 5}, {71, 50, 7}, {95, 37, 9}, {600, 520, 257}};
    std::mt19937 random(3);
    for (const TSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " by " << size.scale);
        Picture picture(size.width, size.height, pf24bit);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < 3 * size.width; ++x)
                picture.ScanLine(y)[x] = uchar(random());
        const QImage& image = picture.Image();
        const int area = size.scale * size.scale;
        QImage expected(size.width / size.scale, size.height / size.scale, QImage::Format_BGR888);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < size.scale; ++dy)
                        for (int dx = 0; dx < size.scale; ++dx)
                            sum += image.constScanLine(y * size.scale + dy)[3 * (x * size.scale + dx) + c];
                    expected.scanLine(y)[3 * x + c] = uchar(std::lround(double(sum) / area));
                }
        {
            const RowBanding split(3, 0);
            EXPECT_EQ(BlockMeans(image, size.scale), expected);
        }
        for (const int step : {1, 4, 0}) {
            TBlockMeans built(size.width, size.height, size.scale);
            for (int rows = 0; rows < size.height;) {
                rows = std::min(size.height, rows + (step > 0 ? step : 1 + int(random() % 30)));
                built.AddRows(image, rows);
            }
            EXPECT_EQ(built.Means(), expected) << "step " << step;
        }
    }
}

// The batch builds the search's reduced picture while the JPEG decodes: the
// outline is the one the finder finds by itself, also where blocks leave rows
// over, where the file turns the picture upright after decoding, and where
// the reduction was built for another picture.
TEST(Outline, AReductionBuiltWhileDecodingFindsTheSameOutline) {
    const QTemporaryDir folder;
    const struct {
        const char* name;
        TStoneScene scene;
        int orientation;
    } cases[] = {
        {"searched at its own size", {TCut::Round, 640, 480, 1, 0}, 1},
        {"scale 2, odd size", {TCut::Pear, 2001, 1203, 3, 20}, 1},
        {"scale 3", {TCut::Cushion, 3001, 2001, 2, -30}, 1},
        {"turned upright", {TCut::Oval, 2001, 1203, 3, 20}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = WriteJpeg(folder, QStringLiteral("%1.jpg").arg(c.name), c.scene.Draw(), c.orientation);
        Picture picture;
        TOutlineReduction reduction;
        int lastRows = 0;
        LoadPictureFileWithRows(file, picture, [&](const QImage& decoded, int rows) {
            EXPECT_GT(rows, lastRows);
            lastRows = rows;
            reduction.AddRows(decoded, rows);
        });
        // The decoder tells of every row, unless the picture turns after.
        EXPECT_EQ(lastRows, c.orientation == 1 ? picture.Height() : 0);
        Picture alone;
        LoadPictureFile(file, alone);
        const QPolygonF own = FindMainObjectOutline(alone, DefaultOutlineTolerance);
        EXPECT_EQ(FindMainObjectOutline(picture, DefaultOutlineTolerance, &reduction), own);
        // The same reduction with the other copy of the picture is not used.
        EXPECT_EQ(FindMainObjectOutline(alone, DefaultOutlineTolerance, &reduction), own);
    }
    // A reduction of one picture given with another of the same size.
    const QString first = WriteJpeg(folder, "first.jpg", TStoneScene{TCut::Round, 2001, 1203, 2, 0}.Draw());
    const QString second = WriteJpeg(folder, "second.jpg", TStoneScene{TCut::Emerald, 2001, 1203, 2, 40}.Draw());
    Picture firstPicture, secondPicture;
    TOutlineReduction reduction;
    LoadPictureFileWithRows(first, firstPicture, [&](const QImage& decoded, int rows) { reduction.AddRows(decoded, rows); });
    LoadPictureFile(second, secondPicture);
    EXPECT_EQ(FindMainObjectOutline(secondPicture, DefaultOutlineTolerance, &reduction),
              FindMainObjectOutline(secondPicture, DefaultOutlineTolerance));
}

// Every cut, turned various ways, with edges from sharp to very soft, on a
// background with a gradient, a shadow and noise: one click at the centre.
TEST(Outline, FindsEveryCutWithinAPercentOfItsAreaAndAHalfOfItsCalipers) {
    const TOutlineCase cases[] = {
        {"round, sharp", {TCut::Round, 640, 480, 1, 0}},
        {"oval, turned", {TCut::Oval, 640, 480, 3, 25}},
        {"oval, upright", {TCut::Oval, 480, 640, 5, 90}},
        {"cushion, softest", {TCut::Cushion, 640, 480, 5, -10}},
        {"pear, upside down", {TCut::Pear, 640, 480, 2, 180}},
        {"pear, on its side", {TCut::Pear, 640, 480, 4, 75}},
        {"emerald", {TCut::Emerald, 640, 480, 1.5, 0}},
        {"emerald, turned", {TCut::Emerald, 640, 480, 4, 40}},
    };
    for (const TOutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = c.scene.Draw();
        ExpectTrueToTheStone(c.scene, FindOutline(picture, {c.scene.Centre()}, DefaultOutlineTolerance));
    }
}

// A camera's full picture is searched reduced and refined at full size: the
// same accuracy holds.
TEST(Outline, FindsTheStoneOnA24MegapixelPicture) {
    const TOutlineCase cases[] = {
        {"oval", {TCut::Oval, 6000, 4000, 5, 30}},
        {"emerald", {TCut::Emerald, 6000, 4000, 2, -15}},
    };
    for (const TOutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = c.scene.Draw();
        ExpectTrueToTheStone(c.scene, FindOutline(picture, {c.scene.Centre()}, DefaultOutlineTolerance));
    }
}

// The reduction and the refinement split their work over the cores: any
// split finds the same outline, also where blocks leave columns and rows over.
TEST(Outline, AnySplitOverTheCoresFindsTheSameOutline) {
    const TOutlineCase cases[] = {
        {"scale 2, odd size", {TCut::Pear, 2001, 1203, 3, 20}},
        {"scale 3", {TCut::Cushion, 3001, 2001, 2, -30}},
    };
    for (const TOutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = c.scene.Draw();
        QPolygonF alone;
        {
            const RowBanding oneThread(1, 0);
            alone = FindOutline(picture, {c.scene.Centre()}, DefaultOutlineTolerance);
        }
        ExpectTrueToTheStone(c.scene, alone);
        for (int threads : {2, 5}) {
            const RowBanding split(threads, 0);
            EXPECT_EQ(FindOutline(picture, {c.scene.Centre()}, DefaultOutlineTolerance), alone) << threads;
        }
    }
}

TEST(Outline, ASecondClickAndTheTolerancesAtTheirEndsStillFindTheStone) {
    const TStoneScene scene{TCut::Cushion, 640, 480, 2, 0};
    const Picture picture = scene.Draw();
    const TOutlineFinder finder(picture);
    const QPointF inside = scene.Centre() + QPointF(0.5 * scene.Size(), 0.2 * scene.Size());
    ExpectTrueToTheStone(scene, finder.Find({scene.Centre(), inside}, DefaultOutlineTolerance));
    // A region found before joins the new one.
    const QPolygonF half{scene.Centre() + QPointF(-50, -50), scene.Centre() + QPointF(50, -50),
                         scene.Centre() + QPointF(50, 50)};
    ExpectTrueToTheStone(scene, finder.Find({inside}, DefaultOutlineTolerance, half));
    ExpectTrueToTheStone(scene, finder.Find({scene.Centre()}, MinOutlineTolerance + 9));
}

TEST(Outline, RefusesAPlainBackgroundAndASpeck) {
    Picture picture;
    auto refusal = [&](QPointF seed) {
        try {
            FindOutline(picture, {seed}, DefaultOutlineTolerance);
        } catch (const EError& error) {
            return error.Message();
        }
        return QStringLiteral("found");
    };
    // Grey with noise, evenly lit or lighter to one side: what a click finds
    // reaches every edge of the picture, wherever the click is.
    for (int gradient : {0, 15}) {
        picture = Picture(320, 240, pf24bit);
        std::uint32_t state = 7;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 960; ++x) {
                state = state * 1664525u + 1013904223u;
                picture.ScanLine(y)[x] = uchar(170 + gradient * (x / 3) / 320 + int(state >> 29));
            }
        for (const QPointF& at : {QPointF(2, 2), QPointF(160, 120), QPointF(317, 237), QPointF(5, 200)})
            EXPECT_TRUE(refusal(at).startsWith(QStringLiteral("未找到轮廓："))) << gradient << " " << at.x();
    }
    // A speck of three pixels.
    picture = Picture(200, 150, pf24bit);
    for (int y = 0; y < 150; ++y)
        std::fill_n(picture.ScanLine(y), 600, uchar(200));
    for (int x = 100; x < 103; ++x)
        picture.ScanLine(70)[3 * x] = 0;
    EXPECT_TRUE(refusal(QPointF(101, 70)).startsWith(QStringLiteral("未找到轮廓：")));
    // A picture too small to search.
    picture = Picture(1, 1, pf24bit);
    EXPECT_TRUE(refusal(QPointF(0, 0)).startsWith(QStringLiteral("未找到轮廓：")));
}

TEST(EllipseFit, GivesTheAxesAndAngleOfPointsOnAnEllipse) {
    struct {
        double a, b, angle;
        int points;
    } const cases[] = {{200, 120, 0, 40}, {200, 120, 30, 7}, {55.5, 54, 135, 300}, {2900, 800, 90, 2000},
                       {40, 10, 179, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const double turn = c.angle * std::numbers::pi / 180;
        const QPointF centre(3000.25, 2000.5);
        QPolygonF points;
        for (int i = 0; i <= c.points; ++i) {
            const double t = 2 * std::numbers::pi * i / c.points + 0.3;
            const QPointF local(c.a * std::cos(t), c.b * std::sin(t));
            points << centre + QPointF(local.x() * std::cos(turn) + local.y() * std::sin(turn),
                                       -local.x() * std::sin(turn) + local.y() * std::cos(turn));
        }
        const TEllipseFit fit = FitEllipse(points);
        EXPECT_NEAR(fit.MajorAxis / (2 * c.a), 1, 1e-3);
        EXPECT_NEAR(fit.MinorAxis / (2 * c.b), 1, 1e-3);
        EXPECT_NEAR(fit.Centre.x(), centre.x(), 0.01);
        EXPECT_NEAR(fit.Centre.y(), centre.y(), 0.01);
        const double off = std::fmod(std::fabs(fit.Angle - c.angle) + 90, 180) - 90;
        EXPECT_NEAR(off, 0, c.a - c.b > 5 ? 0.05 : 5);
    }
}

TEST(EllipseFit, FitsTheOutlineOfAnOvalStoneWithinAHalfPercent) {
    const TStoneScene scene{TCut::Oval, 640, 480, 3, 20};
    const TEllipseFit fit = FitEllipse(FindOutline(scene.Draw(), {scene.Centre()}, DefaultOutlineTolerance));
    EXPECT_NEAR(fit.MajorAxis / (2 * scene.Size()), 1, 0.005);
    EXPECT_NEAR(fit.MinorAxis / (2 * 0.68 * scene.Size()), 1, 0.005);
    EXPECT_NEAR(fit.Angle, 20, 1);
}

TEST(EllipseFit, RefusesTooFewPointsAndPointsOnALine) {
    EXPECT_THROW(FitEllipse(QPolygonF{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), EError);
    EXPECT_THROW(FitEllipse(QPolygonF{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), EError);
    EXPECT_THROW(FitEllipse(QPolygonF{}), EError);
}
