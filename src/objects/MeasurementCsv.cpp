/*
 * Writes measurements as CSV text: one header row, then one row per measurement in the order
 * given. Each row holds the picture, the calibration and unit names, a number counted from 1, the
 * kind, every named value, the text, and the point coordinates, padded to the header's width. Each
 * field passes through Field, which guards against formula starts and quotes when needed, and the
 * result is UTF-8 after CsvByteOrderMark.
 */
#include "objects/MeasurementCsv.h"

#include "core/NumberFormat.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

QString Field(const QString& text) {
    // A leading sign, "@", tab or carriage return starts a formula in a
    // spreadsheet; a negative number as the program writes it is none, and
    // must stay a number.
    static const QString formula = QStringLiteral("=+-@\t\r");
    static const QRegularExpression number(QStringLiteral("^-[0-9]+(\\.[0-9]+)?$"));
    // For example, "=SUM(A1)" and "-1e5" each get a leading apostrophe, while "-3.25" matches the
    // number pattern and stays as it is.
    const bool disarmed = !text.isEmpty() && formula.contains(text.front()) && !number.match(text).hasMatch();
    QString field = disarmed ? QLatin1Char('\'') + text : text;
    static const QString special = QStringLiteral(",\"\r\n");
    // Fields containing a comma, a quote, CR or LF, or that start or end with white space, need
    // quoting; all others are returned bare.
    if (std::none_of(field.begin(), field.end(), [](QChar c) { return special.contains(c); }) &&
        field.trimmed() == field)
        return field;
    // Inner quotes are doubled, so a"b is written as "a""b".
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

} // namespace

QString CsvLine(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields)
        quoted << Field(field);
    // Every line, the last one too, ends in CR LF.
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QByteArray MeasurementsCsv(const QString& pictureName, const QString& calibration, const TDisplayUnit& units,
                           const std::vector<TMeasurement>& measurements) {
    size_t mostPoints = 0;
    for (const TMeasurement& m : measurements)
        mostPoints = std::max(mostPoints, m.Points.size());

    QStringList header{QStringLiteral("图片"), QStringLiteral("标定"), QStringLiteral("单位"),
                       QStringLiteral("序号"), QStringLiteral("类型")};
    for (const QString& name : MeasureValueNames())
        header << name;
    header << QStringLiteral("文本");
    for (size_t i = 1; i <= mostPoints; ++i)
        header << QStringLiteral("X%1").arg(i) << QStringLiteral("Y%1").arg(i);
    QString text = CsvLine(header);

    int number = 0;
    for (const TMeasurement& m : measurements) {
        QStringList row{pictureName, calibration, UnitName(units.Unit), QString::number(++number), m.Kind};
        for (const QString& name : MeasureValueNames()) {
            const TMeasureValue* value = m.ValueNamed(name);
            // A measurement that lacks a named value leaves that column empty, so every column
            // stays under its header.
            row << (value ? ValueNumber(*value, units) : QString());
        }
        row << m.Text;
        for (const QPointF& point : m.Points)
            row << FormatDecimals(point.x(), 2) << FormatDecimals(point.y(), 2);
        // Every row as wide as the header, as spreadsheet programs expect.
        while (row.size() < header.size())
            row << QString();
        text += CsvLine(row);
    }
    return CsvByteOrderMark + text.toUtf8();
}
