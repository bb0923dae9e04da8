/*
 * Turns a document's scale and calibration into text: CalibratedRatio builds an N:1 ratio from a
 * measured line, CalibrationLabel names a calibration, and ScaleStatus uses both that name and the
 * document's pixels-per-unit figure for the status bar.
 */
#include "core/Calibration.h"

#include "core/Document.h"
#include "core/NumberFormat.h"
#include "core/Units.h"

#include <cmath>

namespace {

// The value with at most six significant digits, in plain decimal form.
QString SixSignificantDigits(double value) {
    // Decimals fill six digits after the integer part: 37.795 has two integer digits, so four
    // decimals give "37.7950", trimmed to "37.795"; 0.5 gives "0.500000", trimmed to "0.5".
    const int integerDigits = static_cast<int>(std::floor(std::log10(value))) + 1;
    QString text = QString::number(value, 'f', std::max(0, 6 - integerDigits));
    // Zeros are trimmed only after a decimal point, so "100" keeps its own.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QString CalibratedRatio(double pixels, double centimetres) {
    return SixSignificantDigits(centimetres * MeasurePixelsPerInch / pixels) + QStringLiteral(":1");
}

QString CalibrationLabel(const std::optional<QString>& calibration) {
    if (!calibration)
        return QStringLiteral("未标定");
    return calibration->isEmpty() ? QStringLiteral("未命名") : *calibration;
}

QString ScaleStatus(const TVectorGraph& document) {
    if (!document.Calibration)
        return QStringLiteral("比例 %1（未标定）").arg(document.ScaleText);
    const QString name = CalibrationLabel(document.Calibration);
    // Two decimals say enough of a large figure; a small one keeps four digits.
    const double perUnit = document.PixelsPerUnit();
    const QString figure = perUnit >= 1 ? FormatDecimals(perUnit, 2) : QString::number(perUnit, 'g', 4);
    return QStringLiteral("标定：%1 · %2 像素/%3").arg(name, figure, UnitName(document.Units.Unit));
}
