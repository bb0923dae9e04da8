#pragma once

#include "core/Picture.h"
#include "core/Units.h"

#include <QString>
#include <QStringList>

// How the pictures of a batch are measured: the calibration they are read
// with, as the CSV names it, the ratio that converts its pixels, and the unit.
struct TMeasureOptions {
    QString Calibration;
    QString Ratio;
    TDisplayUnit Units{};
};

// What the batch measurement finds in one picture; a picture that could not be
// read or measured has its reason in Error and nothing measured.
struct TPictureRow {
    QString File;
    int Width = 0;
    int Height = 0;
    QString Calibration;
    TDisplayUnit Units{};
    QString Error;
};

// Measures one decoded picture.
TPictureRow MeasurePicture(const QString& file, const Picture& picture, const TMeasureOptions& options);
// The row of a picture that failed, with the reason.
TPictureRow FailedPictureRow(const QString& file, const TMeasureOptions& options, const QString& error);

// The CSV columns of the rows, with the program's CSV rules (MeasurementCsv.h):
// the header, and each row's fields in the same order.
QStringList PictureRowHeader();
QStringList PictureRowFields(const TPictureRow& row);
