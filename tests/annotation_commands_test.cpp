/*
 * Tests the main window's annotation file commands. The window saves its editable history as a
 * JSON file with a "history" array and shows a star in the title while changes are unsaved. It
 * asks whether to save before closing or opening another picture, and rebuilds the history when a
 * file is opened. Files recorded for another picture are asked about, and files of another size or
 * unreadable bytes are refused. Dialogs are answered ahead of time, through ScriptedDialog for the
 * window's choice dialogs and WhenModal for file dialogs. The picture loader is replaced by one
 * that ignores file contents.
 */
#include "MainWindowFixture.h"
#include "ModalSupport.h"
#include "ScriptedDialog.h"

#include "core/Errors.h"
#include "objects/AnnotationFile.h"
#include "objects/Rectangles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The window fixture's 400 x 300 picture, and a 300 x 200 one for files named "small".
struct Annotations : MainWindowFixture {
    // The annotation file goes in the fixture's folder, so each test starts without it.
    QString annotationFile;

    void SetUp() override {
        MainWindowFixture::SetUp();
        annotationFile = folder.filePath(QStringLiteral("work.tva"));
    }
    // The loader chooses a blank picture by name alone: 300 x 200 when the name contains "small",
    // otherwise 400 x 300. Any bytes written with PutFile therefore open as a picture.
    TFrmMain& OpenPicture() {
        OpenWindow([](const QString& name, Picture& target) {
            target = name.contains(QLatin1String("small")) ? Picture(300, 200) : Picture(400, 300);
        });
        window->OpenDocument(pictureFile);
        return *window;
    }
    // Each call adds one history entry, as the later size checks assume.
    void DrawLine(QPoint from, QPoint to) {
        window->ActLine->trigger();
        Drag(from, to);
    }
    // "保存标注..." with the name typed into its dialog, which proposes a
    // name of no file yet.
    void SaveAnnotationsAs(const QString& name) {
        // Clearing the known name makes the command open its file dialog. WhenModal must be set up
        // before the trigger that opens the dialog. WaitUntilIdle lets the save finish before the
        // file is read.
        window->AnnotationFileName.clear();
        WhenModal<QFileDialog>([name](QFileDialog* dialog) { TypeAndAccept(dialog, name); });
        window->ActSaveAnnotations->trigger();
        window->WaitUntilIdle();
    }
    // An absent or non-JSON file reads as 0 entries, since Qt yields an empty object and array for
    // it.
    int SavedEntries(const QString& name) {
        return QJsonDocument::fromJson(FileBytes(name)).object().value("history").toArray().size();
    }
    QString Title() { return window->windowTitle(); }
};

} // namespace

TEST_F(Annotations, FileMenuOffersSavingAndOpeningAnnotations) {
    TFrmMain& w = OpenPicture();
    const QList<QAction*> entries = Menu(QStringLiteral("文件(&F)"))->actions();
    EXPECT_TRUE(entries.contains(w.ActSaveAnnotations));
    EXPECT_TRUE(entries.contains(w.ActOpenAnnotations));
    EXPECT_EQ(w.ActSaveAnnotations->text(), QStringLiteral("保存标注..."));
    EXPECT_EQ(w.ActOpenAnnotations->text(), QStringLiteral("打开标注..."));
}

