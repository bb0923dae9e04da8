#include "FakeEntries.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/SaveOpened.h"

#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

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
        bool lossless;
    };
    const QImage composite = document.Compose().Image().convertToFormat(QImage::Format_RGB32);
    for (const Case& c : {Case{"photo.jpg", "jpeg", false}, Case{"photo.JPG", "jpeg", false},
                          Case{"photo.jpeg", "jpeg", false}, Case{"photo.jpe", "jpeg", false},
                          Case{"scan.Bmp", "bmp", true}, Case{"scanbmp", "bmp", true},
                          Case{"scan.png", "png", true}, Case{"scan.tif", "tiff", true},
                          Case{"scan.TIFF", "tiff", true}}) {
        const QString name = dir.filePath(QString::fromLatin1(c.name));
        Touch(name, "old");
        SaveOverOpenedFile(document, name);
        QImageReader reader(name);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        EXPECT_EQ(reader.size(), QSize(100, 100)) << c.name;
        if (c.lossless)
            EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), composite) << c.name;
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
    for (const char* name : {"a.gif", "a.ico", "a.emf", "a.wmf", "a.dcm", "a.webp"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        Touch(path, "original bytes");
        EXPECT_THROW(SaveOverOpenedFile(document, path), EInOutError) << name;
        EXPECT_EQ(Contents(path), QByteArray("original bytes")) << name;
    }
}

TEST(SaveOpened, FailedWriteLeavesTheOriginalIntact) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, QString());
    // A noisy 500 x 500 composite: far more than the limit below in any format,
    // lossless compression included.
    QRandomGenerator random(17);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            document.BasePicture.ScanLine(y)[x] = static_cast<uchar>(random.bounded(256));
    document.SetZoom(5.0);
    for (const char* name : {"photo.jpg", "photo.bmp", "photo.png", "photo.tif"}) {
        const QString photo = dir.filePath(QString::fromLatin1(name));
        Touch(photo, "precious");
        // The disk fills up: writes past 4 KiB fail, as root too.
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_THROW(SaveOverOpenedFile(document, photo), EInOutError) << name;
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_EQ(Contents(photo), QByteArray("precious")) << name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(name)})
            << "no temporary file is left";
        QFile::remove(photo);
    }
}
