/*
 * Drives the main window through its actions and the fixture's mouse helpers. The tests cover zoom
 * steps and fit, undo, redo and delete, saving over the opened picture or under another name, the
 * pseudo-colour dialog, picture operations and opening another file. Modal dialogs are answered
 * ahead of time: ScriptedDialog gives a fixed answer to the overwrite or save-changes question and
 * records whether it was asked, and WhenModal acts on the next file or pseudo-colour dialog.
 * Results are read from the document's zoom and history, the surface's size and pixels, and the
 * files left in the test folder.
 */
#include "FakeEntries.h"
#include "MainWindowFixture.h"
#include "ModalSupport.h"
#include "ScriptedDialog.h"

#include "core/Errors.h"
#include "core/Settings.h"
#include "ui/PictureDialogs.h"
#include "ui/Pseudo.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace {

using Commands = MainWindowFixture;

// Pixel bytes of the surface where nothing is drawn.
const std::array<int, 3> kWhiteSurface{255, 255, 255};

} // namespace

// Nine zoom-out steps from 1.0 reach the floor and a tenth is refused; from 2.0 it takes eighteen
// steps. The zooms are compared exactly, floating-point tail included, so the way the steps are
// applied is pinned as well.
TEST_F(Commands, ZoomOutStepsReachTheirFloorByWhereTheyBegan) {
    TFrmMain& w = OpenPicture();
    for (int i = 0; i < 9; ++i)
        w.ActZoomOut->trigger();
    EXPECT_EQ(w.Document->Zoom, 0.10000000000000014);
    w.ActZoomOut->trigger();
    EXPECT_EQ(w.Document->Zoom, 0.10000000000000014) << "the tenth step is refused";

    w.ActZoomFact->trigger();
    w.ActZoomIn->trigger();
    EXPECT_EQ(w.Document->Zoom, 2.0);
    for (int i = 0; i < 18; ++i)
        w.ActZoomOut->trigger();
    EXPECT_EQ(w.Document->Zoom, 0.19999999999999937);
    w.ActZoomOut->trigger();
    EXPECT_EQ(w.Document->Zoom, 0.19999999999999937);
    // 400 x 300 at just under 0.2 is 79.99... by 59.99..., and the surface drops the fractions,
    // giving 79 x 59.
    EXPECT_EQ(Surface()->size(), QSize(79, 59)) << "the surface follows the composite";
}

// Even a refused zoom switches to the selection tool and discards a line still in progress,
// without putting it in the history.
TEST_F(Commands, EveryZoomSwitchesToTheSelectionToolAndDropsAHalfDrawnLine) {
    TFrmMain& w = OpenPicture();
    w.ActTextLine->trigger();
    Press(QPoint(10, 10));
    Release(QPoint(12, 10)); // too short: the line stays in progress
    ASSERT_TRUE(w.Drawing);
    w.ActZoomFact->trigger(); // refused: the zoom is already 1.0
    EXPECT_EQ(w.CurrentTool, tcSelect);
    EXPECT_FALSE(w.Drawing);
    EXPECT_TRUE(w.ActSelect->isChecked());
    EXPECT_TRUE(w.Document->History.empty());
}

// Deleting a selected line is a history step of its own, so undo brings it back and redo removes
// it again. Pixel(100, 50) lies on the line and shows which state the surface holds.
TEST_F(Commands, UndoRedoAndDelete) {
    TFrmMain& w = OpenPicture();
    w.ActTextLine->trigger();
    Drag(QPoint(20, 50), QPoint(220, 50));
    ASSERT_EQ(w.Document->History.size(), 1u);
    w.ActUndo->trigger();
    EXPECT_EQ(Pixel(100, 50), kWhiteSurface);
    w.ActRedo->trigger();
    EXPECT_NE(Pixel(100, 50), kWhiteSurface);

    w.ActSelect->trigger();
    Press(QPoint(100, 50));
    Release(QPoint(100, 50));
    ASSERT_NE(w.SelectedObject, nullptr);
    w.ActDel->trigger();
    EXPECT_EQ(w.SelectedObject, nullptr);
    EXPECT_EQ(w.Document->History.size(), 2u) << "the deletion is a step";
    EXPECT_EQ(Pixel(100, 50), kWhiteSurface);
    w.ActUndo->trigger();
    EXPECT_EQ(w.Document->History.size(), 1u);
    EXPECT_NE(Pixel(100, 50), kWhiteSurface) << "a deleted object comes back with undo";
    w.ActRedo->trigger();
    EXPECT_EQ(Pixel(100, 50), kWhiteSurface);
}

