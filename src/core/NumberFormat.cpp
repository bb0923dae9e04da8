#include "core/NumberFormat.h"

#include <QLocale>
#include <cmath>

QString FormatOneDecimal(double value) {
    // printf rounds the exact binary value with ties to even; only a value
    // whose tenths are an exact half needs another answer.
    const double tenths = value * 10.0;
    if (std::isfinite(tenths) && std::fma(value, 10.0, -tenths) == 0.0 &&
        std::fabs(tenths - std::trunc(tenths)) == 0.5)
        value = (std::trunc(tenths) + (tenths > 0 ? 1.0 : -1.0)) / 10.0;
    QString text = QString::asprintf("%.1f", value);
    const QString point = QLocale::system().decimalPoint();
    if (point != QStringLiteral("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}
