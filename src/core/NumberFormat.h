#pragma once

#include <QString>

// A measurement with exactly one decimal, as "%.1f" shows it, except that an
// exact half is rounded away from zero (0.25 gives 0.3); the decimal separator
// is "." in every locale, as numbers are read.
QString FormatOneDecimal(double value);
