#include "core/IniFile.h"

#include "core/Errors.h"
#include "core/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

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
    const auto unable = [&fileName] { return EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName)); };
    // The writer would follow a link to nothing and make a file where it points.
    const QFileInfo info(fileName);
    if (info.isSymLink() && !info.exists())
        throw unable();
    try {
        WriteFileSafely(fileName, Encode(text));
    } catch (const EInOutError&) {
        throw unable();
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

// Gives the key its value in the first block of the section, or adds it at
// the end of that block, or adds the section at the end of the file.
void SetKey(QStringList& lines, const QString& section, const QString& key, const QString& value) {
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
}

} // namespace

QString IniFileProblem(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("是指向不存在的文件的链接");
    if (info.exists() && !info.isFile())
        return QStringLiteral("不是普通文件");
    return {};
}

QString IniBoolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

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

TIniValues::TIniValues(const QString& fileName) {
    Section* current = nullptr;
    for (const QString& line : ReadText(fileName).lines) {
        QString name, k, v;
        if (IsSectionLine(line, &name)) {
            current = &sections_[name.toCaseFolded()];
        } else if (current && SplitKeyLine(line, k, v)) {
            // The first of a repeated key counts.
            const QString folded = k.toCaseFolded();
            if (!current->places.contains(folded)) {
                current->places.insert(folded, qsizetype(current->values.size()));
                current->values.emplace_back(k, v.left(kMaxTextLength));
            }
        }
    }
}

QString TIniValues::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    const auto found = sections_.constFind(section.toCaseFolded());
    if (found == sections_.cend())
        return fallback;
    const auto place = found->places.constFind(key.toCaseFolded());
    return place == found->places.cend() ? fallback : found->values[*place].second;
}

int TIniValues::ReadInteger(const QString& section, const QString& key, int fallback) const {
    const QString text = ReadString(section, key, QString());
    return text.isEmpty() ? fallback : IniTextToInteger(text, fallback);
}

bool TIniValues::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

const std::vector<std::pair<QString, QString>>& TIniValues::ReadSectionValues(const QString& section) const {
    static const std::vector<std::pair<QString, QString>> none;
    const auto found = sections_.constFind(section.toCaseFolded());
    return found == sections_.cend() ? none : found->values;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    return TIniValues(fileName_).ReadString(section, key, fallback);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    return TIniValues(fileName_).ReadInteger(section, key, fallback);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return TIniValues(fileName_).ReadBool(section, key, fallback);
}

std::vector<std::pair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const {
    return TIniValues(fileName_).ReadSectionValues(section);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    WriteValues(section, {{key, value}});
}

void TIniFile::WriteValues(const QString& section, const std::vector<std::pair<QString, QString>>& values) {
    IniText text = ReadText(fileName_);
    QStringList& lines = text.lines;
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const auto& [key, value] : values)
        SetKey(lines, section, key, value);
    WriteIniText(fileName_, text);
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
    WriteString(section, key, IniBoolText(value));
}
