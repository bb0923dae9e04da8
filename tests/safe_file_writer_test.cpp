#include "TestSupport.h"

#include "core/Errors.h"
#include "core/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const QString& name) {
    struct stat info {};
    stat(QFile::encodeName(name).constData(), &info);
    return info.st_mode & 07777;
}

// Bytes that no run-length trick shortens, the same for the same size.
QByteArray Noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

} // namespace

// Small files sit whole in Qt's write buffer until the commit; large ones fail
// inside a write. Either way the target keeps every byte it had.
TEST(SafeFileWriter, WriteThatFailsPartWayLeavesTheTargetAsItWas) {
    struct Case {
        qsizetype size;
        qsizetype chunk;
    };
    for (const Case c : {Case{5000, 5000}, Case{12000, 300}, Case{12000, 12000}, Case{3'000'000, 3'000'000},
                         Case{3'000'000, 6000}}) {
        for (const bool existing : {true, false}) {
            QTemporaryDir dir;
            const QString target = dir.filePath(QStringLiteral("photo.jpg"));
            if (existing) {
                ASSERT_TRUE(PutFile(target, "precious"));
            }
            const QByteArray bytes = Noise(c.size);
            try {
                FileSizeLimit full(4096);
                TSafeFileWriter writer(target);
                for (qsizetype at = 0; at < bytes.size(); at += c.chunk)
                    writer.Write(bytes.constData() + at, std::min(c.chunk, bytes.size() - at));
                writer.Commit();
                ADD_FAILURE() << "a write past the limit must fail: " << c.size << " in " << c.chunk;
            } catch (const EInOutError& error) {
                EXPECT_EQ(error.Message(), QStringLiteral("无法写入文件 %1：File too large").arg(target))
                    << error.Message().toStdString();
            }
            EXPECT_EQ(QFile::exists(target), existing) << c.size;
            if (existing) {
                EXPECT_EQ(FileBytes(target), QByteArray("precious")) << c.size << " in " << c.chunk;
            }
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), existing ? 1 : 0)
                << "no temporary file is left";
        }
    }
}

TEST(SafeFileWriter, RewriteKeepsTheModeAndAReadOnlyFileIsRefused) {
    // 0200 and 0220 are the modes that root, who may read anything, used to widen.
    for (const mode_t mode : {0600, 0640, 0664, 0604, 0200, 0220}) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Kelvarn.ini"));
        ASSERT_TRUE(PutFile(target, "old"));
        chmod(QFile::encodeName(target).constData(), mode);
        WriteFileSafely(target, "new");
        EXPECT_EQ(ModeOf(target), mode) << std::oct << mode;
        chmod(QFile::encodeName(target).constData(), 0600);
        EXPECT_EQ(FileBytes(target), QByteArray("new")) << std::oct << mode;
    }
    // Also when running as root, who could write it: the user chose to keep it.
    for (const mode_t mode : {0444, 0400, 0440, 0000}) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("photo.jpg"));
        ASSERT_TRUE(PutFile(target, "old"));
        chmod(QFile::encodeName(target).constData(), mode);
        try {
            WriteFileSafely(target, "new");
            ADD_FAILURE() << "a read-only file is replaced: " << std::oct << mode;
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("无法写入文件 %1：Permission denied").arg(target));
        }
        chmod(QFile::encodeName(target).constData(), 0600);
        EXPECT_EQ(FileBytes(target), QByteArray("old")) << std::oct << mode;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
}

// Root running the program in a user's folder must not take the user's files.
// Writing onto a pipe or a folder "succeeded" by putting a plain file in its place.
TEST(SafeFileWriter, WhatIsNoPlainFileIsRefusedAndStaysAsItWas) {
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString inner = folder.filePath(QStringLiteral("inner"));
    ASSERT_TRUE(QDir().mkdir(inner));
    for (const QString& target : {pipe, inner, QStringLiteral("/dev/null")}) {
        try {
            WriteFileSafely(target, "bytes");
            ADD_FAILURE() << target.toStdString();
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("无法写入文件 %1：不是普通文件").arg(target));
        }
    }
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no temporary file is left";
}

TEST(SafeFileWriter, RewriteKeepsTheOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Kelvarn.ini"));
    ASSERT_TRUE(PutFile(target, "old"));
    ASSERT_EQ(chown(QFile::encodeName(target).constData(), 1234, 2345), 0);
    WriteFileSafely(target, "new");
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 2345u);
    EXPECT_EQ(FileBytes(target), QByteArray("new"));
}

// The signal's default action would end the program with all unsaved work; the
// child process starts with that default and must come back with an error.
TEST(SafeFileWriterDeathTest, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("photo.bmp"));
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            FileSizeLimit full(4096);
            try {
                WriteFileSafely(target, Noise(100'000));
            } catch (const EInOutError&) {
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}
