#include "objects/PictureMeasurement.h"

#include <functional>
#include <vector>

namespace {

// Each column once, with its caption beside the field it takes from a row, so
// that the header and the rows cannot come apart as columns are added.
struct TRowColumn {
    QString Caption;
    std::function<QString(const TPictureRow&)> Field;
};

QString Measured(const TPictureRow& row, int value) {
    return row.Error.isEmpty() ? QString::number(value) : QString();
}

const std::vector<TRowColumn>& Columns() {
    static const std::vector<TRowColumn> columns{
        {QStringLiteral("图片"), [](const TPictureRow& row) { return row.File; }},
        {QStringLiteral("宽度（像素）"), [](const TPictureRow& row) { return Measured(row, row.Width); }},
        {QStringLiteral("高度（像素）"), [](const TPictureRow& row) { return Measured(row, row.Height); }},
        {QStringLiteral("标定"), [](const TPictureRow& row) { return row.Calibration; }},
        {QStringLiteral("单位"), [](const TPictureRow& row) { return UnitName(row.Units.Unit); }},
        {QStringLiteral("错误"), [](const TPictureRow& row) { return row.Error; }},
    };
    return columns;
}

// A row that names the picture and how it is measured, with nothing measured yet.
TPictureRow RowOf(const QString& file, const TMeasureOptions& options) {
    TPictureRow row;
    row.File = file;
    row.Calibration = options.Calibration;
    row.Units = options.Units;
    return row;
}

} // namespace

TPictureRow MeasurePicture(const QString& file, const Picture& picture, const TMeasureOptions& options) {
    TPictureRow row = RowOf(file, options);
    row.Width = picture.Width();
    row.Height = picture.Height();
    return row;
}

TPictureRow FailedPictureRow(const QString& file, const TMeasureOptions& options, const QString& error) {
    TPictureRow row = RowOf(file, options);
    row.Error = error;
    return row;
}

QStringList PictureRowHeader() {
    QStringList header;
    for (const TRowColumn& column : Columns())
        header << column.Caption;
    return header;
}

QStringList PictureRowFields(const TPictureRow& row) {
    QStringList fields;
    for (const TRowColumn& column : Columns())
        fields << column.Field(row);
    return fields;
}
