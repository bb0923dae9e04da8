#include "objects/PictureMeasurement.h"

#include "core/Document.h"
#include "imaging/EllipseFit.h"
#include "imaging/Outline.h"
#include "objects/FittedEllipse.h"
#include "objects/Polygon.h"

#include <algorithm>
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

// The measured value of that name as a plain number, as the table's CSV writes it.
QString ValueField(const TPictureRow& row, const QString& name) {
    const auto found = std::find_if(row.Values.begin(), row.Values.end(),
                                    [&name](const TMeasureValue& value) { return value.Name == name; });
    return found == row.Values.end() ? QString() : ValueNumber(*found, row.Units);
}

const std::vector<TRowColumn>& Columns() {
    static const std::vector<TRowColumn> columns = [] {
        std::vector<TRowColumn> list{
            {QStringLiteral("图片"), [](const TPictureRow& row) { return row.File; }},
            {QStringLiteral("宽度（像素）"), [](const TPictureRow& row) { return Measured(row, row.Width); }},
            {QStringLiteral("高度（像素）"), [](const TPictureRow& row) { return Measured(row, row.Height); }},
            {QStringLiteral("标定"), [](const TPictureRow& row) { return row.Calibration; }},
            {QStringLiteral("单位"), [](const TPictureRow& row) { return UnitName(row.Units.Unit); }},
        };
        for (const char* name : {"最大卡尺", "最小卡尺", "长宽比", "面积", "周长", "长轴", "短轴", "颜色 L*", "颜色 a*",
                                 "颜色 b*", "彩度 C*", "色相 h°"}) {
            const QString caption = QString::fromUtf8(name);
            list.push_back({caption, [caption](const TPictureRow& row) { return ValueField(row, caption); }});
        }
        list.push_back({QStringLiteral("错误"), [](const TPictureRow& row) { return row.Error; }});
        return list;
    }();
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
    // The outline is measured as the window measures a polygon on this picture.
    TVectorGraph document(nullptr, QString());
    document.BasePicture = picture;
    document.SetScale(options.Ratio);
    document.Units = options.Units;
    const QPolygonF found = FindMainObjectOutline(picture, DefaultOutlineTolerance);
    auto outline = std::make_unique<TPolygon>(&document, nullptr);
    for (const QPointF& vertex : found) {
        TPointX point(outline.get());
        point.X = vertex.x();
        point.Y = vertex.y();
        outline->Points.push_back(point);
    }
    outline->Points.push_back(outline->Points.front());
    outline->State = dsFinished;
    TFittedEllipse ellipse(&document, nullptr);
    ellipse.SetShape(FitEllipse(found));
    if (const std::optional<TMeasurement> measured = MeasurementOf(document, *outline))
        row.Values = measured->Values;
    if (const std::optional<TMeasurement> fitted = MeasurementOf(document, ellipse))
        for (const TMeasureValue& value : fitted->Values)
            if (value.Name == QLatin1String("长轴") || value.Name == QLatin1String("短轴"))
                row.Values.push_back(value);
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
