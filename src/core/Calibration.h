#pragma once

#include <QString>

// The ratio text that makes a line of `pixels` picture pixels read
// `centimetres`: N:1 with N = centimetres x ppi / pixels, N written with at
// most six significant digits and never in exponent form, so the scale
// dialog and the settings file take it as any typed ratio.
QString CalibratedRatio(double pixels, double centimetres, int ppi);