// The star follows every kind of change the file keeps and goes with each of
// the three saves; undoing back to what was saved takes it away too.
TEST_F(Annotations, TitleShowsAStarWhileThereAreUnsavedChanges) {
    TFrmMain& w = OpenPicture();
    EXPECT_EQ(Title(), QStringLiteral("picture.bmp - Torvane"));
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    EXPECT_EQ(Title(), QStringLiteral("*picture.bmp - Torvane"));
    // Undoing back to the opened picture counts as unsaved-free even though nothing was ever
    // saved.
    w.ActUndo->trigger();
    EXPECT_EQ(Title(), QStringLiteral("picture.bmp - Torvane"));
    w.ActRedo->trigger();
    EXPECT_TRUE(w.HasUnsavedChanges());

    SaveAnnotationsAs(annotationFile);
    EXPECT_EQ(Title(), QStringLiteral("picture.bmp - Torvane"));
    EXPECT_EQ(w.AnnotationFileName, annotationFile);
    EXPECT_EQ(SavedEntries(annotationFile), 1);

    {
        // The dialog answer applies only inside this block: the destructor removes the factory
        // again.
        ScriptedDialog<TScaleChoice> ruler(TScaleChoice{QStringLiteral("1:2"), true});
        w.ActRulerSet->trigger();
    }
    EXPECT_EQ(Title(), QStringLiteral("*picture.bmp - Torvane")) << "the ratio and the scale bar are kept";
    {
        // The overwrite question is answered yes, so the picture is written and the star is
        // checked afterwards.
        ScriptedDialog<TOverwriteOriginal> overwrite(TOverwriteOriginal{});
        w.ActSave->trigger();
        w.WaitUntilIdle();
    }
    EXPECT_TRUE(w.HasUnsavedChanges()) << "保存 writes the picture, not the editable work";
    SaveAnnotationsAs(folder.filePath(QStringLiteral("second.tva")));
    EXPECT_FALSE(w.HasUnsavedChanges());

    // Selecting the line makes it the target of the pen command below.
    w.SelectEntry(w.Document->History.front().get());
    EXPECT_FALSE(w.HasUnsavedChanges()) << "selecting changes nothing kept";
    {
        ScriptedDialog<TPenChoice> pen(TPenChoice{4, clBlue});
        w.ActPen->trigger();
    }
    EXPECT_TRUE(w.HasUnsavedChanges()) << "a new pen for the selected line";
    w.ActUndo->trigger();
    EXPECT_FALSE(w.HasUnsavedChanges()) << "back at the saved point";
    w.ActRedo->trigger();
    const QString copy = folder.filePath(QStringLiteral("copy"));
    WhenModal<QFileDialog>([copy](QFileDialog* dialog) { TypeAndAccept(dialog, copy); });
    w.ActSaveAs->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(Title(), QStringLiteral("*picture.bmp - Torvane")) << "另存为 writes a picture only";
    SaveAnnotationsAs(folder.filePath(QStringLiteral("third.tva")));

    // PaintBoxPaint lets the window notice the new tint before the check.
    w.Document->TintRed = 40;
    w.PaintBoxPaint();
    EXPECT_TRUE(w.HasUnsavedChanges()) << "the whole-picture tint is kept";
    w.Document->TintRed = 0;
    // The selected line is deleted.
    w.ActDel->trigger();
    EXPECT_TRUE(w.HasUnsavedChanges()) << "a deletion";
}

// Each answer of "是否保存标注？" on closing: 是 saves through the save dialog
// (there is no annotation file yet) and closes, 否 closes without saving, 取消 stays.
TEST_F(Annotations, ClosingWithChangesAsksAndEachAnswerDoesWhatItSays) {
    // An empty answer stands for 取消, the dialog being cancelled.
    const struct {
        const char* name;
        std::optional<TSaveChanges> answer;
        bool closes;
        bool saves;
    } cases[] = {
        {"是", TSaveChanges::Save, true, true},
        {"否", TSaveChanges::Discard, true, false},
        {"取消", std::nullopt, false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case starts without the file, so its existence afterwards shows whether this case
        // saved.
        QFile::remove(annotationFile);
        TFrmMain& w = OpenPicture();
        DrawLine(QPoint(20, 50), QPoint(200, 50));
        ScriptedDialog<TSaveChanges> question(each.answer);
        if (each.saves)
            WhenModal<QFileDialog>([this](QFileDialog* dialog) {
                EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                          QStringLiteral("picture.bmp.tva"))
                    << "the picture's name with .tva is proposed";
                TypeAndAccept(dialog, annotationFile);
            });
        w.ActClose->trigger();
        // The question opens with 保存 as its current choice, whatever the answer.
        EXPECT_EQ(question.opened, TSaveChanges::Save);
        EXPECT_EQ(w.isVisible(), !each.closes);
        EXPECT_EQ(QFile::exists(annotationFile), each.saves);
        EXPECT_EQ(w.Document->History.size(), 1u) << "nothing of the work is dropped";
        if (each.saves) {
            EXPECT_EQ(SavedEntries(annotationFile), 1);
        }
    }
}

TEST_F(Annotations, ClosingWithoutChangesAsksNothing) {
    TFrmMain& w = OpenPicture();
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    SaveAnnotationsAs(annotationFile);
    ScriptedDialog<TSaveChanges> question(std::nullopt);
    w.ActClose->trigger();
    EXPECT_FALSE(question.opened);
    EXPECT_FALSE(w.isVisible());
}

