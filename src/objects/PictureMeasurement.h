#pragma once

#include "core/Cielab.h"
#include "core/Picture.h"
#include "core/Units.h"
#include "objects/Measurements.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TOutlineReduction;

// How the pictures of a batch are measured: the calibration they are read
// with, as a document keeps it (none for a typed ratio), the ratio that
// converts its pixels, and the unit.
struct TMeasureOptions {
    std::optional<QString> Calibration;
    QString Ratio = QStringLiteral("1:1");
    TDisplayUnit Units{};
    // The colour each main object is compared with, when one is given.
    std::optional<TLab> Reference;
    // Where the annotation file of a picture goes, when they are kept.
    std::function<QString(const QString& picture)> AnnotationFileOf;
};

// What the batch measurement finds in one picture; a picture that could not be
// read or measured has its reason in Error and nothing measured.
struct TPictureRow {
    QString File;
    int Width = 0;
    int Height = 0;
    QString Calibration;
    TDisplayUnit Units{};
    // The main object's outline as a polygon measures it (sizes, calipers and
    // colour), with the long and short axes of its fitted ellipse.
    std::vector<TMeasureValue> Values;
    QString Error;
};

// Measures one decoded picture: finds its main object, the largest region
// whose colour differs from the border's, and outlines it as the one-click
// tool does; when annotation files are kept, writes one holding the outline
// as a polygon for a person to check in the window. A picture without such
// an object, or whose annotation file cannot be written, has the reason in
// its row's Error. The reduction, when given, is the outline finder's, built
// while the picture was decoded.
TPictureRow MeasurePicture(const QString& file, const Picture& picture, const TMeasureOptions& options,
                           const TOutlineReduction* reduction = nullptr);
// The row of a picture that failed, with the reason.
TPictureRow FailedPictureRow(const QString& file, const TMeasureOptions& options, const QString& error);

// The CSV columns of the rows, with the program's CSV rules (MeasurementCsv.h):
// the header, and each row's fields in the same order.
QStringList PictureRowHeader();
QStringList PictureRowFields(const TPictureRow& row);