// The scale bar can be selected by clicking it, but delete removes nothing. The history keeps its
// one step, and the bar loses its selection.
TEST_F(Commands, DeletingTheSelectedScaleBarRemovesNothing) {
    TFrmMain& w = OpenPicture();
    auto bar = std::make_unique<FakeBox>(w.Document.get(), QRect(0, 0, 30, 30));
    TGraphics* barEntry = bar.get();
    w.Document->SetScaleBar(std::move(bar));
    w.Document->ShowScaleBar = true;
    w.Document->AddEntry(std::make_unique<FakeBox>(w.Document.get(), QRect(100, 100, 30, 30)));
    Press(QPoint(5, 5));
    Release(QPoint(5, 5));
    ASSERT_EQ(w.SelectedObject, barEntry);
    w.ActDel->trigger();
    EXPECT_EQ(w.Document->History.size(), 1u);
    EXPECT_FALSE(barEntry->Selected) << "no handles stay without a selection";
    EXPECT_EQ(w.SelectedObject, nullptr);
}

// With only the window open there is nothing to save, so the folder still holds just picture.bmp.
TEST_F(Commands, SaveWithNoOpenedFileDoesNothing) {
    TFrmMain& w = OpenWindow();
    w.ActSave->trigger();
    w.WaitUntilIdle();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).contains(QStringLiteral("picture.bmp")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

// Whatever the view's zoom, "保存" keeps the opened picture's own size; the
// view stays at its zoom.
TEST_F(Commands, SaveWritesTheComposedPictureOverTheOpenedFileAtItsOwnSize) {
    // An empty TOverwriteOriginal answer lets each save write over the file. The loop visits zoom
    // 1.0, lower zooms, 1.0 again and higher ones. At each, the file is 400 x 300, black at y 50
    // and white two rows below, so the line is not scaled with the view, and the surface width
    // stays at 400 times the zoom.
    TFrmMain& w = OpenPicture();
    ScriptedDialog<TOverwriteOriginal> overwrite(TOverwriteOriginal{});
    w.ActTextLine->trigger();
    Drag(QPoint(20, 50), QPoint(220, 50));
    for (QAction* zoom : {w.ActZoomFact, w.ActZoomOut, w.ActZoomOut, w.ActZoomFact, w.ActZoomIn, w.ActZoomIn}) {
        zoom->trigger();
        w.ActSave->trigger();
        w.WaitUntilIdle();
        const QImage saved(pictureFile);
        ASSERT_EQ(saved.size(), QSize(400, 300)) << "at zoom " << w.Document->Zoom;
        EXPECT_EQ(saved.pixel(100, 50), qRgb(0, 0, 0));
        EXPECT_EQ(saved.pixel(100, 52), qRgb(255, 255, 255));
        EXPECT_EQ(Surface()->width(), static_cast<int>(400 * w.Document->Zoom));
    }
}

// The red handles of the selected object are for the screen only.
TEST_F(Commands, SavedPicturesShowNoSelectionMarks) {
    // (49, 98) lies inside the red handle around the line's start at (50, 100). It is white in
    // both the overwritten file and the copy, while a repaint still shows red on screen and the
    // value list keeps its rows.
    TFrmMain& w = OpenPicture();
    ScriptedDialog<TOverwriteOriginal> overwrite(TOverwriteOriginal{});
    w.ActLine->trigger();
    Drag(QPoint(50, 100), QPoint(250, 100));
    w.ActSelect->trigger();
    Press(QPoint(150, 100));
    Release(QPoint(150, 100));
    const std::array<int, 3> red{0, 0, 255};
    ASSERT_EQ(Pixel(49, 98), red);
    w.ActSave->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(QImage(pictureFile).pixel(49, 98), qRgb(255, 255, 255));
    const QString copy = folder.filePath(QStringLiteral("copy"));
    WhenModal<QFileDialog>([copy](QFileDialog* dialog) { TypeAndAccept(dialog, copy); });
    w.ActSaveAs->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(QImage(copy + QStringLiteral(".bmp")).pixel(49, 98), qRgb(255, 255, 255));
    w.PaintBoxPaint();
    EXPECT_EQ(Pixel(49, 98), red) << "the screen keeps showing the selection";
    EXPECT_GT(w.ValueListEditor->rowCount(), 0);
}

// The original is gone for good once 保存 writes over it: the user is asked
// once per opened picture, and may save under another name instead.
TEST_F(Commands, SaveAsksOnceBeforeWritingOverTheOriginal) {
    // Four saves in a row. Cancel keeps the file. Choosing another name writes copy.bmp and leaves
    // the original as it was. Overwriting changes the file and ties the annotations to the written
    // picture. The fourth save asks nothing. The question carries the file's name.
    TFrmMain& w = OpenPicture();
    w.ActTextLine->trigger();
    Drag(QPoint(20, 50), QPoint(220, 50));
    const QByteArray original = FileBytes(pictureFile);
    {
        ScriptedDialog<TOverwriteOriginal> cancel(std::nullopt);
        w.ActSave->trigger();
        w.WaitUntilIdle();
        EXPECT_EQ(cancel.opened, TOverwriteOriginal{QStringLiteral("picture.bmp")});
    }
    EXPECT_EQ(FileBytes(pictureFile), original) << "取消";
    const QString copy = folder.filePath(QStringLiteral("copy"));
    {
        ScriptedDialog<TOverwriteOriginal> saveAs(TOverwriteOriginal{QString(), true});
        WhenModal<QFileDialog>([copy](QFileDialog* dialog) { TypeAndAccept(dialog, copy); });
        w.ActSave->trigger();
        w.WaitUntilIdle();
    }
    EXPECT_EQ(FileBytes(pictureFile), original) << "另存为...";
    EXPECT_TRUE(QFileInfo::exists(copy + QStringLiteral(".bmp")));
    {
        ScriptedDialog<TOverwriteOriginal> overwrite(TOverwriteOriginal{});
        w.ActSave->trigger();
        w.WaitUntilIdle();
        EXPECT_TRUE(overwrite.opened);
    }
    EXPECT_NE(FileBytes(pictureFile), original) << "覆盖";
    EXPECT_EQ(w.OpenedPicture, IdentifyPicture(pictureFile, w.Document->LatestPicture()))
        << "the annotations now belong to the picture as written";
    {
        ScriptedDialog<TOverwriteOriginal> asked(std::nullopt);
        w.ActSave->trigger();
        w.WaitUntilIdle();
        EXPECT_FALSE(asked.opened) << "asked once";
    }
    EXPECT_TRUE(w.HasUnsavedChanges()) << "the line is still not kept in an annotation file";
}

// ActSaveExecute is called directly so that its EInOutError reaches the test. The message names
// the path, and the history and file name are kept while no file appears in the moved one's place.
TEST_F(Commands, SaveOverAFileThatWasMovedIsAnErrorAndKeepsTheWork) {
    TFrmMain& w = OpenPicture();
    ScriptedDialog<TOverwriteOriginal> overwrite(TOverwriteOriginal{});
    w.ActTextLine->trigger();
    Drag(QPoint(20, 50), QPoint(220, 50));
    ASSERT_TRUE(QFile::rename(pictureFile, folder.filePath(QStringLiteral("moved.bmp"))));
    try {
        w.ActSaveExecute();
        FAIL() << "saving over a moved file reports nothing";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.Message().contains(pictureFile));
    }
    EXPECT_EQ(w.Document->History.size(), 1u);
    EXPECT_EQ(w.FileName, pictureFile);
    EXPECT_FALSE(QFile::exists(pictureFile));
}

