#include "core/NumberFormat.h"

#include <cmath>

QString FormatDecimals(double value, int decimals) {
    // printf rounds the exact binary value with ties to even; only a value
    // whose last shown digit is followed by an exact half needs another answer.
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (std::isfinite(scaled) && std::fma(value, scale, -scaled) == 0.0 &&
        std::fabs(scaled - std::trunc(scaled)) == 0.5)
        value = (std::trunc(scaled) + (scaled > 0 ? 1.0 : -1.0)) / scale;
    // Always ".": a ratio such as "1.5:1" is read back with it, whatever the locale.
    QString text = QString::asprintf("%.*f", decimals, value);
    // "-0.00" would read as a negative size.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 1 - (decimals > 0))
        text.remove(0, 1);
    return text;
}
