// Opening, the picture operations and saving run off the window's thread:
// the window keeps answering, edits wait for the work, and its result or its
// error arrives in one step.
#include "MainWindowFixture.h"
#include "ScriptedDialog.h"

#include "core/Errors.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"
#include "objects/AnnotationFile.h"
#include "ui/BackgroundWork.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

struct BackgroundWork : MainWindowFixture {
    // Opens the picture file on a picture of random bytes of that size.
    TFrmMain& OpenRandom(int width, int height) {
        OpenWindow([width, height](const QString&, Picture& target) { target = RandomPicture(width, height, 7); });
        window->OpenDocument(pictureFile);
        return *window;
    }
    QLabel* WorkWord() { return window->findChild<QLabel*>(QStringLiteral("StatusWork")); }
};

struct OperationCase {
    QAction* TFrmMain::*action;
    std::function<Picture(const Picture&)> reference;
};

} // namespace

// Every operation: the window's thread is back before the result is in, the
// result is the one the operation computes, and undo gives back the picture
// bit for bit. Odd sizes, so that no row or column is left out.
TEST_F(BackgroundWork, EachOperationArrivesWholeAndUndoRestoresThePictureBitForBit) {
    const OperationCase cases[] = {
        {&TFrmMain::ActRotate90, Apply<TRotate>},     {&TFrmMain::ActRotate270, Apply<TRotate270>},
        {&TFrmMain::ActFlipH, Apply<TImageFlipH>},    {&TFrmMain::ActFlipV, Apply<TImageFlipV>},
        {&TFrmMain::ActAcute, Apply<TAcute>},         {&TFrmMain::ActNoAcute, Apply<TNoAcute>},
        {&TFrmMain::ActInvertRect, Apply<TInvertRect>},
    };
    TFrmMain& w = OpenRandom(301, 203);
    const Picture original = w.Document->LatestPicture();
    for (const OperationCase& c : cases) {
        const QString name = (w.*c.action)->objectName();
        (w.*c.action)->trigger();
        EXPECT_TRUE(w.Work->Busy()) << name.toStdString();
        EXPECT_TRUE(w.Document->History.empty()) << "nothing half-done is shown: " << name.toStdString();
        w.WaitUntilIdle();
        ASSERT_EQ(w.Document->History.size(), 1u) << name.toStdString();
        EXPECT_TRUE(w.Document->LatestPicture().Image() == c.reference(original).Image()) << name.toStdString();
        EXPECT_EQ(Surface()->size(), w.Document->ZoomedSize()) << name.toStdString();
        w.ActUndo->trigger();
        EXPECT_TRUE(w.Document->LatestPicture().Image() == original.Image()) << name.toStdString();
        w.ActRedo->trigger();
        EXPECT_TRUE(w.Document->LatestPicture().Image() == c.reference(original).Image()) << name.toStdString();
        w.ActUndo->trigger();
    }
}

// A 6-megapixel sharpen takes many ticks of a 5 ms timer on the window's
// thread; the status bar stays quiet for work that is over at once.
TEST_F(BackgroundWork, TheEventLoopKeepsTickingWhileAnOperationRuns) {
    TFrmMain& w = OpenRandom(3001, 2000);
    int ticksWhileBusy = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticksWhileBusy += w.Work->Busy(); });
    ticker.start();
    w.ActAcute->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Work->Busy(); }, 60000));
    EXPECT_GT(ticksWhileBusy, 0);
    EXPECT_EQ(w.Document->History.size(), 1u) << "the result was taken up by the event loop";

    ticker.stop();
    OpenRandom(31, 20);
    window->ActInvertRect->trigger();
    window->WaitUntilIdle();
    EXPECT_FALSE(WorkWord()->isVisible()) << "no flash for quick work";
}