// Button1 closes without change and Button2 confirms. The bars open at neutral whatever the
// document's tint, so confirming unmoved bars sets 0. A red bar at 155 gives 155 - 255 = -100,
// which is also stored in the settings file; the cancelled first run writes no settings file.
TEST_F(Commands, PseudoColourCancelChangesNothingAndConfirmReplacesTheTint) {
    TFrmMain& w = OpenPicture();
    w.Document->TintRed = 40;
    WhenModal<TFrmPseudo>([](TFrmPseudo* dialog) {
        dialog->sRed->setValue(0);
        dialog->Button1->click();
    });
    w.ActPseudo->trigger();
    EXPECT_EQ(w.Document->TintRed, 40);
    EXPECT_FALSE(QFile::exists(SettingsFileName()));

    WhenModal<TFrmPseudo>([](TFrmPseudo* dialog) { dialog->Button2->click(); });
    w.ActPseudo->trigger();
    EXPECT_EQ(w.Document->TintRed, 0) << "unmoved bars confirm a neutral tint";

    WhenModal<TFrmPseudo>([](TFrmPseudo* dialog) {
        dialog->sRed->setValue(255 - 100);
        dialog->Button2->click();
    });
    w.ActPseudo->trigger();
    EXPECT_EQ(w.Document->TintRed, -100);
    EXPECT_EQ(Pixel(5, 5), (std::array<int, 3>{155, 255, 255}));
    EXPECT_EQ(ReadTintOffsets().Red, -100);
}

