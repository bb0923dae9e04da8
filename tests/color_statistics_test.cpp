#include "TestSupport.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "imaging/ColorStatistics.h"
#include "imaging/Transforms.h"
#include "objects/AnnotationFile.h"
#include "objects/ColorComparison.h"
#include "objects/Measurements.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <random>

namespace {

Picture Filled(int width, int height, int r, int g, int b) {
    Picture picture(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uchar* p = picture.ScanLine(y) + 3 * x;
            p[0] = static_cast<uchar>(b);
            p[1] = static_cast<uchar>(g);
            p[2] = static_cast<uchar>(r);
        }
    return picture;
}

void SetPixel(Picture& picture, int x, int y, int r, int g, int b) {
    uchar* p = picture.ScanLine(y) + 3 * x;
    p[0] = static_cast<uchar>(b);
    p[1] = static_cast<uchar>(g);
    p[2] = static_cast<uchar>(r);
}

TEST(ColorStatistics, AnEvenPatchReadsItsOwnColourWithNoSpread) {
    struct Case {
        int r, g, b;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{255, 255, 255}, Case{255, 0, 0}, Case{0, 0, 255}, Case{37, 140, 201}}) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const TColorStatistics s = ColorStatistics(Filled(40, 30, c.r, c.g, c.b), QRegion(5, 5, 20, 10));
        ASSERT_EQ(s.Pixels, 200);
        const TLab lab = SrgbToLab(c.r, c.g, c.b);
        const double expected[6] = {double(c.r), double(c.g), double(c.b), lab.L, lab.a, lab.b};
        for (int channel = 0; channel < 6; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_NEAR(s.Channels[channel].Mean, expected[channel], 1e-3);
            EXPECT_NEAR(s.Channels[channel].Median, expected[channel], 0.01);
            EXPECT_NEAR(s.Channels[channel].Deviation, 0, 1e-3);
        }
        EXPECT_NEAR(s.Chroma(), LabChroma(lab), 1e-3);
    }
}

TEST(ColorStatistics, NormalNoiseGivesItsCentreAndSpread) {
    // Grey 120 with normal noise of deviation 12, far from 0 and 255 so that
    // none is clipped: on each channel alone, then on all three alike.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 12);
    const auto sample = [&] { return 120 + static_cast<int>(std::lround(noise(random))); };
    Picture coloured(1000, 1000, pf24bit);
    Picture grey(1001, 1000, pf24bit);
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 1000; ++x)
            SetPixel(coloured, x, y, sample(), sample(), sample());
        for (int x = 0; x < 1001; ++x) {
            const int v = sample();
            SetPixel(grey, x, y, v, v, v);
        }
    }
    // Rounding to whole values adds 1/12 to the variance.
    const double deviation = std::sqrt(144 + 1.0 / 12);
    const TColorStatistics s = ColorStatistics(coloured, QRegion(0, 0, 1000, 1000));
    for (int channel = ccRed; channel <= ccBlue; ++channel) {
        EXPECT_NEAR(s.Channels[channel].Mean, 120, 0.05);
        EXPECT_NEAR(s.Channels[channel].Median, 120, 0.01);
        EXPECT_NEAR(s.Channels[channel].Deviation, deviation, 0.05);
    }
    // Greys stay grey, and L* grows with the grey: the median L* is that of
    // the median grey, the spread about L*'s slope there times the grey's.
    const TColorStatistics g = ColorStatistics(grey, QRegion(0, 0, 1001, 1000));
    const TLab middle = SrgbToLab(120, 120, 120);
    EXPECT_NEAR(g.Channels[ccL].Median, middle.L, 0.01);
    EXPECT_NEAR(g.Channels[ccA].Median, 0, 0.01);
    EXPECT_NEAR(g.Channels[ccB].Median, 0, 0.01);
    EXPECT_NEAR(g.Channels[ccA].Deviation, 0, 0.01);
    const double slope = (SrgbToLab(121, 121, 121).L - SrgbToLab(119, 119, 119).L) / 2;
    EXPECT_NEAR(g.Channels[ccL].Deviation, slope * deviation, 0.05 * slope * deviation);
}

TEST(ColorStatistics, TheMedianIsTheMiddleValueNotTheMean) {
    // 3 dark pixels and 2 white ones: the median is dark, the mean is not.
    Picture picture = Filled(5, 1, 10, 10, 10);
    SetPixel(picture, 1, 0, 255, 255, 255);
    SetPixel(picture, 3, 0, 255, 255, 255);
    const TColorStatistics s = ColorStatistics(picture, QRegion(0, 0, 5, 1));
    EXPECT_EQ(s.Channels[ccRed].Median, 10);
    EXPECT_NEAR(s.Channels[ccL].Median, SrgbToLab(10, 10, 10).L, 0.01);
    EXPECT_NEAR(s.Channels[ccRed].Mean, 108, 1e-9);
    // Of an even count, the mean of the two middle values.
    const TColorStatistics even = ColorStatistics(picture, QRegion(0, 0, 4, 1));
    EXPECT_NEAR(even.Channels[ccRed].Median, 132.5, 1e-9);
}