// While work runs, commands and pointer presses that would change the
// document are refused with a word; zooming goes on.
TEST_F(BackgroundWork, EditsDuringWorkAreRefusedWithAWordAndChangeNothing) {
    TFrmMain& w = OpenRandom(401, 301);
    w.ActLine->trigger();
    Drag(QPoint(20, 50), QPoint(200, 50));
    ASSERT_EQ(w.Document->History.size(), 1u);
    w.ActRotate90->trigger();
    ASSERT_TRUE(w.Work->Busy());
    for (QAction* edit : {w.ActUndo, w.ActRedo, w.ActDel, w.ActFlipH, w.ActAcute, w.ActSave, w.ActRect}) {
        edit->trigger();
        EXPECT_TRUE(w.Work->Busy()) << edit->objectName().toStdString();
    }
    Drag(QPoint(20, 100), QPoint(200, 100));
    EXPECT_TRUE(WorkWord()->isVisible());
    EXPECT_EQ(WorkWord()->text(), QStringLiteral("正在顺90旋转，请稍候"));
    EXPECT_EQ(w.CurrentTool, tcLine) << "the tool stays";
    EXPECT_TRUE(w.ActLine->isChecked());
    w.ActZoomIn->trigger();
    EXPECT_EQ(w.Document->Zoom, 2.0) << "viewing goes on";

    w.WaitUntilIdle();
    ASSERT_EQ(w.Document->History.size(), 2u);
    EXPECT_EQ(w.Document->History.back()->GetCaption(), QStringLiteral("顺90旋转"));
    EXPECT_FALSE(WorkWord()->isVisible());
    w.ActUndo->trigger();
    EXPECT_EQ(w.Document->History.size(), 1u) << "edits are taken again once the work is done";
}

// Closing during a save waits for it: the window closes once the file is
// whole. On a failing disk the window, the work and the old file stay.
TEST_F(BackgroundWork, ClosingDuringASaveClosesOnceTheFileIsWhole) {
    TFrmMain& w = OpenRandom(1201, 801);
    ScriptedDialog<TOverwriteOriginal> overwrite(TOverwriteOriginal{});
    ASSERT_TRUE(PutFile(pictureFile, "the file before"));
    {
        const FileSizeLimit fullDisk(1000);
        w.ActSave->trigger();
        EXPECT_FALSE(w.close());
        EXPECT_THROW(w.WaitUntilIdle(), EInOutError);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible()) << "a failed save keeps the window";
    EXPECT_EQ(FileBytes(pictureFile), QByteArray("the file before"));

    w.ActSave->trigger();
    EXPECT_FALSE(w.close()) << "not while the file is being written";
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 60000));
    const QImage saved(pictureFile);
    ASSERT_EQ(saved.size(), QSize(1201, 801));
    EXPECT_TRUE(saved.convertToFormat(QImage::Format_BGR888) == w.Document->LatestPicture().Image());
}

// A picture that fails to load, or an operation that runs out of memory:
// the error arrives with its own message and the document is as before.
TEST_F(BackgroundWork, AnErrorInTheWorkIsRaisedAndTheDocumentIsAsBefore) {
    TFrmMain& w = OpenWindow([](const QString& name, Picture& target) {
        if (name.endsWith(QLatin1String("damaged.jpg")))
            throw EReadError(QStringLiteral("damaged.jpg 已损坏"));
        target = RandomPicture(2000, 1500, 3);
    });
    w.OpenDocument(pictureFile);
    const TVectorGraph* document = w.Document.get();
    const QString damaged = folder.filePath(QStringLiteral("damaged.jpg"));
    ASSERT_TRUE(PutFile(damaged, "x"));
    w.OpenPictureFile(damaged);
    try {
        w.WaitUntilIdle();
        ADD_FAILURE() << "no error";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("damaged.jpg 已损坏"));
    }
    EXPECT_EQ(w.Document.get(), document);
    EXPECT_EQ(w.FileName, pictureFile);

    const QImage before = w.Document->LatestPicture().Image();
    {
        const AddressSpaceLimit noRoom(4 << 20);
        try {
            w.ActAcute->trigger();
            w.WaitUntilIdle();
            ADD_FAILURE() << "no error";
        } catch (const std::exception&) {
        }
    }
    EXPECT_FALSE(w.Work->Busy());
    EXPECT_TRUE(w.Document->History.empty());
    EXPECT_TRUE(w.Document->LatestPicture().Image() == before);
    w.ActAcute->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(w.Document->History.size(), 1u) << "the window takes work again";
}

