/*
 * Checks how pictures get opened. A missing file raises an EInOutError naming it and keeps the
 * blank window. A drag is taken only for exactly one local file, which then opens like any other.
 * The command line answers help and version itself, while anything else opens the window.
 * CountingWindow swaps in a loader that records each name and yields a 400 x 300 picture, so the
 * surface size tells whether a load happened.
 */
#include "MainWindowFixture.h"

#include "core/Errors.h"
#include "ui/CommandLine.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Counts what the loader was asked to read; every file gives 400 x 300.
struct OpenPathsFixture : MainWindowFixture {
    QStringList loaded;
    TFrmMain& CountingWindow() {
        return OpenWindow([this](const QString& name, Picture& target) {
            loaded << name;
            target = Picture(400, 300);
        });
    }
    // Whether the window took the drag, and what a drop then did.
    bool Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        // A refused drag enter sends no drop, as in a real drag, so false covers two files, a web
        // URL and no URL at all.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        return true;
    }
};

} // namespace

TEST_F(OpenPathsFixture, AMissingFileIsAnErrorNamingItAndTheBlankPictureStays) {
    TFrmMain& w = CountingWindow();
    const QString missing = folder.filePath(QStringLiteral("no such photo.jpg"));
    try {
        w.OpenPictureFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.Message().contains(missing)) << error.Message().toStdString();
    }
    ASSERT_TRUE(w.Document);
    // 100 x 100 is the blank picture the window holds before any load, and the title stays bare.
    EXPECT_EQ(Surface()->size(), QSize(100, 100));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Torvane"));

    // After the failure, a good file still opens; WaitUntilIdle lets the load finish before the
    // size is read.
    w.OpenPictureFile(pictureFile);
    w.WaitUntilIdle();
    EXPECT_EQ(loaded.last(), pictureFile);
    EXPECT_EQ(Surface()->size(), QSize(400, 300));
}

TEST_F(OpenPathsFixture, OneDroppedLocalFileOpensThroughTheOpenPath) {
    TFrmMain& w = CountingWindow();
    EXPECT_TRUE(w.acceptDrops());
    const QUrl picture = QUrl::fromLocalFile(pictureFile);
    EXPECT_FALSE(Drop({picture, picture})) << "two files at once";
    EXPECT_FALSE(Drop({QUrl(QStringLiteral("http://example.invalid/a.jpg"))}));
    EXPECT_FALSE(Drop({}));
    EXPECT_EQ(w.FileName, QString());

    EXPECT_TRUE(Drop({picture}));
    w.WaitUntilIdle();
    EXPECT_EQ(w.FileName, pictureFile);
    EXPECT_EQ(Surface()->size(), QSize(400, 300));

    const QString missing = folder.filePath(QStringLiteral("gone.bmp"));
    // The error from opening the dropped file comes out of sendEvent, and the picture opened
    // before stays.
    EXPECT_THROW(Drop({QUrl::fromLocalFile(missing)}), EInOutError);
    EXPECT_EQ(w.FileName, pictureFile) << "the open picture stays";
}

TEST(CommandLine, HelpAndVersionAnswerAndAnythingElseOpensTheWindow) {
    const auto program = QStringLiteral("torvane");
    for (const char* help : {"--help", "-h"}) {
        const auto answer = CommandLineAnswer({program, QLatin1String(help)});
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->contains(QStringLiteral("--version")));
    }
    for (const char* version : {"--version", "-v"}) {
        const auto answer = CommandLineAnswer({program, QLatin1String(version)});
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->startsWith(QStringLiteral("Torvane ")));
    }
    // No argument or a plain file name gives no answer; PictureArgument returns that name, or an
    // empty string when there is none.
    EXPECT_FALSE(CommandLineAnswer({program}));
    EXPECT_FALSE(CommandLineAnswer({program, QStringLiteral("photo.jpg")}));
    EXPECT_EQ(PictureArgument({program, QStringLiteral("photo.jpg")}), QStringLiteral("photo.jpg"));
    EXPECT_EQ(PictureArgument({program}), QString());
}
