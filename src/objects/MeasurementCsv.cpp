#include "objects/MeasurementCsv.h"

#include <QLocale>
#include <QtMath>
#include <QStringList>
#include <algorithm>

namespace {

QString Field(const QString& text) {
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }) &&
        text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The shortest text that reads back as the same double.
QString Number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString Optional(const std::optional<double>& value) { return value ? Number(*value) : QString(); }

QString Line(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields)
        quoted << Field(field);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

QByteArray MeasurementsCsv(const QString& pictureName, const QString& ratio,
                           const std::vector<TMeasurement>& measurements) {
    size_t mostPoints = 0;
    for (const TMeasurement& m : measurements)
        mostPoints = std::max(mostPoints, m.Points.size());

    QString text = Line({QStringLiteral("图片"), pictureName}) + Line({QStringLiteral("比例尺"), ratio});
    QStringList header{QStringLiteral("序号"),     QStringLiteral("类型"),     QStringLiteral("长度"),
                       QStringLiteral("周长"),     QStringLiteral("面积"),     QStringLiteral("角度"),
                       QStringLiteral("长度单位"), QStringLiteral("面积单位"), QStringLiteral("角度单位")};
    for (size_t i = 1; i <= mostPoints; ++i)
        header << QStringLiteral("X%1").arg(i) << QStringLiteral("Y%1").arg(i);
    text += Line(header);

    int number = 0;
    for (const TMeasurement& m : measurements) {
        const bool hasLength = m.Length || m.Perimeter;
        QStringList row{QString::number(++number),
                        m.Kind,
                        Optional(m.Length),
                        Optional(m.Perimeter),
                        Optional(m.Area),
                        m.Angle ? Number(qRadiansToDegrees(*m.Angle)) : QString(),
                        hasLength ? QStringLiteral("厘米") : QString(),
                        m.Area ? QStringLiteral("平方厘米") : QString(),
                        m.Angle ? QStringLiteral("度") : QString()};
        for (const QPointF& point : m.Points)
            row << Number(point.x()) << Number(point.y());
        // Every row as wide as the header, as spreadsheet programs expect.
        while (row.size() < header.size())
            row << QString();
        text += Line(row);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
