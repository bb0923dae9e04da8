/*
 * Writes and reads annotation files, which are JSON objects. Each holds a format name, a version,
 * the picture's name, size and SHA-256, the document's settings and its history of entries.
 * Writing builds the object with AnnotationFileBytes and saves it through WriteFileSafely. Reading
 * goes from ReadAnnotationFile, which checks the file kind and size, to ParseAnnotations. That
 * step checks the bracket counts, format, version and picture identity and keeps the whole object
 * as State. RestoreAnnotations later applies State's settings and rebuilds the history, checking
 * that each reshaped object's recorded moves join up.
 */
#include "objects/AnnotationFile.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/Graphics.h"
#include "core/Picture.h"
#include "core/Reshape.h"
#include "core/SafeFileWriter.h"
#include "core/Settings.h"
#include "imaging/PictureFile.h"
#include "objects/EntryRecords.h"
#include "objects/Measurements.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace {

// Read back by exact comparison, so a file with any other format text is refused.
const QString kFormat = QStringLiteral("Torvane 标注");
// Files with a higher version are refused; lower ones are read.
constexpr int kVersion = 1;

// Restore wraps this error so the message gains the one-based step number.
[[noreturn]] void Fail(const QString& reason) { throw EReadError(reason); }

// The most objects and lists a file may hold: every entry of the longest
// history with all its styles and values, and the points of every figure
// together. Counted on the raw text, so that a file asking for more costs a
// scan and not the memory of a parsed document. Brackets inside texts count
// too, which only makes the bound stricter by the length of the texts.
constexpr qsizetype kMaxObjects = 8 * MaxHistoryEntries;
// Four million lists plus two for each history entry allowed.
constexpr qsizetype kMaxLists = 4'000'000 + 2 * MaxHistoryEntries;

// Counts every '{' and '[' byte, those inside strings too, before anything is parsed.
void CheckParseBudget(const QByteArray& bytes) {
    qsizetype objects = 0;
    qsizetype lists = 0;
    for (const char c : bytes) {
        objects += c == '{';
        lists += c == '[';
    }
    if (objects > kMaxObjects || lists > kMaxLists)
        Fail(QStringLiteral("文件中的步骤或点太多"));
}

bool NearlySamePlacement(const TPlacement& a, const TPlacement& b) {
    // Written with every digit a double has, read back the same: the margin
    // only spares arithmetic on the way.
    const auto near = [](double x, double y) { return std::abs(x - y) <= 1e-6 * std::max(1.0, std::abs(x)); };
    // A different number of points never matches, whatever the values.
    if (a.Points.size() != b.Points.size() || !near(a.Measure, b.Measure))
        return false;
    for (std::size_t i = 0; i < a.Points.size(); ++i)
        if (!near(a.Points[i].x(), b.Points[i].x()) || !near(a.Points[i].y(), b.Points[i].y()))
            return false;
    return true;
}

} // namespace

TPictureIdentity IdentifyPicture(const QString& fileName, const Picture& base) {
    // Only the file's base name is kept. The hash stays empty when there is no file name or the
    // file cannot be opened or read.
    TPictureIdentity identity{QFileInfo(fileName).fileName(), base.Width(), base.Height(), {}};
    QFile file(fileName);
    if (!fileName.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (hash.addData(&file))
            identity.Sha256 = hash.result();
    }
    return identity;
}

QJsonObject AnnotationSettings(const TVectorGraph& document) {
    // The name is written empty when the document is not calibrated; the separate flag decides on
    // reading.
    return {{"ratio", document.ScaleText},
            {"calibration", QJsonObject{{"calibrated", document.Calibration.has_value()},
                                        {"name", document.Calibration.value_or(QString())},
                                        {"unit", UnitKey(document.Units.Unit)},
                                        {"decimals", document.Units.Decimals},
                                        {"pixelsPerUnit", document.PixelsPerUnit()}}},
            {"tint", QJsonObject{{"red", document.TintRed},
                                 {"green", document.TintGreen},
                                 {"blue", document.TintBlue}}},
            {"showScaleBar", document.ShowScaleBar}};
}

