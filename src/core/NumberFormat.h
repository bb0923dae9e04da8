#pragma once

#include <QString>

// A measurement with exactly one decimal, as "%.1f" shows it, except that an
// exact half is rounded away from zero (0.25 gives 0.3); the decimal separator
// is the system locale's.
QString FormatOneDecimal(double value);
