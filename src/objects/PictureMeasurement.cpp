/*
 * Measures the main object of one picture for a batch, and lays out the batch's CSV columns.
 * MeasurePicture builds a throwaway document holding the picture, scale, calibration and unit. It
 * finds the main object's outline, measures it as a polygon with the axes of its fitted ellipse
 * and an optional colour difference, and can write an annotation file. Errors become the row's
 * Error text. The header and the fields come from the same static column list, so they always have
 * the same count and order.
 */
#include "objects/PictureMeasurement.h"

#include "core/Calibration.h"
#include "core/Document.h"
#include "core/Errors.h"
#include "imaging/ColorStatistics.h"
#include "imaging/EllipseFit.h"
#include "imaging/Outline.h"
#include "objects/AnnotationFile.h"
#include "objects/AutoOutline.h"
#include "objects/FittedEllipse.h"
#include "objects/Polygon.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace {

// Each column once, with its caption beside the field it takes from a row, so
// that the header and the rows cannot come apart as columns are added.
struct TRowColumn {
    // The header text; for the measured columns it is also the value name that the field looks up.
    QString Caption;
    // Builds that column's text for one row.
    std::function<QString(const TPictureRow&)> Field;
};

// A picture that could not be read has no size.
QString Size(int value) {
    // FailedPictureRow leaves the sizes at 0, so its size columns stay empty rather than showing
    // 0.
    return value > 0 ? QString::number(value) : QString();
}

// The measured value of that name as a plain number, as the table's CSV writes it.
QString ValueField(const TPictureRow& row, const QString& name) {
    const TMeasureValue* value = ValueNamed(row.Values, name);
    // A missing value gives an empty field. A polygon with no width has no 长宽比, and 色差 ΔE2000 is
    // empty when no reference colour was given.
    return value ? ValueNumber(*value, row.Units) : QString();
}

// Built once on first use: five descriptive columns, thirteen measured values and the error last,
// nineteen columns in all.
const std::vector<TRowColumn>& Columns() {
    static const std::vector<TRowColumn> columns = [] {
        std::vector<TRowColumn> list{
            {QStringLiteral("图片"), [](const TPictureRow& row) { return row.File; }},
            {QStringLiteral("宽度（像素）"), [](const TPictureRow& row) { return Size(row.Width); }},
            {QStringLiteral("高度（像素）"), [](const TPictureRow& row) { return Size(row.Height); }},
            {QStringLiteral("标定"), [](const TPictureRow& row) { return row.Calibration; }},
            {QStringLiteral("单位"), [](const TPictureRow& row) { return UnitName(row.Units.Unit); }},
        };
        for (const char* name : {"最大卡尺", "最小卡尺", "长宽比", "面积", "周长", "长轴", "短轴", "颜色 L*", "颜色 a*",
                                 "颜色 b*", "彩度 C*", "色相 h°", "色差 ΔE2000"}) {
            const QString caption = QString::fromUtf8(name);
            // The caption is captured by value, so each lambda keeps its own name after the loop
            // moves on.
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
    // The calibration is stored as the label text here, so a failed row still shows how it would
    // have been measured.
    row.Calibration = CalibrationLabel(options.Calibration);
    row.Units = options.Units;
    return row;
}

// The outline's sizes and colour as the window measures a polygon, the long
// and short axes of its fitted ellipse, and the colour difference to the
// reference.
std::vector<TMeasureValue> OutlineValues(TVectorGraph& document, const TPolygon& outline,
                                         const QPolygonF& found, const TMeasureOptions& options) {
    std::vector<TMeasureValue> values;
    // Measured with the default scope, so the outline's colour is read as well as its sizes and
    // calipers.
    if (const std::optional<TMeasurement> measured = MeasurementOf(document, outline))
        values = measured->Values;
    // A temporary ellipse with no surface that is never added to the document. It is fitted to the
    // pixel outline that was found, and only its two axes are kept; the polygon's own values hold
    // no 长轴 or 短轴, so no name appears twice.
    TFittedEllipse ellipse(&document, nullptr);
    ellipse.SetShape(FitEllipse(found));
    if (const std::optional<TMeasurement> fitted = MeasurementOf(document, ellipse, TMeasureScope::Sizes))
        for (const TMeasureValue& value : fitted->Values)
            if (value.Name == QStringLiteral("长轴") || value.Name == QStringLiteral("短轴"))
                values.push_back(value);
    const std::shared_ptr<const TColorStatistics> colors = outline.Colors();
    // The difference is taken only when a reference colour was given and the outline has colour
    // statistics.
    if (options.Reference && colors)
        values.push_back({QStringLiteral("色差 ΔE2000"), TValueKind::Color,
                          DeltaE2000(colors->MeanLab(), *options.Reference)});
    return values;
}

void WriteOutlineAnnotations(const QString& file, const QString& annotationFile, const TVectorGraph& document) {
    const QString folder = QFileInfo(annotationFile).path();
    // The folder is created first so that a nested annotation path can be written; failure throws
    // EInOutError with the folder in the message.
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    WriteAnnotationFile(annotationFile, IdentifyPicture(file, document.BasePicture), document);
}

} // namespace

TPictureRow MeasurePicture(const QString& file, const Picture& picture, const TMeasureOptions& options,
                           const TOutlineReduction* reduction) {
    TPictureRow row = RowOf(file, options);
    // The sizes are set before the try, so a picture whose outline cannot be found still reports
    // its width and height.
    row.Width = picture.Width();
    row.Height = picture.Height();
    try {
        TVectorGraph document(nullptr, QString());
        document.BasePicture = picture;
        // Setting the scale, calibration and unit before measuring makes LengthInUnit and
        // AreaInUnit convert as a document with these options would.
        document.SetScale(options.Ratio);
        document.Calibration = options.Calibration;
        document.Units = options.Units;
        const QPolygonF found = FindMainObjectOutline(picture, DefaultOutlineTolerance, reduction);
        auto outline = std::make_unique<TPolygon>(&document, nullptr);
        outline->SetPlacement(OutlinePlacement(found));
        outline->State = dsFinished;
        // Values are computed before the annotation file is written, so a failed write leaves the
        // row with both values and an Error.
        row.Values = OutlineValues(document, *outline, found, options);
        if (options.AnnotationFileOf) {
            // The outline joins the document only when annotations are kept, because the written
            // file is built from the document's history.
            document.AddEntry(std::move(outline));
            WriteOutlineAnnotations(file, options.AnnotationFileOf(file), document);
        }
    } catch (const EError& error) {
        // Only EError is caught here, and any other exception leaves the function.
        row.Error = error.Message();
    }
    return row;
}

TPictureRow FailedPictureRow(const QString& file, const TMeasureOptions& options, const QString& error) {
    TPictureRow row = RowOf(file, options);
    row.Error = error;
    return row;
}

QStringList PictureRowHeader() {
    QStringList header;
    // Same iteration as PictureRowFields, so each caption sits above its field.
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