// The loader gives a 300 x 200 picture, so a quarter turn makes the surface 200 x 300 and undo
// restores it. Each picture operation then adds one history row after the line, listed by caption
// in the order run.
TEST_F(Commands, RotationTurnsTheSurfaceAndUndoTurnsItBack) {
    TFrmMain& w = OpenWindow([](const QString&, Picture& target) { target = Picture(300, 200); });
    w.OpenDocument(pictureFile);
    w.ActTextLine->trigger();
    Drag(QPoint(20, 50), QPoint(220, 50));
    w.ActRotate90->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(Surface()->size(), QSize(200, 300));
    EXPECT_NE(Pixel(100, 50), kWhiteSurface) << "objects keep their place over the turned picture";
    EXPECT_EQ(w.CurrentTool, tcTextLine) << "the tool stays as it was";
    w.ActUndo->trigger();
    EXPECT_EQ(Surface()->size(), QSize(300, 200));
    const QStringList captions = {QStringLiteral("顺90旋转"), QStringLiteral("逆90旋转"),
                                  QStringLiteral("水平镜像"), QStringLiteral("垂直镜像"),
                                  QStringLiteral("锐化"), QStringLiteral("平滑"), QStringLiteral("反色")};
    for (QAction* action : {w.ActRotate90, w.ActRotate270, w.ActFlipH, w.ActFlipV, w.ActAcute,
                            w.ActNoAcute, w.ActInvertRect}) {
        action->trigger();
        w.WaitUntilIdle();
    }
    QStringList listed;
    for (int i = 0; i < w.ListBox1->count(); ++i)
        listed << w.ListBox1->item(i)->text();
    EXPECT_EQ(listed, QStringList{QStringLiteral("直线")} + captions);
}

// The loader makes wide.bmp 320 pixels wide and any other name 100, and the file itself is created
// empty. The changed tint makes the window ask about unsaved changes, answered with Discard, and
// the new document starts with no tint.
TEST_F(Commands, OpenReplacesTheDocumentWithTheChosenPicture) {
    TFrmMain& w = OpenWindow([](const QString& name, Picture& target) {
        target = Picture(name.endsWith(QLatin1String("wide.bmp")) ? 320 : 100, 50);
    });
    const QString wide = folder.filePath(QStringLiteral("wide.bmp"));
    QFile(wide).open(QIODevice::WriteOnly);
    w.Document->TintRed = 20;
    ScriptedDialog<TSaveChanges> question(TSaveChanges::Discard);
    WhenModal<QFileDialog>([wide](QFileDialog* dialog) { TypeAndAccept(dialog, wide); });
    w.ActOpen->trigger();
    w.WaitUntilIdle();
    EXPECT_TRUE(question.opened) << "the changed tint was asked about";
    EXPECT_EQ(w.FileName, wide);
    EXPECT_EQ(Surface()->size(), QSize(320, 50));
    EXPECT_EQ(w.Document->TintRed, 0) << "nothing of the old document is kept";

    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    w.ActOpen->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(w.FileName, wide) << "a cancelled open changes nothing";
}

