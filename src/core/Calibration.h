#pragma once

#include <QString>
#include <optional>

class TVectorGraph;

// The ratio text that makes a line of `pixels` picture pixels read
// `centimetres`: N:1 with N = centimetres x 96 / pixels, N written with at
// most six significant digits and never in exponent form, so the scale
// dialog and the settings file take it as any typed ratio.
QString CalibratedRatio(double pixels, double centimetres);

// The calibration as named in the status bar and the measurement file: its
// name, "未命名" for one made without a name, "未标定" for none.
QString CalibrationLabel(const std::optional<QString>& calibration);

// What the status bar says of the document's scale: "标定：<name> · 50.00
// 像素/毫米" for a calibrated ratio, "比例 1:1（未标定）" for a typed one.
QString ScaleStatus(const TVectorGraph& document);
