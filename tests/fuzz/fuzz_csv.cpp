// The measurement table's CSV over what a damaged or hand-edited annotation
// file and an outlandish picture name put in it: the file must read back as
// written, one row per measurement, with the picture's name in each row.
#include "FuzzSupport.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "objects/AnnotationFile.h"
#include "objects/MeasurementCsv.h"
#include "objects/Measurements.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>
#include <cstdlib>

namespace {

// The rows of a CSV text as spreadsheets read it: fields apart by commas,
// quoted ones with doubled quotes inside, rows ended by CR LF outside quotes.
std::vector<QStringList> ReadCsv(const QString& text) {
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            rows.back() << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            rows.back() << field;
            field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    if (quoted || !field.isEmpty() || !rows.back().isEmpty())
        std::abort(); // a quote left open or a last row without its line end
    rows.pop_back();
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line names the picture, the rest is the annotation file.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype end = bytes.indexOf('\n');
    const QString name = QString::fromUtf8(bytes.left(end < 0 ? 0 : end));
    TVectorGraph document(nullptr, QString());
    try {
        RestoreAnnotations(ParseAnnotations(end < 0 ? bytes : bytes.mid(end + 1)).State, document);
    } catch (const EError&) {
    }
    const std::vector<TMeasurement> measurements = MeasurementsOf(document);
    const QByteArray csv =
        MeasurementsCsv(name, document.Calibration.value_or(QString()), document.Units, measurements);

    // The mark is part of what is checked, so the decoder keeps it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(csv);
    if (utf8.hasError() || !text.startsWith(QChar(0xFEFF)))
        std::abort();
    const std::vector<QStringList> rows = ReadCsv(text.mid(1));
    if (rows.size() != measurements.size() + 1)
        std::abort();
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const QString& first = rows[row].value(0);
        if (rows[row].size() > rows[0].size() || (first != name && first != QLatin1Char('\'') + name))
            std::abort();
    }
    return 0;
}
