/*
 * Checks that MeasurePicture finds the main object in a drawn stone scene without any click and
 * reports sizes and colour that agree with the scene's true outline. Expected values are computed
 * from that outline with the same geometry helpers and unit conversion the program uses, and
 * compared within tolerances. A picture of plain background must give an error row whose fields
 * still line up with the header. ValuesOf turns a row into a name lookup, and Perimeter measures
 * the true outline.
 */
#include "SyntheticStones.h"

#include "core/Cielab.h"
#include "core/Document.h"
#include "core/Geometry.h"
#include "objects/PictureMeasurement.h"

#include <QLineF>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace {

// A later value with the same name overwrites an earlier one; the tests read entries with at(), so
// a missing name throws and fails the test.
std::map<QString, double> ValuesOf(const TPictureRow& row) {
    std::map<QString, double> values;
    for (const TMeasureValue& value : row.Values)
        values[value.Name] = value.Value;
    return values;
}

// The modulo wraps the last vertex back to the first, so the closing edge is counted: a triangle
// sums edges 0→1, 1→2 and 2→0. An empty outline gives 0.
double Perimeter(const QPolygonF& outline) {
    double length = 0;
    for (qsizetype i = 0; i < outline.size(); ++i)
        length += QLineF(outline[i], outline[(i + 1) % outline.size()]).length();
    return length;
}

} // namespace

// Stones of every cut, turned and blurred, found without a click: the sizes
// within the one-click tool's tolerances, in the calibration's unit, and the
// stone's colour.
TEST(PictureMeasurement, MainObjectIsMeasuredAsTheWindowMeasuresItsOutline) {
    const struct {
        const char* name;
        TStoneScene scene;
    } cases[] = {
        {"round", {TCut::Round, 640, 480, 1, 0}},
        {"oval, turned", {TCut::Oval, 640, 480, 3, 25}},
        {"cushion, upright picture", {TCut::Cushion, 480, 640, 4, -10}},
        {"pear", {TCut::Pear, 640, 480, 2, 180}},
        {"emerald, turned", {TCut::Emerald, 800, 600, 2, 40}},
        {"oval, a camera's picture", {TCut::Oval, 6000, 4000, 5, 30}},
    };
    // The ratio string given to MeasurePicture is also given to SetScale below, so expected pixel
    // values are converted by the same scale as the measured ones.
    const TMeasureOptions options{QStringLiteral("显微镜"), QStringLiteral("0.25:1"), {TLengthUnit::Millimetre, 3}, {}, {}};
    // A document with no surface, used only to convert pixel lengths and areas into the unit.
    TVectorGraph units(nullptr, QString());
    units.SetScale(options.Ratio);
    units.Units = options.Units;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPictureRow row = MeasurePicture(QStringLiteral("stone.jpg"), c.scene.Draw(), options);
        EXPECT_TRUE(row.Error.isEmpty()) << row.Error.toStdString();
        EXPECT_EQ(row.Width, c.scene.Width);
        EXPECT_EQ(row.Calibration, QStringLiteral("显微镜"));
        const std::map<QString, double> values = ValuesOf(row);
        const QPolygonF truth = c.scene.Outline();
        const TCaliperWidths calipers = CaliperWidths(truth);
        // Each quotient is checked against 1, so the tolerance is relative: 1% for area, 0.5% for
        // the calipers and 2% for the perimeter.
        EXPECT_NEAR(values.at(QStringLiteral("面积")) / units.AreaInUnit(PolygonArea(truth)), 1, 0.01);
        EXPECT_NEAR(values.at(QStringLiteral("最大卡尺")) / units.LengthInUnit(calipers.Largest), 1, 0.005);
        EXPECT_NEAR(values.at(QStringLiteral("最小卡尺")) / units.LengthInUnit(calipers.Smallest), 1, 0.005);
        // A ratio carries no unit, so it is compared with the pixel calipers directly.
        EXPECT_NEAR(values.at(QStringLiteral("长宽比")), calipers.Largest / calipers.Smallest, 0.01);
        EXPECT_NEAR(values.at(QStringLiteral("周长")) / units.LengthInUnit(Perimeter(truth)), 1, 0.02);
        // Only the order and sign of the axes are checked here; their exact lengths are checked in
        // the next test.
        EXPECT_GE(values.at(QStringLiteral("长轴")), values.at(QStringLiteral("短轴")));
        EXPECT_GT(values.at(QStringLiteral("短轴")), 0);
        // The stone is drawn in sRGB (40, 70, 170); its blurred rim pulls the mean a little towards the background.
        const TLab stone = SrgbToLab(40, 70, 170);
        const TLab mean{values.at(QStringLiteral("颜色 L*")), values.at(QStringLiteral("颜色 a*")),
                        values.at(QStringLiteral("颜色 b*"))};
        // A CIEDE2000 difference below 2 allows for the background blended in at the blurred rim.
        EXPECT_LT(DeltaE2000(mean, stone), 2.0);
    }
}

// The fitted ellipse of an oval stone has the oval's axes.
TEST(PictureMeasurement, FittedEllipseAxesOfAnOvalStone) {
    const TStoneScene scene{TCut::Oval, 640, 480, 2, 30};
    const TPictureRow row = MeasurePicture(QStringLiteral("oval.png"), scene.Draw(), 
                                           {std::nullopt, QStringLiteral("1:1"), {TLengthUnit::Centimetre, 2}, {}, {}});
    TVectorGraph units(nullptr, QString());
    // Only the unit is set on this converter; its scale stays as constructed.
    units.Units = {TLengthUnit::Centimetre, 2};
    const std::map<QString, double> values = ValuesOf(row);
    EXPECT_NEAR(values.at(QStringLiteral("长轴")) / units.LengthInUnit(2 * scene.Size()), 1, 0.01);
    // The expected short axis is 0.68 of the long one, each taken as twice the scene's size.
    EXPECT_NEAR(values.at(QStringLiteral("短轴")) / units.LengthInUnit(2 * 0.68 * scene.Size()), 1, 0.01);
}

// A picture with nothing on it but its background is a row with the reason
// and the picture's size; the batch goes on.
TEST(PictureMeasurement, PlainPictureIsARowWithTheReason) {
    // The 1×1 picture and the 5000×3 strip check edge cases beyond an ordinary plain picture.
    for (const QSize size : {QSize(300, 200), QSize(1, 1), QSize(5000, 3)}) {
        Picture plain(size.width(), size.height(), pf24bit);
        for (int y = 0; y < plain.Height(); ++y)
            std::fill_n(plain.ScanLine(y), 3 * plain.Width(), uchar(180));
        const TPictureRow row = MeasurePicture(QStringLiteral("plain.png"), plain, {});
        EXPECT_TRUE(row.Error.startsWith(QStringLiteral("未找到轮廓："))) << row.Error.toStdString();
        EXPECT_TRUE(row.Values.empty());
        const QStringList fields = PictureRowFields(row);
        // Fields 1 and 2 carry the picture's width and height even though nothing was measured.
        EXPECT_EQ(fields.mid(1, 2), (QStringList{QString::number(size.width()), QString::number(size.height())}));
        EXPECT_EQ(fields.last(), row.Error);
        // An error row has as many fields as the header, so its columns stay aligned in the batch
        // output.
        EXPECT_EQ(fields.size(), PictureRowHeader().size());
    }
}