// With an annotation file already chosen, 是 writes it again without a dialog;
// a cancelled save dialog or a failed save keeps the window open.
TEST_F(Annotations, SavingOnCloseUsesTheKnownFileAndAFailedSaveKeepsTheWindow) {
    // After the first save the window knows its annotation file, so 是 on closing writes there
    // without a dialog.
    TFrmMain& w = OpenPicture();
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    SaveAnnotationsAs(annotationFile);
    DrawLine(QPoint(20, 80), QPoint(200, 80));
    ScriptedDialog<TSaveChanges> question(TSaveChanges::Save);
    {
        // The error reaches the error display through the close event, which
        // stays refused.
        FileSizeLimit full(100);
        EXPECT_THROW(w.MaySetWorkAside(), EInOutError);
    }
    // After a failed write the window stays open, the earlier file is still readable with one
    // entry, and the work still counts as unsaved.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(SavedEntries(annotationFile), 1) << "the file on disk is the one saved before";
    EXPECT_TRUE(w.HasUnsavedChanges());
    // Without the size limit the same close saves both lines and closes.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(SavedEntries(annotationFile), 2);

    // A new window has no annotation file, so 是 (still the scripted answer) opens the save dialog,
    // and here it is rejected.
    TFrmMain& again = OpenPicture();
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    again.close();
    EXPECT_TRUE(again.isVisible()) << "a cancelled save dialog is a cancel";
}

// The loader ignores contents, so a one-byte file opens as a picture.
TEST_F(Annotations, OpeningAnotherPictureAsksFirst) {
    TFrmMain& w = OpenPicture();
    const QString other = folder.filePath(QStringLiteral("other.bmp"));
    ASSERT_TRUE(PutFile(other, "x"));
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    {
        ScriptedDialog<TSaveChanges> question(std::nullopt);
        // A cancelled question leaves the current picture and its history in place.
        w.OpenPictureFile(other);
        EXPECT_EQ(w.FileName, pictureFile);
        EXPECT_EQ(w.Document->History.size(), 1u);
    }
    ScriptedDialog<TSaveChanges> question(TSaveChanges::Discard);
    w.OpenPictureFile(other);
    w.WaitUntilIdle();
    EXPECT_EQ(w.FileName, other);
    EXPECT_TRUE(w.Document->History.empty());
    EXPECT_EQ(Title(), QStringLiteral("other.bmp - Torvane"));
}

// The history is rebuilt from the file as it was saved, replacing the one
// that followed, with the same pixels on the surface and no redo list.
TEST_F(Annotations, OpeningAnnotationsRebuildsTheSavedWork) {
    // The saved work covers a line, a zoom, a rectangle and a rotation, so the rebuilt work must
    // reproduce all of them.
    TFrmMain& w = OpenPicture();
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    w.ActZoomIn->trigger();
    w.ActRect->trigger();
    Drag(QPoint(100, 100), QPoint(300, 260));
    w.ActRotate90->trigger();
    w.WaitUntilIdle();
    SaveAnnotationsAs(annotationFile);
    // The whole composite at the view's zoom: the surface holds only the part in sight.
    const QImage saved = w.Document->ComposeForFile(w.Document->Zoom).Image();
    const QString captions = w.Document->EntryListText();

    // Undoing the rotation and drawing again makes the current work differ from the file, so
    // opening must ask about it first.
    w.ActUndo->trigger();
    DrawLine(QPoint(10, 10), QPoint(300, 10));
    ScriptedDialog<TSaveChanges> question(TSaveChanges::Discard);
    WhenModal<QFileDialog>([this](QFileDialog* dialog) { TypeAndAccept(dialog, annotationFile); });
    w.ActOpenAnnotations->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(question.opened, TSaveChanges::Save) << "the work since was asked about";
    // The 400 x 300 picture rotated is 300 x 400, and at zoom 2 it is 600 x 800.
    EXPECT_EQ(Surface()->size(), QSize(600, 800)) << "the rotated picture at zoom 2";
    EXPECT_EQ(w.Document->EntryListText(), captions);
    EXPECT_TRUE(w.Document->RedoList.empty());
    EXPECT_EQ(w.Document->Zoom, 2.0) << "the view keeps its zoom";
    EXPECT_TRUE(w.Document->ComposeForFile(w.Document->Zoom).Image() == saved);
    EXPECT_EQ(w.AnnotationFileName, annotationFile);
    EXPECT_EQ(Title(), QStringLiteral("picture.bmp - Torvane"));

    // The rebuilt history holds three steps (line, rectangle, rotation), so one undo leaves 2.
    w.ActUndo->trigger();
    EXPECT_EQ(w.Document->History.size(), 2u) << "the rebuilt steps undo one by one";
}

