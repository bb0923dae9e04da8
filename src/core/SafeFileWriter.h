#pragma once

#include <QSaveFile>
#include <QString>

// Writes a file whole or not at all. The bytes go to a temporary file beside
// the target, which replaces the target only once every byte is known to have
// reached the disk; any failure leaves the target as it was, removes the
// temporary file and raises EInOutError "无法写入文件 <name>：<reason>" with
// the system's reason. The rewritten file keeps the old one's permissions and
// owner, and a file the user made read-only is refused, also for root, as
// is anything that is no plain file (a pipe, a device, a folder).
class TSafeFileWriter {
public:
    explicit TSafeFileWriter(const QString& fileName);
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    void Write(const char* data, qint64 size);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // Writes at a place in the file, which grows to hold it; what lies
    // between is written by other calls before Commit.
    void WriteAt(qint64 offset, const char* data, qint64 size);
    // Puts the file in place. Until then, destroying the writer discards it.
    void Commit();

private:
    // At the current place when `offset` is negative.
    void WriteAll(const char* data, qint64 size, qint64 offset);
    [[noreturn]] void Fail(const QString& reason);

    QString fileName_;
    QSaveFile file_;
};

// Writes the bytes as the whole file, as TSafeFileWriter does.
void WriteFileSafely(const QString& fileName, const QByteArray& bytes);
