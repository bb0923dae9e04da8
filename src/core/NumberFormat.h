#pragma once

#include <QString>

// A measurement with the given number of decimals (0..4), as "%.*f" shows
// it, except that an exact half is rounded away from zero (0.25 gives 0.3
// with one decimal) and a value that rounds to zero shows no minus sign; the
// decimal separator is "." in every locale, as numbers are read.
QString FormatDecimals(double value, int decimals);