TEST(ColorStatistics, OnlyThePixelsInsideThePictureCount) {
    // A white picture with a black left half: regions over every edge.
    Picture picture = Filled(100, 80, 255, 255, 255);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 50; ++x)
            SetPixel(picture, x, y, 0, 0, 0);
    struct Case {
        QRect rect;
        std::int64_t pixels;
        double meanRed;
    };
    const Case cases[] = {
        {QRect(-30, 10, 40, 10), 100, 0},        // over the left edge
        {QRect(90, 10, 40, 10), 100, 255},       // over the right edge
        {QRect(40, -5, 20, 10), 100, 127.5},     // over the top
        {QRect(40, 75, 20, 10), 100, 127.5},     // over the bottom
        {QRect(-10, -10, 120, 100), 8000, 127.5}, // round the whole picture
        {QRect(100, 0, 10, 10), 0, 0},           // beside it
        {QRect(-20, -20, 10, 10), 0, 0},         // before its corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y());
        const TColorStatistics s = ColorStatistics(picture, QRegion(c.rect));
        EXPECT_EQ(s.Pixels, c.pixels);
        if (c.pixels > 0) {
            EXPECT_NEAR(s.Channels[ccRed].Mean, c.meanRed, 1e-9);
        }
    }
    EXPECT_EQ(ColorStatistics(Picture(), QRegion(0, 0, 10, 10)).Pixels, 0);
}

TEST(ColorStatistics, EveryPixelCountsOnceHoweverItsRowRepeatsColours) {
    // Rows drawn from small palettes, so that a row meets a colour again
    // before and after others have pushed it out of the colour table, and
    // from a large one, so that most pixels bring a new colour in. Every
    // pixel's L*a*b* added up directly must give the same means.
    std::mt19937 random(5);
    for (const int paletteSize : {2, 7, 300, 100000}) {
        SCOPED_TRACE(paletteSize);
        std::vector<std::array<int, 3>> palette(static_cast<size_t>(paletteSize));
        for (auto& colour : palette)
            colour = {int(random() % 256), int(random() % 256), int(random() % 256)};
        Picture picture(401, 151, pf24bit);
        double sums[3] = {};
        for (int y = 0; y < 151; ++y)
            for (int x = 0; x < 401; ++x) {
                const auto& [r, g, b] = palette[random() % palette.size()];
                SetPixel(picture, x, y, r, g, b);
                const TLab lab = SrgbToLab(r, g, b);
                sums[0] += lab.L;
                sums[1] += lab.a;
                sums[2] += lab.b;
            }
        const double pixels = 401.0 * 151;
        const TColorStatistics s = ColorStatistics(picture, QRegion(0, 0, 401, 151));
        EXPECT_EQ(s.Pixels, 401 * 151);
        for (int c = 0; c < 3; ++c) {
            std::int64_t counted = 0;
            for (const std::uint32_t count : s.Histograms[ccL + c].Counts)
                counted += count;
            EXPECT_EQ(counted, 401 * 151) << c;
            // One pixel more or less would move a mean by nearly 1e-3.
            EXPECT_NEAR(s.Channels[ccL + c].Mean, sums[c] / pixels, 1e-4) << c;
        }
    }
}

TEST(ColorStatistics, AnySplitOfTheRowsOverTheCoresGivesTheSameFigures) {
    // Many colours, so that the bands' own colour tables miss and differ.
    std::mt19937 random(11);
    Picture picture(301, 203, pf24bit);
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 301; ++x)
            SetPixel(picture, x, y, int(random() % 256), int(random() % 256), int(random() % 256));
    const QRegion regions[] = {
        QRegion(20, 10, 250, 180, QRegion::Ellipse),
        QRegion(0, 0, 301, 1),                                        // one row
        QRegion(-40, 150, 100, 100) | QRegion(200, -30, 30, 300),      // two pieces over the edges
        QRegion(150, 0, 1, 203),                                      // one column
    };
    for (const QRegion& region : regions) {
        SCOPED_TRACE(testing::Message() << region.boundingRect().x() << "," << region.boundingRect().width());
        TColorStatistics alone;
        {
            const RowBanding oneThread(1, 0);
            alone = ColorStatistics(picture, region);
        }
        for (int threads : {2, 3, 8}) {
            const RowBanding split(threads, 0);
            const TColorStatistics s = ColorStatistics(picture, region);
            EXPECT_EQ(s.Pixels, alone.Pixels);
            for (int c = 0; c < 6; ++c) {
                EXPECT_EQ(s.Channels[c].Mean, alone.Channels[c].Mean) << threads << " " << c;
                EXPECT_EQ(s.Channels[c].Median, alone.Channels[c].Median) << threads << " " << c;
                EXPECT_EQ(s.Channels[c].Deviation, alone.Channels[c].Deviation) << threads << " " << c;
                EXPECT_EQ(s.Histograms[c].Counts, alone.Histograms[c].Counts) << threads << " " << c;
            }
        }
    }
}

