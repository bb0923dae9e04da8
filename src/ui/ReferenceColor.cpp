/*
 * Finds the L*a*b* colour a batch compares against. It reads the colour from an annotation file's
 * saved history, or measures it from a picture with the batch's own options. Both ways look up the
 * three names in kLab and raise EError when any of them is missing.
 */
#include "ui/ReferenceColor.h"

#include "core/Errors.h"
#include "objects/AnnotationFile.h"
#include "ui/MeasureBatch.h"

#include <QJsonArray>
#include <QJsonObject>
#include <array>

namespace {

const std::array<QString, 3> kLab{QStringLiteral("颜色 L*"), QStringLiteral("颜色 a*"), QStringLiteral("颜色 b*")};

// Every closed shape keeps its colour with its values; a deleted one keeps none.
TLab AnnotationColor(const QString& file) {
    const TAnnotations annotations = ReadAnnotationFile(file);
    // History records are scanned in order, and the first one holding all three values gives the
    // colour.
    for (const QJsonValue& record : annotations.State.value(QLatin1String("history")).toArray()) {
        const QJsonObject values = record.toObject().value(QLatin1String("values")).toObject();
        if (values.contains(kLab[0]) && values.contains(kLab[1]) && values.contains(kLab[2]))
            return {values.value(kLab[0]).toDouble(), values.value(kLab[1]).toDouble(),
                    values.value(kLab[2]).toDouble()};
    }
    throw EError(QStringLiteral("标注文件 %1 中没有封闭图形，没有可比较的颜色").arg(file));
}

TLab PictureColor(const QString& file, TMeasureOptions options) {
    // The reference is measured alone: no annotation file, no comparison.
    options.AnnotationFileOf = {};
    options.Reference.reset();
    const TPictureRow row = MeasureFile(file, options);
    // A failed measurement carries its reason in row.Error, which becomes the exception's message.
    if (!row.Error.isEmpty())
        throw EError(row.Error);
    std::array<double, 3> lab{};
    for (size_t i = 0; i < kLab.size(); ++i) {
        const TMeasureValue* value = ValueNamed(row.Values, kLab[i]);
        if (!value)
            throw EError(QStringLiteral("图片 %1 中的物体没有颜色").arg(file));
        lab[i] = value->Value;
    }
    return {lab[0], lab[1], lab[2]};
}

} // namespace

TLab ReferenceColor(const QString& file, const TMeasureOptions& options) {
    // The extension is matched regardless of case, so ".TVA" also counts as an annotation file.
    if (file.endsWith(QLatin1String(".tva"), Qt::CaseInsensitive))
        return AnnotationColor(file);
    return PictureColor(file, options);
}
