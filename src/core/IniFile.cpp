#include "core/IniFile.h"

#include "core/Errors.h"
#include "core/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>

namespace {

constexpr int kMaxTextLength = 2047;
// The system's Chinese code page, in which older settings files were written.
constexpr char kChineseCodePage[] = "GB18030";
constexpr char16_t kByteOrderMark = u'\xFEFF';

// The file's lines, and how it was stored, so that a rewrite stores it alike.
struct IniText {
    QStringList lines;
    bool chineseCodePage = false; // otherwise UTF-8
    bool byteOrderMark = false;
    QString lineEnd = QStringLiteral("\r\n");
};

// UTF-8 when the bytes are valid UTF-8, else the Chinese code page. Leading
// byte-order marks are dropped, however many an editor left; CR LF, LF and CR
// alone all end a line.
IniText ReadText(const QString& fileName) {
    IniText text;
    // A pipe would block the read and a device such as /dev/zero never end
    // it: what is no plain file (also behind a link) reads as no file.
    if (!QFileInfo(fileName).isFile())
        return text;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return text;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString content = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder chinese(kChineseCodePage, QStringDecoder::Flag::ConvertInitialBom);
        content = chinese.decode(bytes);
        text.chineseCodePage = true;
    }
    qsizetype marks = 0;
    while (marks < content.size() && content.at(marks) == kByteOrderMark)
        ++marks;
    text.byteOrderMark = marks > 0;
    content.remove(0, marks);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QRegularExpressionMatch first = lineBreak.match(content);
    if (first.hasMatch())
        text.lineEnd = first.captured();
    text.lines = content.split(lineBreak);
    return text;
}

QByteArray Encode(const IniText& text) {
    QString content = text.lines.join(text.lineEnd) + text.lineEnd;
    if (text.byteOrderMark)
        content.prepend(QChar(kByteOrderMark));
    if (!text.chineseCodePage)
        return content.toUtf8();
    QStringEncoder chinese(kChineseCodePage);
    return chinese.encode(content);
}

// Replaces the file whole, so a failed write leaves the old one intact.
void WriteIniText(const QString& fileName, const IniText& text) {
    try {
        WriteFileSafely(fileName, Encode(text));
    } catch (const EInOutError&) {
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName));
    }
}

bool IsSectionLine(const QString& line, QString* name = nullptr) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return true;
}

// The line's key when it is a key=value line.
bool SplitKeyLine(const QString& line, QString& key, QString& value) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return false;
    key = line.left(equals).trimmed();
    // "Name = Noto Sans" is what a hand edit looks like: spaces around the
    // value are not part of it.
    value = line.mid(equals + 1).trimmed();
    return true;
}

} // namespace

int IniTextToInteger(const QString& text, int fallback) {
    const QString t = text.trimmed();
    bool ok = false;
    if (t.size() > 2 && (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X")))) {
        const qulonglong value = t.mid(2).toULongLong(&ok, 16);
        // Eight hex digits give the full 32 bits, as system colours use.
        if (ok && value <= 0xFFFFFFFFull)
            return static_cast<int>(static_cast<quint32>(value));
        return fallback;
    }
    const int value = t.toInt(&ok, 10);
    return ok ? value : fallback;
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& fallback) const {
    // The first of a repeated key counts, as the section's values keep it.
    for (const auto& [k, v] : ReadSectionValues(section)) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return fallback;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    const QString text = ReadString(section, key, QString());
    return text.isEmpty() ? fallback : IniTextToInteger(text, fallback);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    IniText text = ReadText(fileName_);
    QStringList& lines = text.lines;
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = key + QLatin1Char('=') + value;
    qsizetype sectionStart = -1;
    qsizetype insertAt = -1;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        QString name, k, v;
        if (IsSectionLine(lines[i], &name)) {
            if (sectionStart >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                insertAt = i + 1;
            }
        } else if (sectionStart >= 0 && SplitKeyLine(lines[i], k, v)) {
            insertAt = i + 1;
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                written = true;
            }
        }
    }
    if (!written) {
        if (sectionStart < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            lines.insert(insertAt, entry);
        }
    }
    WriteIniText(fileName_, text);
}

std::vector<std::pair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const {
    std::vector<std::pair<QString, QString>> values;
    QString current;
    for (const QString& line : ReadText(fileName_).lines) {
        QString name, k, v;
        if (IsSectionLine(line, &name)) {
            current = name;
        } else if (current.compare(section, Qt::CaseInsensitive) == 0 && SplitKeyLine(line, k, v) &&
                   std::none_of(values.begin(), values.end(), [&k](const auto& entry) {
                       return entry.first.compare(k, Qt::CaseInsensitive) == 0;
                   })) {
            values.emplace_back(k, v.left(kMaxTextLength));
        }
    }
    return values;
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    IniText text = ReadText(fileName_);
    QStringList& lines = text.lines;
    QString current;
    bool removed = false;
    for (qsizetype i = 0; i < lines.size();) {
        QString name, k, v;
        if (IsSectionLine(lines[i], &name))
            current = name;
        else if (current.compare(section, Qt::CaseInsensitive) == 0 && SplitKeyLine(lines[i], k, v) &&
                 k.compare(key, Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            removed = true;
            continue;
        }
        ++i;
    }
    if (!removed)
        return;
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    WriteIniText(fileName_, text);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
