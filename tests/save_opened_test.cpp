/*
 * Tests for SaveOverOpenedFile, which writes a TVectorGraph's composed picture back over the file
 * it was opened from and picks the image format from that file's name. They check that the bytes
 * on disk really are that format at the expected size, that an empty name writes nothing, and that
 * the picture is written at its own size without selection marks while the document keeps its zoom
 * and selection. A missing file, a kind that cannot be written back, or a write cut short by
 * FileSizeLimit each raise EInOutError and leave the original bytes and no temporary file.
 */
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

TEST(SaveOpened, WritesTheFormatTheNameCallsFor) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, QString());
    document.AddEntry(std::make_unique<FakeBox>(&document, QRect(0, 0, 10, 10)));
    struct Case {
        const char* name;
        QByteArray format;
    };
    // Case in the extension does not matter, and "scanbmp", which has no dot but ends in "bmp", is
    // still written as BMP.
    for (const Case& c : {Case{"photo.jpg", "jpeg"}, Case{"photo.JPG", "jpeg"}, Case{"scan.Bmp", "bmp"},
                         Case{"scanbmp", "bmp"}}) {
        const QString name = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(PutFile(name, "old"));
        SaveOverOpenedFile(document, name);
        QImageReader reader(name);
        // Judging the format by content rather than suffix shows the file really holds that
        // format.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        // This document has no BasePicture set, and its file comes out 100 by 100 even though the
        // box is only 10 by 10.
        EXPECT_EQ(reader.size(), QSize(100, 100)) << c.name;
    }
}

TEST(SaveOpened, NothingOpenedDoesNothing) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, QString());
    // An empty name means nothing was opened from a file: nothing is written and no error is
    // raised.
    SaveOverOpenedFile(document, QString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SaveOpened, OpenedFileThatWasMovedOrDeletedIsAnErrorNamingIt) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, QString());
    const QString gone = dir.filePath(QStringLiteral("gone.jpg"));
    try {
        SaveOverOpenedFile(document, gone);
        FAIL() << "saving over a file that is no longer there reports nothing";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.Message().contains(gone)) << error.Message().toStdString();
    }
    // Saving does not create the file again under the old name.
    EXPECT_FALSE(QFile::exists(gone));
}

// Saving over the opened file keeps the picture's own size whatever the view's
// zoom, and shows no selection marks; the view keeps both.
TEST(SaveOpened, WritesThePictureAtItsOwnSizeWithoutSelectionMarks) {
    QTemporaryDir dir;
    // 0.30000000000000004 is the double that 0.1 + 0.2 gives, a zoom that is not a round number.
    for (const double zoom : {1.0, 0.5, 0.9, 0.30000000000000004, 2.0, 3.0}) {
        TVectorGraph document(nullptr, QString());
        document.BasePicture = RandomPicture(80, 60, 11);
        auto box = std::make_unique<FakeBox>(&document, QRect(10, 20, 30, 25));
        FakeBox* boxEntry = box.get();
        document.AddEntry(std::move(box));
        // Composed before the zoom and the selection are set, this is the reference the saved BMP
        // must match pixel for pixel.
        const Picture unselected = document.Compose();
        document.SetZoom(zoom);
        boxEntry->Selected = true;
        for (const char* name : {"photo.bmp", "photo.jpg"}) {
            const QString photo = dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(PutFile(photo, "old"));
            SaveOverOpenedFile(document, photo);
            const QImage saved(photo);
            ASSERT_EQ(saved.size(), QSize(80, 60)) << name << " at " << zoom;
            // Only the lossless BMP is compared pixel by pixel; the JPEG is checked by size alone.
            if (QByteArray(name).endsWith("bmp"))
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 80; ++x) {
                        const auto b = PixelBytes(unselected, x, y);
                        // PixelBytes gives blue, green, red, so the channels are reversed for
                        // qRgb.
                        ASSERT_EQ(saved.pixel(x, y), qRgb(b[2], b[1], b[0])) << x << "," << y << " at " << zoom;
                    }
        }
        EXPECT_EQ(document.Zoom, zoom);
        EXPECT_TRUE(boxEntry->Selected);
        // The width is truncated, e.g. 80 × 0.9 = 72, and 80 × 0.30000000000000004 gives 24.
        EXPECT_EQ(document.Compose().Width(), static_cast<int>(80 * zoom));
    }
}

TEST(SaveOpened, KindsThatCannotBeWrittenBackStayUntouched) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, QString());
    for (const char* name : {"a.gif", "a.ico", "a.emf", "a.wmf", "a.dcm"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(PutFile(path, "original bytes"));
        // These kinds raise EInOutError and leave their bytes as they were.
        EXPECT_THROW(SaveOverOpenedFile(document, path), EInOutError) << name;
        EXPECT_EQ(FileBytes(path), QByteArray("original bytes")) << name;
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
                // The block scope lifts the limit before the file is read back.
                FileSizeLimit full(4096);
                EXPECT_THROW(SaveOverOpenedFile(document, photo), EInOutError) << name << " " << size.width();
            }
            EXPECT_EQ(FileBytes(photo), QByteArray("precious")) << name << " " << size.width();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(name)})
                << "no temporary file is left";
            // Removed so that the next name's check of the folder sees only its own file.
            QFile::remove(photo);
        }
    }
}