TEST_F(Commands, SaveAsWritesOneBmpAtTheCurrentZoom) {
    TFrmMain& w = OpenPicture();
    w.ActZoomIn->trigger();
    for (const char* typed : {"result.bmp", "other"}) {
        WhenModal<QFileDialog>([this, typed](QFileDialog* dialog) {
            TypeAndAccept(dialog, folder.filePath(QString::fromLatin1(typed)));
        });
        w.ActSaveAs->trigger();
        w.WaitUntilIdle();
    }
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("result.bmp"))).size(), QSize(800, 600));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("other.bmp"))).size(), QSize(800, 600));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("result.bmp.bmp"))));
    EXPECT_EQ(w.FileName, pictureFile) << "a later save still writes to the opened file";
}

// Fit zoom takes the smaller of the two ratios. 1200/6000 = 0.2 beats 900/4000 = 0.225, 600/300 =
// 2 beats 3, and 1000/4000 = 0.25 beats 0.5. An empty picture or view gives 1.0. SaveSizeNote
// writes the size and the zoom as a whole percent.
TEST(FitZoom, TheWholePictureFillsTheViewOnItsTighterSide) {
    struct Case {
        QSize picture, view;
        double zoom;
    };
    for (const Case c : {Case{{6000, 4000}, {1200, 900}, 0.2}, Case{{400, 300}, {1200, 600}, 2.0},
                         Case{{3000, 4000}, {1500, 1000}, 0.25}, Case{{0, 0}, {800, 600}, 1.0},
                         Case{{400, 300}, {0, 0}, 1.0}})
        EXPECT_DOUBLE_EQ(FitZoom(c.picture, c.view), c.zoom) << c.picture.width() << " in " << c.view.width();
    EXPECT_EQ(SaveSizeNote({1800, 1200}, 0.3), QStringLiteral("将保存为 1800 × 1200 像素（当前显示比例 30%）"));
    EXPECT_EQ(SaveSizeNote({400, 300}, 1.0), QStringLiteral("将保存为 400 × 300 像素（当前显示比例 100%）"));
}

// A large photograph opens at 100 %: 适合窗口 shows it whole, and 另存为
// says what it writes at that zoom.
TEST_F(Commands, FitToWindowShowsTheWholePictureAndSaveAsStatesTheSizeItWrites) {
    // After two zoom-ins, fit must bring the zoomed picture inside the viewport, within one pixel
    // of it on at least one side, with no horizontal scroll bar. The 另存为 dialog's label named
    // SaveNote must then state that size and zoom.
    TFrmMain& w = OpenPicture();
    w.ActZoomIn->trigger();
    w.ActZoomIn->trigger();
    w.ActZoomFit->trigger();
    const QSize view = w.ScrollBox1->maximumViewportSize();
    const QSize zoomed = w.Document->ZoomedSize();
    EXPECT_LE(zoomed.width(), view.width());
    EXPECT_LE(zoomed.height(), view.height());
    EXPECT_TRUE(zoomed.width() >= view.width() - 1 || zoomed.height() >= view.height() - 1)
        << zoomed.width() << " x " << zoomed.height() << " in " << view.width() << " x " << view.height();
    EXPECT_FALSE(w.ScrollBox1->horizontalScrollBar()->isVisible());

    QString note;
    WhenModal<QFileDialog>([&note](QFileDialog* dialog) {
        if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("SaveNote")))
            note = label->text();
        dialog->reject();
    });
    w.ActSaveAs->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(note, SaveSizeNote(zoomed, w.Document->Zoom));
}
