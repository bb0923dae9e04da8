#pragma once

#include "objects/Measurements.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The measurement table as a CSV file for spreadsheet programs: UTF-8 with a
// byte-order mark, CR LF line ends, fields quoted where they must be. The
// first two lines name the picture ("图片") and the ratio ("比例尺"); then a
// header row and one row per measurement: number, kind, length, perimeter,
// area and angle (in degrees) as plain numbers at full precision with "." as
// decimal point, the units of the values the row has, and the points in picture
// pixels as X1, Y1, X2, Y2 ... as many as the entry with most points has;
// every row has as many fields as the header.
QByteArray MeasurementsCsv(const QString& pictureName, const QString& ratio,
                           const std::vector<TMeasurement>& measurements);
