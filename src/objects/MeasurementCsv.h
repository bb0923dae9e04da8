#pragma once

#include "objects/Measurements.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The measurement table as a CSV file that spreadsheet programs and data
// libraries read at once: UTF-8 with a byte-order mark, CR LF line ends,
// fields quoted where they must be, the header on the first line. Each row
// holds the picture's file name, the calibration, the unit, the entry's
// number and kind, a value in every column of MeasureValueNames() the entry
// has (rounded to the decimals shown, angles in whole degrees), a text box's
// text, and the points in picture pixels with two decimals as X1, Y1, X2,
// Y2 ... as many as the entry with most points has. A field that a
// spreadsheet would take for a formula starts with "'".
QByteArray MeasurementsCsv(const QString& pictureName, const QString& calibration, const TDisplayUnit& units,
                           const std::vector<TMeasurement>& measurements);

// What every CSV file of the program starts with, so that spreadsheet
// programs read it as UTF-8.
inline const QByteArray CsvByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
// One line of such a file: the fields quoted where they must be and guarded
// against formulas, joined by commas, ended by CR LF.
QString CsvLine(const QStringList& fields);
