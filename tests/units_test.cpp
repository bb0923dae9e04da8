/*
 * Tests the length units: how many of each unit make a centimetre, their names and keys, and the
 * length and area texts a calibrated document gives. It also covers the uncalibrated default and
 * the scale line on the status bar, and how `FormatDecimals` rounds. `Calibrated` sets a fixed
 * scale and display unit on a document, so the expected texts follow from that scale.
 */
#include "core/Calibration.h"
#include "core/Document.h"
#include "core/NumberFormat.h"
#include "core/Units.h"

#include <gtest/gtest.h>

namespace {

// 500 picture pixels make 10 millimetres: 0.192 centimetres to the inch of 96 pixels.
TVectorGraph& Calibrated(TVectorGraph& document, TDisplayUnit units) {
    // Passing 500 and 1.0 to `CalibratedRatio` gives 50 pixels per millimetre, so the 1300-pixel
    // line below is 26 mm, 2.6 cm or 1.0236 in.
    document.SetScale(CalibratedRatio(500, 1.0));
    document.Units = units;
    return document;
}

} // namespace

TEST(Units, EveryUnitConvertsTheCentimetreValueAndNamesItself) {
    struct Case {
        TLengthUnit unit;
        double per;
        const char* name;
        const char* key;
        const char* length;
        const char* area;
    };
    // A 1300-pixel line and a 1300 x 1300 square at 50 pixels to the millimetre.
    for (const Case c : {Case{TLengthUnit::Micrometre, 10000, "微米", "um", "26000.0000微米", "676000000.0000平方微米"},
                         Case{TLengthUnit::Millimetre, 10, "毫米", "mm", "26.0000毫米", "676.0000平方毫米"},
                         Case{TLengthUnit::Centimetre, 1, "厘米", "cm", "2.6000厘米", "6.7600平方厘米"},
                         Case{TLengthUnit::Inch, 1 / 2.54, "英寸", "in", "1.0236英寸", "1.0478平方英寸"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(UnitsPerCentimetre(c.unit), c.per);
        EXPECT_EQ(UnitName(c.unit), QString::fromUtf8(c.name));
        EXPECT_EQ(SquareUnitName(c.unit), QStringLiteral("平方") + QString::fromUtf8(c.name));
        // A unit must survive the round trip through its key, and the key must match the expected
        // short text.
        EXPECT_EQ(UnitFromKey(UnitKey(c.unit)), c.unit);
        EXPECT_EQ(UnitKey(c.unit), QLatin1String(c.key));
        TVectorGraph document(nullptr, QString());
        Calibrated(document, {c.unit, 4});
        EXPECT_EQ(document.LengthText(1300), QString::fromUtf8(c.length));
        // The area of a 2.6 cm square is 6.76 square centimetres, or 676 square millimetres.
        EXPECT_EQ(document.AreaText(1300.0 * 1300), QString::fromUtf8(c.area));
        // Pixels per unit times the length of one pixel in that unit must come to 1.
        EXPECT_NEAR(document.PixelsPerUnit() * document.LengthInUnit(1), 1.0, 1e-12);
    }
    // An unknown key or an empty string must give no unit.
    EXPECT_FALSE(UnitFromKey(QStringLiteral("km")));
    EXPECT_FALSE(UnitFromKey(QString()));
}

TEST(Units, TheDefaultIsCentimetresWithOneDecimalAsTheRatioAlwaysRead) {
    TVectorGraph document(nullptr, QString());
    EXPECT_EQ(document.Units, (TDisplayUnit{TLengthUnit::Centimetre, 1}));
    EXPECT_FALSE(document.Calibration);
    // Without calibration, 96 pixels read as 1.0 cm and 96 x 96 pixels as 1.0 square centimetre.
    EXPECT_EQ(document.LengthText(96), QStringLiteral("1.0厘米"));
    EXPECT_EQ(document.AreaText(96 * 96), QStringLiteral("1.0平方厘米"));
    EXPECT_EQ(ScaleStatus(document), QStringLiteral("比例 1:1（未标定）"));
}

TEST(Units, StatusNamesTheCalibrationAndItsPixelsPerUnit) {
    TVectorGraph document(nullptr, QString());
    Calibrated(document, {TLengthUnit::Millimetre, 2});
    document.Calibration = QStringLiteral("镜头A");
    // The status shows pixels per unit to two decimals; an empty calibration name is replaced by a
    // fixed word, and in micrometres 50 pixels per millimetre becomes 0.05 pixels per micrometre.
    EXPECT_EQ(ScaleStatus(document), QStringLiteral("标定：镜头A · 50.00 像素/毫米"));
    document.Calibration = QString();
    EXPECT_EQ(ScaleStatus(document), QStringLiteral("标定：未命名 · 50.00 像素/毫米"));
    document.Units.Unit = TLengthUnit::Micrometre;
    EXPECT_EQ(ScaleStatus(document), QStringLiteral("标定：未命名 · 0.05 像素/微米"));
}

TEST(NumberFormat, DecimalsFromNoneToFourRoundHalvesAwayAndNeverShowMinusZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // The cases include values just below a round number, halves rounded away from zero (0.125 to
    // 0.13, -1.25 to -1.3), and negatives that round to zero, which must print without a minus
    // sign.
    for (const Case c : {Case{25.999999999999996, 2, "26.00"}, Case{5.999999999999997, 4, "6.0000"},
                         Case{24.516, 2, "24.52"}, Case{0.125, 2, "0.13"}, Case{2.5, 0, "3"},
                         Case{0.00005, 4, "0.0001"}, Case{-0.001, 2, "0.00"}, Case{-0.4, 0, "0"},
                         Case{-1.25, 1, "-1.3"}, Case{1e9, 4, "1000000000.0000"}, Case{7, 0, "7"}})
        EXPECT_EQ(FormatDecimals(c.value, c.decimals), QLatin1String(c.text)) << c.value << " " << c.decimals;
}