TEST(ColorStatistics, PicturesOfOtherFormatsReadAsTheirColours) {
    const Picture bgr = Filled(20, 20, 200, 100, 50);
    for (TPixelFormat format : {pf32bit, pf16bit}) {
        Picture other = bgr;
        other.SetPixelFormat(format);
        const TColorStatistics s = ColorStatistics(other, QRegion(0, 0, 20, 20));
        const TColorStatistics expected = ColorStatistics(InFormat(other, pf24bit), QRegion(0, 0, 20, 20));
        EXPECT_EQ(s.Channels[ccL].Mean, expected.Channels[ccL].Mean);
    }
}

// A document whose picture has a red left half and a blue right half.
struct ShapeColors : ::testing::Test {
    FakeSurface surface{300, 200};
    TVectorGraph document{&surface, QString()};
    void SetUp() override {
        document.BasePicture = Filled(200, 100, 0, 0, 255);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                SetPixel(document.BasePicture, x, y, 255, 0, 0);
    }
    template <typename Shape> Shape& Add(double x1, double y1, double x2, double y2) {
        auto shape = std::make_unique<Shape>(&document, &surface);
        shape->StartX = x1;
        shape->StartY = y1;
        shape->EndX = x2;
        shape->EndY = y2;
        shape->State = dsFinished;
        Shape& added = *shape;
        document.AddEntry(std::move(shape));
        return added;
    }
};

TEST_F(ShapeColors, EveryClosedShapeReadsItsInteriorOncePerOutlineAndPicture) {
    TEllipse& ellipse = Add<TEllipse>(10, 10, 60, 60);
    const auto first = ellipse.Colors();
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->Channels[ccRed].Mean, 255, 1e-9);
    // Asking again, as every repaint and table refresh does, computes nothing.
    EXPECT_EQ(ellipse.Colors(), first);
    // At another zoom the shape covers the same picture pixels.
    document.SetZoom(2.5);
    EXPECT_EQ(ellipse.Colors(), first);

    // Moved over the blue half: read again.
    ellipse.StartX += 120;
    ellipse.EndX += 120;
    const auto moved = ellipse.Colors();
    EXPECT_NE(moved, first);
    EXPECT_NEAR(moved->Channels[ccBlue].Mean, 255, 1e-9);
    EXPECT_NEAR(moved->Channels[ccRed].Mean, 0, 1e-9);

    // A picture operation gives another picture, and undo the first one back.
    document.AddEntry(std::make_unique<TInvertRect>(&document, &surface));
    const auto inverted = ellipse.Colors();
    EXPECT_NE(inverted, moved);
    EXPECT_NEAR(inverted->Channels[ccRed].Mean, 255, 1e-9);
    EXPECT_NEAR(inverted->Channels[ccBlue].Mean, 0, 1e-9);
    document.Undo();
    EXPECT_NEAR(ellipse.Colors()->Channels[ccBlue].Mean, 255, 1e-9);
}

TEST_F(ShapeColors, TintsAreNotPartOfTheColour) {
    TRectangle& box = Add<TRectangle>(10, 10, 50, 50);
    box.SetTint({true, -255, 200, 0});
    document.TintRed = 100;
    EXPECT_NEAR(box.Colors()->Channels[ccRed].Mean, 255, 1e-9);
    EXPECT_EQ(box.Colors()->Pixels, 40 * 40);
}

TEST_F(ShapeColors, ShapesOfEveryKindCountTheirOwnPixels) {
    const double side = 40;
    EXPECT_EQ(Add<TRectangle>(0, 0, side, side).Colors()->Pixels, 1600);
    const auto round = Add<TRoundRect>(0, 0, side, side).Colors()->Pixels;
    const auto ellipse = Add<TEllipse>(0, 0, side, side).Colors()->Pixels;
    EXPECT_LT(round, 1600);
    EXPECT_LT(ellipse, round);
    EXPECT_NEAR(double(ellipse), 3.14159 * 20 * 20, 60);
    auto polygon = std::make_unique<TPolygon>(&document, &surface);
    for (QPointF p : {QPointF(0, 0), QPointF(40, 0), QPointF(0, 40), QPointF(0, 0)}) {
        TPointX point(polygon.get());
        point.X = p.x();
        point.Y = p.y();
        polygon->Points.push_back(point);
    }
    polygon->State = dsFinished;
    TPolygon& triangle = *polygon;
    document.AddEntry(std::move(polygon));
    EXPECT_NEAR(double(triangle.Colors()->Pixels), 800, 50);
}