QJsonObject AnnotationState(const TVectorGraph& document) {
    // Maps each entry's address to its position, so an entry's record can refer to earlier entries
    // by index.
    TEntryPlaces places;
    places.reserve(document.History.size());
    for (std::size_t i = 0; i < document.History.size(); ++i)
        places.emplace(document.History[i].get(), static_cast<int>(i));
    QJsonArray history;
    for (const auto& entry : document.History) {
        QJsonObject record = EntryRecord(*entry, places);
        // For scripts that read sizes without the formulas; never read back.
        // A deleted object keeps its record for undo but measures nothing.
        const std::optional<TMeasurement> measurement =
            entry->Hidden ? std::nullopt : MeasurementOf(document, *entry);
        if (measurement && !measurement->Values.empty()) {
            QJsonObject values;
            for (const TMeasureValue& value : measurement->Values)
                values.insert(value.Name, ValueNumber(value, document.Units).toDouble());
            record.insert("values", values);
        }
        history.append(record);
    }
    QJsonObject state = AnnotationSettings(document);
    state.insert("history", history);
    return state;
}

QByteArray AnnotationFileBytes(const TPictureIdentity& picture, const TVectorGraph& document) {
    QJsonObject file = AnnotationState(document);
    file.insert("format", kFormat);
    file.insert("version", kVersion);
    // The hash is written as hexadecimal, empty when the picture had none.
    file.insert("picture", QJsonObject{{"name", picture.FileName},
                                       {"width", picture.Width},
                                       {"height", picture.Height},
                                       {"sha256", QString::fromLatin1(picture.Sha256.toHex())}});
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

TAnnotations ParseAnnotations(const QByteArray& bytes) {
    // The bracket budget runs first, so an oversized file fails before any JSON is built.
    CheckParseBudget(bytes);
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        Fail(QStringLiteral("文件已损坏或不是标注文件"));
    const TRecordFields fields(json.object());
    if (json.object().value(QStringLiteral("format")) != kFormat)
        Fail(QStringLiteral("不是标注文件"));
    // The version must be an integer from 1 up; only one above kVersion is refused.
    if (fields.Integer(QStringLiteral("version"), 1, INT_MAX) > kVersion)
        Fail(QStringLiteral("文件由更新版本的程序保存，这个版本读不了"));
    const TRecordFields picture = fields.Object(QStringLiteral("picture"));
    // Empty for a picture that was no file.
    static const QRegularExpression hex(QStringLiteral("^([0-9a-fA-F]{64})?$"));
    // At most 64 characters; the pattern then accepts exactly none or 64 hexadecimal digits.
    const QString hash = picture.Text(QStringLiteral("sha256"), 64);
    if (!hex.match(hash).hasMatch())
        Fail(QStringLiteral("%1不是 SHA-256 值").arg(FieldName(QStringLiteral("sha256"))));
    const QByteArray sha256 = QByteArray::fromHex(hash.toLatin1());
    TAnnotations annotations;
    annotations.Picture = {picture.Text(QStringLiteral("name"), 4096),
                           picture.Integer(QStringLiteral("width"), 1, MaxPictureSide),
                           picture.Integer(QStringLiteral("height"), 1, MaxPictureSide), sha256};
    // The whole object is kept, format and picture included; the history is not rebuilt here but
    // by RestoreAnnotations.
    annotations.State = json.object();
    return annotations;
}

void RestoreAnnotations(const QJsonObject& state, TVectorGraph& document) {
    const TRecordFields fields(state);
    // All settings are read and checked before the document is touched, so a bad setting leaves it
    // unchanged. History entries are added one at a time, so a failure at step n leaves the steps
    // before n in place.
    const QString ratio = fields.Text(QStringLiteral("ratio"), MaxRatioLength);
    if (!IsScaleRatio(ratio))
        Fail(QStringLiteral("比例“%1”不是两个大于 0 的数").arg(ratio));
    const TRecordFields tint = fields.Object(QStringLiteral("tint"));
    const int red = tint.Integer(QStringLiteral("red"), -255, 255);
    const int green = tint.Integer(QStringLiteral("green"), -255, 255);
    const int blue = tint.Integer(QStringLiteral("blue"), -255, 255);
    const bool showScaleBar = fields.Boolean(QStringLiteral("showScaleBar"));
    // Files written before units were kept measure in 厘米 with one decimal.
    TDisplayUnit units;
    std::optional<QString> calibration;
    // A calibration object, when present, must name a known unit; the name is kept only when
    // `calibrated` is true.
    if (state.contains(QStringLiteral("calibration"))) {
        const TRecordFields recorded = fields.Object(QStringLiteral("calibration"));
        const QString key = recorded.Text(QStringLiteral("unit"), 2);
        const std::optional<TLengthUnit> unit = UnitFromKey(key);
        if (!unit)
            Fail(QStringLiteral("单位“%1”不是 um、mm、cm 或 in").arg(key));
        units = {*unit, recorded.Integer(QStringLiteral("decimals"), 0, MaxDecimals)};
        const QString name = recorded.Text(QStringLiteral("name"), MaxCalibrationNameLength);
        if (recorded.Boolean(QStringLiteral("calibrated")))
            calibration = name;
    }
    const QJsonArray history = fields.Array(QStringLiteral("history"), MaxHistoryEntries);

    document.SetScale(ratio);
    document.Units = units;
    document.Calibration = calibration;
    document.TintRed = red;
    document.TintGreen = green;
    document.TintBlue = blue;
    document.ShowScaleBar = showScaleBar;
    // An object is kept as it lies at the end; its moves must lead there one
    // from another, or an undo would put it where it never was.
    struct Moves {
        // The target's placement when its first reshape record is read, and the last step that
        // reshaped it, used in the final message.
        TPlacement stored;
        qsizetype lastStep;
    };
    std::unordered_map<const TGraphics*, Moves> moved;
    for (qsizetype i = 0; i < history.size(); ++i) {
        try {
            if (!history[i].isObject())
                Fail(QStringLiteral("不是对象"));
            std::unique_ptr<TGraphics> entry = EntryFromRecord(history[i].toObject(), document);
            // Every reshape after the first of its target must start from where the target stands
            // at that point.
            if (const auto* reshape = dynamic_cast<const TReshape*>(entry.get()); reshape && reshape->Target) {
                // try_emplace inserts only on the target's first reshape, so `stored` and the
                // first step are kept from then on.
                const auto [found, first] = moved.try_emplace(reshape->Target, Moves{reshape->Target->GetPlacement(), i});
                if (!first && !NearlySamePlacement(reshape->Before, reshape->Target->GetPlacement()))
                    Fail(QStringLiteral("%1与图形此前的位置不符").arg(FieldName(QStringLiteral("before"))));
                found->second.lastStep = i;
            }
            document.AddEntry(std::move(entry));
        } catch (const EReadError& error) {
            // Step numbers in messages start at 1.
            Fail(QStringLiteral("第 %1 步：%2").arg(i + 1).arg(error.Message()));
        }
    }
    // After the whole history, each reshaped target must be back at the placement recorded at its
    // first reshape, or the file fails with that target's last step number.
    for (const auto& [target, moves] : moved)
        if (!NearlySamePlacement(target->GetPlacement(), moves.stored))
            Fail(QStringLiteral("第 %1 步：%2与图形保存的位置不符")
                     .arg(moves.lastStep + 1)
                     .arg(FieldName(QStringLiteral("after"))));
}

QString AnnotationReadError(const QString& fileName, const QString& reason) {
    return QStringLiteral("无法打开标注文件 %1：%2").arg(fileName, reason);
}

TAnnotations ReadAnnotationFile(const QString& fileName) {
    // A pipe or a device would block the read or never end it.
    const QFileInfo info(fileName);
    // A path that does not exist passes this check and fails at open.
    if (info.exists() && !info.isFile())
        throw EInOutError(AnnotationReadError(fileName, QStringLiteral("不是普通文件")));
    QFile file(fileName);
    // Failures to open or read raise EInOutError, while a file too large or with bad content
    // raises EReadError.
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(AnnotationReadError(fileName, file.errorString()));
    // The size is checked before reading, so the limit bounds the memory taken.
    if (file.size() > MaxAnnotationFileBytes)
        throw EReadError(AnnotationReadError(fileName, QStringLiteral("文件太大")));
    // Sized from the file, not from the limit.
    const QByteArray bytes = file.read(file.size());
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(AnnotationReadError(fileName, file.errorString()));
    // Content errors are raised again with the file's name in front of the reason.
    try {
        return ParseAnnotations(bytes);
    } catch (const EReadError& error) {
        throw EReadError(AnnotationReadError(fileName, error.Message()));
    }
}

void WriteAnnotationFile(const QString& fileName, const TPictureIdentity& picture, const TVectorGraph& document) {
    WriteFileSafely(fileName, AnnotationFileBytes(picture, document));
}