// Restoring an annotation file reads it and rebuilds its history, picture
// operations included, as work: the current document stays until the
// rebuilt one replaces it whole.
TEST_F(BackgroundWork, RestoringAnnotationsReplacesTheDocumentInOneStep) {
    TFrmMain& w = OpenRandom(601, 401);
    const Picture original = w.Document->LatestPicture();
    w.ActRotate270->trigger();
    w.WaitUntilIdle();
    const QString annotations = folder.filePath(QStringLiteral("work.tva"));
    WriteAnnotationFile(annotations, w.OpenedPicture, *w.Document);
    w.ActUndo->trigger();
    w.ActInvertRect->trigger();
    w.WaitUntilIdle();
    const TVectorGraph* before = w.Document.get();
    ScriptedDialog<TSaveChanges> discard(TSaveChanges::Discard);
    w.OpenAnnotationFile(annotations);
    EXPECT_TRUE(w.Work->Busy());
    EXPECT_EQ(w.Document.get(), before);
    EXPECT_EQ(w.Document->History.back()->GetCaption(), QStringLiteral("反色"));
    w.WaitUntilIdle();
    ASSERT_EQ(w.Document->History.size(), 1u);
    EXPECT_EQ(w.Document->History.back()->GetCaption(), QStringLiteral("逆90旋转"));
    EXPECT_TRUE(w.Document->LatestPicture().Image() == Apply<TRotate270>(original).Image());
    EXPECT_EQ(Surface()->size(), QSize(401, 601));
}

// Work beside a step on the window's thread (a save that writes while it
// composes): both run at once and finish follows both. A step that fails,
// or the work's owner going, stops the worker, which would otherwise wait
// for the step for ever; nothing of the work is taken up.
TEST(BackgroundWorkBesideAStep, TheWorkerRunsAlongsideAndIsStoppedWhenTheStepEnds) {
    QStatusBar bar;
    std::atomic<bool> workerDone{false}, stopped{false};
    const auto untilStopped = [&] {
        while (!stopped)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw EInOutError(QStringLiteral("stopped"));
    };
    {
        TBackgroundWork work(&bar);
        bool sawWorker = false;
        int finished = 0;
        const auto begun = std::chrono::steady_clock::now();
        work.Start(
            QStringLiteral("正在保存图片"),
            [&] {
                sawWorker = workerDone;
                return !sawWorker && std::chrono::steady_clock::now() - begun < std::chrono::seconds(20);
            },
            [&] { workerDone = true; }, [&] { ++finished; }, [&] { stopped = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !work.Busy(); }, 30000));
        EXPECT_TRUE(sawWorker) << "the worker ran while the step was still going";
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(stopped) << "a step that ends well stops nothing";

        int steps = 0;
        work.Start(
            QStringLiteral("正在保存图片"),
            [&] {
                if (++steps == 3)
                    throw EOutOfResources();
                return true;
            },
            untilStopped, [&] { ++finished; }, [&] { stopped = true; });
        EXPECT_THROW(work.Finish(), EOutOfResources);
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(work.Busy());
        EXPECT_EQ(finished, 1) << "nothing taken up";

        stopped = false;
        work.Start(QStringLiteral("正在保存图片"), [] { return true; }, untilStopped, [&] { ++finished; },
                   [&] { stopped = true; });
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(stopped) << "going, the owner stopped the worker instead of waiting for ever";
}
