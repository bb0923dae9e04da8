// A save writes its file on a thread of its own while the document's thread
// composes it band by band: the file is the one written from the whole
// composite, byte for byte, and a save stopped part-way leaves the old file.
#include "TestSupport.h"

#include "core/ComposedSave.h"
#include "core/Document.h"
#include "core/Errors.h"
#include "objects/Lines.h"
#include "objects/Rectangles.h"

#include <QDir>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TVectorGraph> Annotated(const QSize& size) {
    auto document = std::make_unique<TVectorGraph>(nullptr, QString());
    document->BasePicture = RandomPicture(size.width(), size.height(), 3);
    auto box = std::make_unique<TRectangle>(document.get(), nullptr);
    box->StartX = size.width() / 4;
    box->StartY = size.height() / 3;
    box->EndX = size.width() / 2;
    box->EndY = size.height() / 2 + 1;
    box->Pen.Width = 3;
    document->AddEntry(std::move(box));
    auto line = std::make_unique<TLine>(document.get(), nullptr);
    line->EndX = size.width();
    line->EndY = size.height();
    document->AddEntry(std::move(line));
    return document;
}

} // namespace

// Sizes from one row or one column to three bands (3 000 wide: bands of
// 1 398 rows), at the picture's size and zoomed: the file written as the
// bands come equals the file written from the composite made at once.
TEST(ComposedSave, TheFileEqualsTheOneWrittenFromTheWholeComposite) {
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved"));
    const QString reference = dir.filePath(QStringLiteral("reference"));
    for (const QSize size : {QSize(1, 57), QSize(301, 1), QSize(303, 207), QSize(3000, 2900)})
        for (const double zoom : {1.0, 0.7})
            for (const TPictureFormat format : {TPictureFormat::Jpeg, TPictureFormat::Bmp}) {
                auto document = Annotated(size);
                const std::string name = std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                                         " at " + std::to_string(zoom) +
                                         (format == TPictureFormat::Jpeg ? " JPEG" : " BMP");
                if (ZoomedSizeOf(document->LatestPicture(), zoom).isEmpty())
                    continue;
                WritePictureFile(document->ComposeForFile(zoom), reference, format);
                SaveComposed(*document, zoom, saved, format);
                EXPECT_TRUE(FileBytes(saved) == FileBytes(reference)) << name;
            }
}

// Stopped after a band, or failing on a full disk while the bands come, the
// save raises an error and leaves the old file and no temporary file.
TEST(ComposedSave, AStoppedOrFailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo"));
    for (const TPictureFormat format : {TPictureFormat::Jpeg, TPictureFormat::Bmp}) {
        ASSERT_TRUE(PutFile(photo, "precious"));
        auto document = Annotated(QSize(3000, 2900));
        TComposedSave save(*document, 1.0, photo, format);
        std::future<void> writing = std::async(std::launch::async, [&save] { save.Write(); });
        ASSERT_TRUE(save.ComposeNextBand());
        save.Stop();
        EXPECT_THROW(writing.get(), EInOutError);
        EXPECT_EQ(FileBytes(photo), QByteArray("precious"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("photo")});

        const FileSizeLimit full(100000);
        EXPECT_THROW(SaveComposed(*document, 1.0, photo, format), EInOutError);
        EXPECT_EQ(FileBytes(photo), QByteArray("precious"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("photo")});
    }
}