TEST_F(Annotations, AFileOfAnotherPictureIsAskedAboutAndOneOfAnotherSizeRefused) {
    TFrmMain& w = OpenPicture();
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    SaveAnnotationsAs(annotationFile);

    // The same name and size with other bytes: another picture.
    ASSERT_TRUE(PutFile(pictureFile, "other bytes"));
    // The picture is reopened with new contents under the same name and size.
    w.OpenDocument(pictureFile);
    {
        // An empty answer refuses the file, so nothing of it is applied and no annotation file
        // becomes known.
        ScriptedDialog<TForeignAnnotations> refuse(std::nullopt);
        w.OpenAnnotationFile(annotationFile);
        w.WaitUntilIdle();
        EXPECT_EQ(refuse.opened,
                  (TForeignAnnotations{QStringLiteral("picture.bmp"), QStringLiteral("picture.bmp")}));
        EXPECT_TRUE(w.Document->History.empty());
        EXPECT_TRUE(w.AnnotationFileName.isEmpty());
    }
    {
        ScriptedDialog<TForeignAnnotations> agree(TForeignAnnotations{});
        w.OpenAnnotationFile(annotationFile);
        w.WaitUntilIdle();
        EXPECT_EQ(w.Document->History.size(), 1u);
    }

    const QString small = folder.filePath(QStringLiteral("small.bmp"));
    ASSERT_TRUE(PutFile(small, "other bytes"));
    w.OpenDocument(small);
    ScriptedDialog<TForeignAnnotations> agree(TForeignAnnotations{});
    // A picture of another size is refused with an EReadError naming the recorded size, before the
    // foreign-picture question is opened.
    try {
        w.OpenAnnotationFile(annotationFile);
        w.WaitUntilIdle();
        ADD_FAILURE() << "applied to a picture of another size";
    } catch (const EReadError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("400 × 300"))) << error.Message().toStdString();
    }
    EXPECT_FALSE(agree.opened) << "refused before anything is asked";
    EXPECT_TRUE(w.Document->History.empty());
}

// The user may refuse a file of another picture before its history costs
// anything, and the question quotes no more of the file than a file name.
TEST_F(Annotations, AFileOfAnotherPictureIsAskedAboutBeforeItsHistoryIsRead) {
    TFrmMain& w = OpenPicture();
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    SaveAnnotationsAs(annotationFile);
    QJsonObject file = QJsonDocument::fromJson(FileBytes(annotationFile)).object();
    QJsonArray history = file.value("history").toArray();
    // An unknown step is appended so that reading the history would fail. Getting no exception
    // then shows the refusal came first.
    history.append(QJsonObject{{"kind", "no such step"}});
    file["history"] = history;
    const QString longName = QString(4000, QLatin1Char('a'));
    // The shown name is cut at its first line break, and a 4000-character name is cut to 255
    // characters plus an ellipsis.
    for (const auto& [recorded, shown] : {std::pair{QStringLiteral("gem.jpg\nsecond line"), QStringLiteral("gem.jpg")},
                                          std::pair{longName, longName.left(255) + QStringLiteral("…")}}) {
        QJsonObject picture = file.value("picture").toObject();
        picture["name"] = recorded;
        picture["sha256"] = QString(64, QLatin1Char('0'));
        file["picture"] = picture;
        ASSERT_TRUE(PutFile(annotationFile, QJsonDocument(file).toJson()));
        ScriptedDialog<TForeignAnnotations> refuse(std::nullopt);
        EXPECT_NO_THROW({
            w.OpenAnnotationFile(annotationFile);
            w.WaitUntilIdle();
        }) << "refused before the history is read";
        ASSERT_TRUE(refuse.opened);
        EXPECT_EQ(refuse.opened->RecordedPicture, shown);
        EXPECT_EQ(w.Document->History.size(), 1u);
    }
}

TEST_F(Annotations, ATruncatedOrGarbageFileLeavesTheWorkAsItWas) {
    TFrmMain& w = OpenPicture();
    DrawLine(QPoint(20, 50), QPoint(200, 50));
    SaveAnnotationsAs(annotationFile);
    const QByteArray good = FileBytes(annotationFile);
    DrawLine(QPoint(20, 80), QPoint(200, 80));
    const TVectorGraph* document = w.Document.get();
    const QImage before = w.Document->ComposeForFile(1.0).Image();
    ScriptedDialog<TSaveChanges> question(TSaveChanges::Discard);
    // One file is the good file with its last 40 bytes cut off, and the other is a PNG signature
    // followed by garbage. Both must fail to read.
    for (const QByteArray& bytes : {good.left(good.size() - 40), QByteArray("\x89PNG\r\n\x1a\n garbage", 17)}) {
        ASSERT_TRUE(PutFile(annotationFile, bytes));
        EXPECT_THROW(
            {
                w.OpenAnnotationFile(annotationFile);
                w.WaitUntilIdle();
            },
            EReadError);
        // On failure the window keeps the same document object, both lines, the same composite and
        // the star.
        EXPECT_EQ(w.Document.get(), document);
        EXPECT_EQ(w.Document->History.size(), 2u);
        EXPECT_TRUE(w.Document->ComposeForFile(1.0).Image() == before);
        EXPECT_EQ(Title(), QStringLiteral("*picture.bmp - Torvane"));
    }
    EXPECT_TRUE(question.opened) << "asked before the file was read; 否 loses nothing when it fails";
}
