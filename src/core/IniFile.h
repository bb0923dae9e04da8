#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

// What an INI file held at one read. A command that needs several values
// takes them from one read, and a key is found without a walk over the file.
class TIniValues {
public:
    explicit TIniValues(const QString& fileName);

    // At most 2047 characters of the stored text.
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // Decimal, or hexadecimal after "0x"; anything else gives the fallback.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // An integer; any value other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    // Every key of the section with its value, in the file's order; a key
    // that comes twice counts once, with the value a read gives.
    const std::vector<std::pair<QString, QString>>& ReadSectionValues(const QString& section) const;

private:
    struct Section {
        std::vector<std::pair<QString, QString>> values;
        QHash<QString, qsizetype> places; // case-folded key -> index in values
    };
    QHash<QString, Section> sections_; // case-folded name -> its keys, all blocks of it together
};

// An INI file read afresh at every call: nothing is kept in memory, so a value
// written by one command, or by hand, is seen by the next read.
class TIniFile {
public:
    explicit TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

    const QString& FileName() const { return fileName_; }
    // Each read is one read of the file, as TIniValues gives it.
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    std::vector<std::pair<QString, QString>> ReadSectionValues(const QString& section) const;

    // Creates the file when missing; raises "Unable to write to <file>" on
    // failure, also when the name is a link to nothing (it is not followed
    // to make a file elsewhere).
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Several keys of one section with one read and one write of the file.
    void WriteValues(const QString& section, const std::vector<std::pair<QString, QString>>& values);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Removes the key from the section; a missing key changes nothing.
    void DeleteKey(const QString& section, const QString& key);

private:
    QString fileName_;
};

// Why the file cannot be read as settings, to tell the user: empty for a
// plain file (also behind a link) and for no file at all.
QString IniFileProblem(const QString& fileName);

// How a yes or no is stored.
QString IniBoolText(bool value);

// The integer a settings text holds, or the fallback.
int IniTextToInteger(const QString& text, int fallback);
