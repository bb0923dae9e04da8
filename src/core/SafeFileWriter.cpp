#include "core/SafeFileWriter.h"

#include "core/Errors.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

TSafeFileWriter::TSafeFileWriter(const QString& fileName) : fileName_(fileName), file_(fileName) {
    // Past a file-size limit the kernel sends SIGXFSZ, whose default action
    // ends the process; ignored, the write fails with EFBIG like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    struct stat existing {};
    const bool exists = ::stat(QFile::encodeName(fileName).constData(), &existing) == 0;
    // A pipe, a device or a folder would be replaced by a plain file, and the
    // reader at the other end would get nothing.
    if (exists && !S_ISREG(existing.st_mode))
        Fail(QStringLiteral("不是普通文件"));
    // Root may write anything; a file without any write permission is still
    // one the user chose to keep as it is.
    if (exists && S_ISREG(existing.st_mode) && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        Fail(SystemReason(EACCES));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(file_.errorString());
    if (exists && S_ISREG(existing.st_mode)) {
        // QSaveFile copies the permissions as this user sees them, which for
        // root adds write permission; put the exact mode and owner back.
        const int handle = file_.handle();
        if (::fchown(handle, existing.st_uid, existing.st_gid) != 0 && errno != EPERM)
            Fail(SystemReason(errno));
        if (::fchmod(handle, existing.st_mode & 07777) != 0)
            Fail(SystemReason(errno));
    }
}

// Straight to the file, not through Qt's buffer: QSaveFile renames its temporary
// file over the target even when the buffered part failed to reach it, and a
// write cut short loses the system's reason on the way through Qt.
void TSafeFileWriter::Write(const char* data, qint64 size) { WriteAll(data, size, -1); }

void TSafeFileWriter::WriteAt(qint64 offset, const char* data, qint64 size) { WriteAll(data, size, offset); }

void TSafeFileWriter::WriteAll(const char* data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t written = offset < 0 ? ::write(file_.handle(), data, static_cast<size_t>(size))
                                           : ::pwrite(file_.handle(), data, static_cast<size_t>(size), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail(SystemReason(written < 0 ? errno : EIO));
        data += written;
        size -= written;
        if (offset >= 0)
            offset += written;
    }
}

void TSafeFileWriter::Commit() {
    if (::fsync(file_.handle()) != 0 && errno != EINVAL)
        Fail(SystemReason(errno));
    if (!file_.commit())
        Fail(file_.errorString());
}

void TSafeFileWriter::Fail(const QString& reason) {
    // The temporary file goes with the writer, which is never committed now.
    file_.cancelWriting();
    throw EInOutError(QStringLiteral("无法写入文件 %1：%2").arg(fileName_, reason));
}

void WriteFileSafely(const QString& fileName, const QByteArray& bytes) {
    TSafeFileWriter writer(fileName);
    writer.Write(bytes);
    writer.Commit();
}
