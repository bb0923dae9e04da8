#include "core/NumberFormat.h"

#include <cmath>

QString FormatOneDecimal(double value) {
    // printf rounds the exact binary value with ties to even; only a value
    // whose tenths are an exact half needs another answer.
    const double tenths = value * 10.0;
    if (std::isfinite(tenths) && std::fma(value, 10.0, -tenths) == 0.0 &&
        std::fabs(tenths - std::trunc(tenths)) == 0.5)
        value = (std::trunc(tenths) + (tenths > 0 ? 1.0 : -1.0)) / 10.0;
    // Always ".": a ratio such as "1.5:1" is read back with it, whatever the locale.
    return QString::asprintf("%.1f", value);
}
