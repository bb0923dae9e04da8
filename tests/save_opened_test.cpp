#include "FakeEntries.h"
#include "TestSupport.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/SaveOpened.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QDir>
#include <gtest/gtest.h>

namespace {

QByteArray Contents(const QString& name) {
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void Touch(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(SaveOpened, WritesTheFormatTheNameCallsFor) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, QString());
    document.AddEntry(std::make_unique<FakeBox>(&document, QRect(0, 0, 10, 10)));
    struct Case {
        const char* name;
        QByteArray format;
    };
    for (const Case& c : {Case{"photo.jpg", "jpeg"}, Case{"photo.JPG", "jpeg"}, Case{"scan.Bmp", "bmp"},
                         Case{"scanbmp", "bmp"}}) {
        const QString name = dir.filePath(QString::fromLatin1(c.name));
        Touch(name, "old");
        SaveOverOpenedFile(document, name);
        QImageReader reader(name);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        EXPECT_EQ(reader.size(), QSize(100, 100)) << c.name;
    }
}

TEST(SaveOpened, NothingOpenedDoesNothing) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, QString());
    SaveOverOpenedFile(document, QString());
    SaveOverOpenedFile(document, dir.filePath(QStringLiteral("gone.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone.jpg"))));
}

TEST(SaveOpened, KindsThatCannotBeWrittenBackStayUntouched) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, QString());
    for (const char* name : {"a.gif", "a.ico", "a.emf", "a.wmf", "a.dcm"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        Touch(path, "original bytes");
        EXPECT_THROW(SaveOverOpenedFile(document, path), EInOutError) << name;
        EXPECT_EQ(Contents(path), QByteArray("original bytes")) << name;
    }
}

// A full disk: writes past the limit fail, for a small file that Qt buffers
// whole and for a large one alike, and nothing ignores SIGXFSZ but the writer.
TEST(SaveOpened, FailedWriteLeavesTheOriginalIntact) {
    QTemporaryDir dir;
    for (const QSize size : {QSize(50, 40), QSize(500, 500)}) {
        TVectorGraph document(nullptr, QString());
        document.BasePicture = RandomPicture(size.width(), size.height(), 5);
        for (const char* name : {"photo.jpg", "photo.bmp"}) {
            const QString photo = dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(PutFile(photo, "precious"));
            {
                FileSizeLimit full(4096);
                EXPECT_THROW(SaveOverOpenedFile(document, photo), EInOutError) << name << " " << size.width();
            }
            EXPECT_EQ(FileBytes(photo), QByteArray("precious")) << name << " " << size.width();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(name)})
                << "no temporary file is left";
            QFile::remove(photo);
        }
    }
}