TEST_F(ShapeColors, TwoShapesCompareByDeltaE2000AndTheTableCarriesIt) {
    TEllipse& red = Add<TEllipse>(10, 10, 60, 60);
    TEllipse& blue = Add<TEllipse>(110, 10, 160, 60);
    const std::optional<double> difference = ColorDifference(red, blue);
    ASSERT_TRUE(difference);
    EXPECT_NEAR(*difference, DeltaE2000(SrgbToLab(255, 0, 0), SrgbToLab(0, 0, 255)), 1e-3);
    document.AddEntry(std::make_unique<TColorComparison>(&document, &red, &blue));
    const std::vector<TMeasurement> table = MeasurementsOf(document);
    ASSERT_EQ(table.size(), 3u);
    const TMeasureValue* value = table[2].ValueNamed(QStringLiteral("色差 ΔE2000"));
    ASSERT_TRUE(value);
    EXPECT_NEAR(value->Value, *difference, 1e-9);
    // The grid shows the mean colour and its spread; the table every value.
    const QString info = MeasurementInfo(red);
    EXPECT_TRUE(info.contains(QStringLiteral("颜色 L*=53.24\r\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("L* 标准差=0.00\r\n")));
    EXPECT_FALSE(info.contains(QStringLiteral("R 中位数")));
    EXPECT_TRUE(table[0].ValueNamed(QStringLiteral("R 中位数")));

    // A shape off the picture has no colour to compare.
    TRectangle& outside = Add<TRectangle>(250, 150, 290, 190);
    EXPECT_FALSE(ColorDifference(red, outside));
    EXPECT_FALSE(MeasurementOf(document, outside)->ValueNamed(QStringLiteral("颜色 L*")));
}

TEST_F(ShapeColors, ColoursAndComparisonsComeBackFromTheAnnotationFileAtTheExtremes) {
    // Black, white and the sRGB primaries, whose a* and b* reach furthest.
    const int colours[][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    Picture extremes = Filled(500, 100, 0, 0, 0);
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                SetPixel(extremes, 100 * i + x, y, colours[i][0], colours[i][1], colours[i][2]);
    document.BasePicture = extremes;
    std::vector<TEllipse*> shapes;
    for (int i = 0; i < 5; ++i)
        shapes.push_back(&Add<TEllipse>(100 * i + 10, 10, 100 * i + 90, 90));
    // One more over all five, to the picture's edges.
    TRectangle& across = Add<TRectangle>(0, 0, 500, 100);
    document.AddEntry(std::make_unique<TColorComparison>(&document, shapes[3], shapes[4]));
    document.AddEntry(std::make_unique<TColorComparison>(&document, shapes[0], &across));

    const TPictureIdentity picture{QStringLiteral("stones.png"), 500, 100, QByteArray(32, '\x01')};
    const QByteArray bytes = AnnotationFileBytes(picture, document);
    TVectorGraph restored(&surface, QString());
    restored.BasePicture = extremes;
    RestoreAnnotations(ParseAnnotations(bytes).State, restored);
    EXPECT_EQ(AnnotationState(restored), AnnotationState(document));

    // The file keeps the values as the table shows them.
    const QJsonArray history = QJsonDocument::fromJson(bytes).object().value("history").toArray();
    const std::vector<TMeasurement> measurements = MeasurementsOf(restored);
    ASSERT_EQ(measurements.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject values = history[i].toObject().value("values").toObject();
        for (const TMeasureValue& value : measurements[i].Values)
            EXPECT_EQ(values.value(value.Name).toDouble(), ValueNumber(value, restored.Units).toDouble())
                << value.Name.toStdString();
    }
    const TLab green = SrgbToLab(0, 255, 0);
    EXPECT_NEAR(measurements[3].ValueNamed(QStringLiteral("颜色 a*"))->Value, green.a, 0.01);
    EXPECT_NEAR(measurements[6].ValueNamed(QStringLiteral("色差 ΔE2000"))->Value,
                DeltaE2000(green, SrgbToLab(0, 0, 255)), 1e-3);
    EXPECT_NEAR(measurements[5].ValueNamed(QStringLiteral("R 平均"))->Value, 255.0 * 20000 / 50000, 1e-9)
        << "two of the five blocks are full red";

    // A comparison naming something other than an earlier closed shape is refused.
    QJsonObject state = QJsonDocument::fromJson(bytes).object();
    QJsonArray edited = history;
    QJsonObject comparison = edited[7].toObject();
    comparison["second"] = 6;
    edited[7] = comparison;
    state["history"] = edited;
    TVectorGraph refused(&surface, QString());
    EXPECT_THROW(RestoreAnnotations(state, refused), EReadError);
}

} // namespace
