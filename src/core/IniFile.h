#pragma once

#include <QString>
#include <utility>
#include <vector>

// An INI file read afresh at every call: nothing is kept in memory, so a value
// written by one command, or by hand, is seen by the next read.
class TIniFile {
public:
    explicit TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

    const QString& FileName() const { return fileName_; }
    // At most 2047 characters of the stored text.
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // Decimal, or hexadecimal after "0x"; anything else gives the fallback.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // An integer; any value other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    // Every key of the section with its value, in the file's order; a key
    // that comes twice counts once, with the value a read gives.
    std::vector<std::pair<QString, QString>> ReadSectionValues(const QString& section) const;

    // Creates the file when missing; raises "Unable to write to <file>" on failure.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Removes the key from the section; a missing key changes nothing.
    void DeleteKey(const QString& section, const QString& key);

private:
    QString fileName_;
};

// The integer a settings text holds, or the fallback.
int IniTextToInteger(const QString& text, int fallback);
