#include "core/Calibration.h"

#include <cmath>

namespace {

// The value with at most six significant digits, in plain decimal form.
QString SixSignificantDigits(double value) {
    const int integerDigits = static_cast<int>(std::floor(std::log10(value))) + 1;
    QString text = QString::number(value, 'f', std::max(0, 6 - integerDigits));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QString CalibratedRatio(double pixels, double centimetres, int ppi) {
    return SixSignificantDigits(centimetres * ppi / pixels) + QStringLiteral(":1");
}
