/*
 * Drives the main window the way a user would, then checks its state and what the drawing surface
 * shows. Each test opens a window through the fixture, either blank with OpenWindow or on a 400 by
 * 300 picture with OpenPicture. It triggers tool actions and sends Press, Move, Release and Drag
 * to the surface in surface coordinates. It then inspects the current tool, Drawing, the
 * document's History, SelectedObject, the property grid, the list box, cursors and sampled pixels.
 * Most tests depend on order: an object is drawn, then the selection tool is chosen, and only then
 * does a press pick it.
 */
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/PictureMemory.h"
#include "core/Settings.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "objects/Lines.h"
#include "ui/DrawingSurface.h"
#include "ui/Main.h"
#include "ui/MeasureHintWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// These triples are compared with what Pixel reports for a surface point; kRed is what is expected
// where a selection handle is drawn.
const std::array<int, 3> kWhite{255, 255, 255};
const std::array<int, 3> kBlack{0, 0, 0};
const std::array<int, 3> kRed{0, 0, 255};

} // namespace

TEST_F(MainWindowFixture, StartsWithABlankDocumentTheSelectionToolAndTheStoredRatio) {
    // The ratio is written before OpenWindow, because the new document takes its ScaleNumerator
    // from the stored setting when the window starts; with "2:1" that is 2.
    WriteScaleRatio(QStringLiteral("2:1"));
    TFrmMain& w = OpenWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Torvane"));
    ASSERT_TRUE(w.Document);
    EXPECT_EQ(Surface()->size(), QSize(100, 100));
    EXPECT_EQ(Pixel(99, 99), kWhite);
    EXPECT_DOUBLE_EQ(w.Document->ScaleNumerator, 2.0);
    EXPECT_EQ(w.CurrentTool, tcSelect);
    EXPECT_TRUE(w.ActSelect->isChecked());
    EXPECT_TRUE(w.SB_Select->isChecked());
    EXPECT_FALSE(w.Drawing);
    EXPECT_EQ(w.SelectedObject, nullptr);
    EXPECT_EQ(w.ValueListEditor->rowCount(), 0);
    EXPECT_EQ(w.ListBox1->count(), 0);
    EXPECT_FALSE(w.ListBox1->isVisible());
    EXPECT_EQ(w.ValueListEditor->horizontalHeaderItem(0)->text(), QStringLiteral("属性"));
    EXPECT_EQ(w.ValueListEditor->horizontalHeaderItem(1)->text(), QStringLiteral("数值"));
}

TEST_F(MainWindowFixture, ToolActionsFormOneGroupAndTheMenuMarksOnlyItsOwnTools) {
    TFrmMain& w = OpenWindow();
    QAction* exitEntry = w.MainMenu1->actions().last();
    EXPECT_EQ(exitEntry->text(), QStringLiteral("退出(&X)"));
    EXPECT_TRUE(exitEntry->icon().isNull()) << "a menu bar entry with an icon hides its caption";
    QMenu* objects = Menu(QStringLiteral("对象(&O)"));
    ASSERT_TRUE(objects);
    // CheckedEntries gives the object names of the checked entries in a menu; at start only
    // ActSelect is checked.
    EXPECT_EQ(CheckedEntries(objects), QStringList{QStringLiteral("ActSelect")});

    // SpeedButton2 chooses the measuring line (tcTextLine); that tool has no entry in the objects
    // menu, so choosing it leaves no entry there checked.
    Button("SpeedButton2")->click();
    EXPECT_EQ(w.CurrentTool, tcTextLine);
    EXPECT_TRUE(dynamic_cast<TTextLine*>(w.Drawing.get()));
    EXPECT_TRUE(Button("SpeedButton2")->isChecked());
    EXPECT_FALSE(w.SB_Select->isChecked());
    EXPECT_TRUE(CheckedEntries(objects).isEmpty()) << "the measuring line has no menu entry";
    EXPECT_EQ(Button("SpeedButton2")->toolTip(), QStringLiteral("带长度直线"));
    EXPECT_FALSE(Button("SpeedButton2")->icon().isNull());

    QMenu* zoom = Menu(QStringLiteral("放缩(&Z)"));
    ASSERT_TRUE(zoom);
    QAction* magnifierEntry = nullptr;
    for (QAction* entry : zoom->actions())
        if (entry->text() == QStringLiteral("局部放大"))
            magnifierEntry = entry;
    ASSERT_TRUE(magnifierEntry);
    EXPECT_FALSE(magnifierEntry->isCheckable()) << "the magnifier shows no check mark";
    // The entry is not checkable, but triggering it still makes the magnifier the current tool,
    // checks its toolbar button and unchecks the one chosen before.
    magnifierEntry->trigger();
    EXPECT_EQ(w.CurrentTool, tcMagnifier);
    EXPECT_TRUE(Button("SpeedButton5")->isChecked());
    EXPECT_FALSE(Button("SpeedButton2")->isChecked());

    // Line tools put a cross cursor on the surface; PressSelectTool drops Drawing and brings back
    // the arrow cursor.
    w.ActLine->trigger();
    EXPECT_EQ(CheckedEntries(objects), QStringList{QStringLiteral("ActLine")});
    EXPECT_EQ(Surface()->cursor().shape(), Qt::CrossCursor);
    w.PressSelectTool();
    EXPECT_EQ(w.CurrentTool, tcSelect);
    EXPECT_FALSE(w.Drawing);
    EXPECT_EQ(Surface()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindowFixture, DragWithTheMeasuringLineAddsOneEntryAndShowsTheLiveLength) {
    TFrmMain& w = OpenPicture();
    ASSERT_EQ(Surface()->size(), QSize(400, 300));
    w.ActTextLine->trigger();
    TGraphics* drawn = w.Drawing.get();

    // Pressing and then moving with the button held draws a rubber band; 100 pixels read as
    // "1.0cm" at this scale, and the hint sits at the press point mapped to global coordinates.
    Press({50, 100});
    Move({150, 100});
    auto* hint = dynamic_cast<TMeasureHintWindow*>(w.Document->MeasureHint.get());
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), QStringLiteral("1.0cm"));
    EXPECT_EQ(hint->pos(), Surface()->mapToGlobal(QPoint(50, 100)));
    EXPECT_EQ(Pixel(100, 100), kBlack) << "the rubber band is on the surface";

    // The pen defaults change in the middle of the drag: the line being drawn keeps width 1, and
    // only the fresh line made after release takes width 3.
    WritePenDefaults(3, clRed);
    Move({250, 100});
    Release({250, 100});
    ASSERT_EQ(w.Document->History.size(), 1u);
    EXPECT_EQ(w.Document->History[0].get(), drawn);
    // The length is the pixel distance from x 50 to x 250, which is 200.
    EXPECT_DOUBLE_EQ(static_cast<TLine*>(drawn)->Length, 200.0);
    EXPECT_EQ(drawn->Pen.Width, 1);
    EXPECT_FALSE(hint->isVisible());
    ASSERT_EQ(w.ListBox1->count(), 1);
    EXPECT_EQ(w.ListBox1->item(0)->text(), QStringLiteral("直线"));

    ASSERT_TRUE(dynamic_cast<TTextLine*>(w.Drawing.get())) << "the next line is ready at once";
    EXPECT_EQ(w.Drawing->State, dsNew);
    EXPECT_EQ(w.Drawing->Pen.Width, 3) << "with the stored pen as it stands now";
    EXPECT_EQ(Pixel(150, 100), kBlack) << "the finished line is on the repainted surface";
}

// A release only 5 pixels from the press leaves the line dsInProgress with no history entry.
TEST_F(MainWindowFixture, ShortClickLeavesTheLineInProgressUntilAClickFurtherAway) {
    TFrmMain& w = OpenPicture();
    w.ActLine->trigger();
    Press({50, 100});
    Release({55, 100});
    EXPECT_TRUE(w.Document->History.empty());
    ASSERT_TRUE(w.Drawing);
    EXPECT_EQ(w.Drawing->State, dsInProgress);

    // Moves with no button held still move the end point; a second press and release at the far
    // point finishes the line.
    Move({150, 120}, Qt::NoButton);
    EXPECT_EQ(static_cast<TLine*>(w.Drawing.get())->EndPoint(), QPoint(150, 120));
    EXPECT_EQ(Pixel(100, 110), kBlack) << "the rubber band follows a pointer with no button held";
    Press({150, 120});
    Release({150, 120});
    EXPECT_EQ(w.Document->History.size(), 1u);
}

TEST_F(MainWindowFixture, SelectionPicksTheNewestEntryAndRepaintsOnlyWhenSomethingChanged) {
    TFrmMain& w = OpenPicture();
    w.ActLine->trigger();
    // The two objects overlap exactly, so a press at their middle hits both.
    Drag({50, 100}, {250, 100});
    w.ActArrow->trigger();
    Drag({50, 100}, {250, 100});
    ASSERT_EQ(w.Document->History.size(), 2u);
    w.ActSelect->trigger();

    Press({150, 100});
    Release({150, 100});
    EXPECT_EQ(w.SelectedObject, w.Document->History[1].get()) << "the one added last";
    EXPECT_TRUE(w.SelectedObject->Selected);
    ASSERT_EQ(w.ValueListEditor->rowCount(), 1);
    EXPECT_EQ(w.ValueListEditor->item(0, 0)->text(), QStringLiteral("长度"));
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("2.1厘米"));
    EXPECT_EQ(Pixel(250, 100), kRed) << "handles drawn";

    // A press on empty ground at 300,250 clears the selection, its Selected flag and the grid's
    // rows, and repaints the surface without handles.
    Press({300, 250});
    EXPECT_EQ(w.SelectedObject, nullptr);
    EXPECT_FALSE(w.Document->History[1]->Selected);
    EXPECT_EQ(w.ValueListEditor->rowCount(), 0);
    // Beside the arrow's tip, where the handle was.
    EXPECT_EQ(Pixel(252, 100), kWhite) << "repainted without handles";

    // With nothing selected a press on empty ground changes nothing: a mark
    // made on the surface survives it, and a press on a line repaints it away.
    Canvas& canvas = Surface()->SurfaceCanvas();
    // The mark is painted straight onto the surface canvas, outside the document, so only a full
    // repaint removes it; whether it survives shows whether a press repainted.
    canvas.Brush.SetColor(clBlack);
    canvas.FillRect(QRect(10, 10, 3, 3));
    Press({300, 250});
    EXPECT_EQ(Pixel(11, 11), kBlack);
    Press({150, 100});
    EXPECT_EQ(Pixel(11, 11), kWhite);
}

TEST_F(MainWindowFixture, ToolSwitchDropsAHalfDrawnObject) {
    TFrmMain& w = OpenPicture();
    w.ActTextLine->trigger();
    Press({50, 100});
    Move({150, 100});
    ASSERT_EQ(w.Drawing->State, dsInProgress);
    auto* hint = dynamic_cast<TMeasureHintWindow*>(w.Document->MeasureHint.get());

    TGraphics* halfDrawn = w.Drawing.get();
    // Switching to the magnifier keeps the half-drawn object but hides the measure hint.
    w.ActMagnifier->trigger();
    EXPECT_EQ(w.Drawing.get(), halfDrawn) << "the magnifier keeps it";
    EXPECT_FALSE(hint->isVisible());

    // Switching to another drawing tool throws the half-drawn object away without a history entry,
    // gives a fresh dsNew object and repaints its rubber band away.
    w.ActArrow->trigger();
    ASSERT_TRUE(dynamic_cast<TArrow*>(w.Drawing.get()));
    EXPECT_EQ(w.Drawing->State, dsNew);
    EXPECT_TRUE(w.Document->History.empty());
    EXPECT_EQ(Pixel(100, 100), kWhite) << "its rubber band is gone";

    Press({50, 100});
    Move({150, 100});
    // The selection tool leaves no Drawing at all, and nothing reaches the history.
    w.ActSelect->trigger();
    EXPECT_FALSE(w.Drawing);
    EXPECT_TRUE(w.Document->History.empty());
    EXPECT_EQ(Pixel(100, 100), kWhite);
}

TEST_F(MainWindowFixture, SelectionNeverOutlivesItsObject) {
    TFrmMain& w = OpenPicture();
    w.ActLine->trigger();
    Drag({50, 100}, {250, 100});
    w.ActSelect->trigger();
    Press({150, 100});
    ASSERT_TRUE(w.SelectedObject);

    // Undoing the selected entry clears SelectedObject; redo brings the entry back unselected.
    w.Document->Undo();
    EXPECT_EQ(w.SelectedObject, nullptr) << "an undone entry is no selection";
    w.Document->Redo();
    EXPECT_FALSE(w.Document->History.back()->Selected);
    w.Document->Undo();
    w.ActLine->trigger();
    Drag({50, 200}, {250, 200});
    EXPECT_EQ(w.ValueListEditor->rowCount(), 0);

    w.ActSelect->trigger();
    Press({150, 200});
    ASSERT_TRUE(w.SelectedObject);
    // Opening with an empty name clears the selection, the grid and the list box.
    w.OpenDocument(QString());
    EXPECT_EQ(w.SelectedObject, nullptr);
    EXPECT_EQ(w.ValueListEditor->rowCount(), 0);
    EXPECT_EQ(w.ListBox1->count(), 0);
}

TEST_F(MainWindowFixture, PointerBecomesAHandOverObjectsWithTheSelectionTool) {
    TFrmMain& w = OpenPicture();
    w.ActLine->trigger();
    Drag({50, 100}, {250, 100});
    w.ActSelect->trigger();
    // The pointer is one pixel off the line at 150,101 and still counts as over it, so an override
    // cursor is set; away from any object the override is removed, not replaced.
    Move({150, 101}, Qt::NoButton);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    Move({150, 200}, Qt::NoButton);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(MainWindowFixture, MagnifierFollowsTheHeldButtonAndGoesOnRelease) {
    TFrmMain& w = OpenPicture();
    w.ActMagnifier->trigger();
    Press({200, 150});
    EXPECT_TRUE(w.MagnifierActive);
    // The frame's edge is expected 145 pixels left of the pointer; after a 10 pixel move the frame
    // follows, and the old spot is white again.
    EXPECT_EQ(Pixel(200 - 145, 150), kBlack) << "the frame of the magnified square";
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    Move({210, 150});
    EXPECT_EQ(Pixel(210 - 145, 150), kBlack);
    EXPECT_EQ(Pixel(200 - 145, 150), kWhite);

    // Release ends the magnifier, repaints the frame away and removes the override cursor.
    Release({210, 150});
    EXPECT_FALSE(w.MagnifierActive);
    EXPECT_EQ(Pixel(210 - 145, 150), kWhite);
    EXPECT_FALSE(QApplication::overrideCursor());
}

// A damaged file, a kind the loader does not know, a size bomb or a picture
// beyond the memory left: the error is shown and the current picture stays
// with all its work.
TEST_F(MainWindowFixture, FailedOpenKeepsTheCurrentWork) {
    // Passing LoadPictureFile as the loader makes OpenDocument decode real file bytes, so the bad
    // files below reach the decoder.
    TFrmMain& w = OpenWindow(LoadPictureFile);
    RandomPicture(300, 200, 1).SaveToBmpFile(pictureFile);
    w.OpenDocument(pictureFile);
    // A drawn and selected line and a measuring line left in progress by a short click give each
    // failing open a selection, a history and a half-drawn object to keep.
    w.ActLine->trigger();
    Drag({50, 100}, {250, 100});
    w.ActSelect->trigger();
    Press({150, 100});
    TGraphics* line = w.SelectedObject;
    ASSERT_TRUE(line);
    w.ActTextLine->trigger();
    Press({20, 20});
    Release({22, 20}); // a measuring line in progress
    TGraphics* halfDrawn = w.Drawing.get();
    const TVectorGraph* current = w.Document.get();
    // copy() takes the pixels as they are now, so the comparisons later see the state before any
    // failed open.
    const QImage shown = Surface()->Pixels().Image().copy();

    QByteArray bomb(54, '\0');
    bomb[0] = 'B';
    bomb[1] = 'M';
    // put32 writes a value low byte first at the given offset; the header claims a 60000 by 60000
    // picture, but the file ends after its 54 bytes.
    const auto put32 = [&bomb](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bomb[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    bomb[26] = 1;
    bomb[28] = 24;
    // A sound picture that the memory left cannot hold.
    const QString large = folder.filePath(QStringLiteral("large.bmp"));
    Picture(3000, 2000).SaveToBmpFile(large);
    struct Case {
        const char* name;
        QByteArray bytes;
        // RLIM_INFINITY means the open runs with no limit and expects EError; a case with a number
        // opens under that address-space limit and expects EOutOfResources.
        rlim_t memory = RLIM_INFINITY;
    };
    for (const Case& c :
         {Case{"damaged.jpg", QByteArray("\xFF\xD8\xFF\xE0 not a picture")},
          Case{"photo.png", QByteArray("\x89PNG\r\n\x1A\n")}, Case{"bomb.bmp", bomb},
          Case{"large.bmp", FileBytes(large), 8 * 1024 * 1024}}) {
        const QString bad = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(PutFile(bad, c.bytes));
        if (c.memory == RLIM_INFINITY) {
            EXPECT_THROW(w.OpenDocument(bad), EError) << c.name;
        } else {
            // The memory freed pictures leave for reuse would hold this one.
            ReleaseSparePictureMemory();
            // The limit is a local of this block, so it lives only for the open made inside it.
            const AddressSpaceLimit limit(c.memory);
            EXPECT_THROW(w.OpenDocument(bad), EOutOfResources) << c.name;
        }
        // After every failure the document object, FileName, history, selection, half-drawn object
        // and every surface pixel must be unchanged.
        ASSERT_EQ(w.Document.get(), current) << c.name;
        EXPECT_EQ(w.FileName, pictureFile);
        EXPECT_EQ(w.Document->History.size(), 1u);
        EXPECT_EQ(w.SelectedObject, line);
        EXPECT_EQ(w.Drawing.get(), halfDrawn);
        EXPECT_EQ(Surface()->Pixels().Image(), shown) << c.name;
    }
    // A press and release far from the start finish the kept measuring line on the kept picture,
    // so the history grows to 2.
    Press({200, 20});
    Release({200, 20});
    EXPECT_EQ(w.Document->History.size(), 2u) << "the half-drawn line is finished on the kept picture";
}

// A stored ratio that is not a ratio ends the open in an error after the new
// picture is in place: the surface shows that picture, not the previous one.
TEST_F(MainWindowFixture, OpenThatEndsInAnErrorShowsTheNewPicture) {
    const QString other = folder.filePath(QStringLiteral("other.bmp"));
    // The file holds one byte only so that the name exists; the loader ignores its bytes and
    // returns a 320 by 50 random picture for it and 400 by 300 for any other name.
    ASSERT_TRUE(PutFile(other, "x"));
    TFrmMain& w = OpenWindow([other](const QString& name, Picture& target) {
        target = name == other ? RandomPicture(320, 50, 4) : Picture(400, 300);
    });
    w.OpenDocument(pictureFile);
    w.ActLine->trigger();
    Drag({50, 100}, {250, 100});
    // With "abc" stored, the open throws EConvertError after loading, yet FileName and the surface
    // already belong to the new picture.
    WriteScaleRatio(QStringLiteral("abc"));
    EXPECT_THROW(w.OpenDocument(other), EConvertError);
    EXPECT_EQ(w.FileName, other);
    EXPECT_EQ(Surface()->size(), QSize(320, 50));
    EXPECT_EQ(Surface()->Pixels().Image(), ComposedInSight());
}

TEST_F(MainWindowFixture, PropertyGridShowsOnlyASelectionThatIsInTheHistory) {
    TFrmMain& w = OpenPicture();
    w.ActTextLine->trigger();
    Drag({50, 100}, {250, 100});
    w.ActSelect->trigger();
    Press({150, 100});
    Release({150, 100});
    ASSERT_GT(w.ValueListEditor->rowCount(), 0);
    // Undo and redo through the actions empty the grid, and the redone line comes back unselected.
    w.ActUndo->trigger();
    EXPECT_EQ(w.ValueListEditor->rowCount(), 0) << "the undone line is no longer there";
    w.ActRedo->trigger();
    EXPECT_EQ(w.ValueListEditor->rowCount(), 0) << "it comes back unselected";
    EXPECT_FALSE(w.Document->History.back()->Selected);
}

// Draw three objects, pick one, 删除, then 撤消 and 重做: the picked one goes
// and comes back in its place, the others never move, and no handles are
// left on anything the property grid does not show.
TEST_F(MainWindowFixture, DeleteUndoAndRedoActOnThePickedObjectOnly) {
    // The picks are the middle of the measuring line at y 50, a point inside the rectangle
    // spanning y 100 to 140, and the middle of the line at y 200.
    const QPoint picks[] = {{150, 50}, {150, 120}, {150, 200}};
    for (int picked = 0; picked < 3; ++picked) {
        SCOPED_TRACE(picked);
        // Each pick starts with a fresh window, so the three objects are drawn anew each time.
        TFrmMain& w = OpenPicture();
        w.ActTextLine->trigger();
        Drag({50, 50}, {250, 50});
        w.ActRect->trigger();
        Drag({50, 100}, {250, 140});
        w.ActLine->trigger();
        Drag({50, 200}, {250, 200});
        ASSERT_EQ(w.Document->History.size(), 3u);
        // The reference image is taken before anything is selected, so it has no handles in it.
        const QImage drawn = ComposedInSight();
        std::vector<TGraphics*> objects;
        for (const auto& entry : w.Document->History)
            objects.push_back(entry.get());

        w.ActSelect->trigger();
        Press(picks[picked]);
        Release(picks[picked]);
        ASSERT_EQ(w.SelectedObject, objects[picked]);
        // Deleting hides the picked object instead of removing it; the other two keep Hidden
        // false.
        w.ActDel->trigger();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(objects[i]->Hidden, i == picked);
        w.ActUndo->trigger();
        EXPECT_EQ(w.Document->History.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.Document->History[i].get(), objects[i]) << "in its place";
            EXPECT_FALSE(objects[i]->Hidden || objects[i]->Selected);
        }
        // Matching the reference pixel for pixel shows that no handles are left after undo.
        EXPECT_EQ(Surface()->Pixels().Image(), drawn);
        EXPECT_EQ(w.ValueListEditor->rowCount(), 0);
        w.ActRedo->trigger();
        EXPECT_TRUE(objects[picked]->Hidden);
        EXPECT_FALSE(objects[picked]->Selected);
        // A press in an empty corner makes sure nothing is selected.
        Press({390, 290}); // empty space
        Release({390, 290});
        w.ActDel->trigger();
        // The redone delete is the fourth entry; a delete with no selection adds none, so undo
        // then removes that delete and the reference image returns.
        EXPECT_EQ(w.Document->History.size(), 4u) << "删除 with nothing selected does nothing";
        w.ActUndo->trigger();
        EXPECT_EQ(Surface()->Pixels().Image(), drawn);
    }
}

// The red dashed line of a mirror icon is the axis the command mirrors about:
// lying for top and bottom exchanging places, standing for left and right.
TEST_F(MainWindowFixture, MirrorIconsShowTheAxisTheirCommandsMirrorAbout) {
    TFrmMain& w = OpenWindow();
    // axisBox takes the bounding box of the mostly opaque, strongly red pixels in the icon drawn
    // at 40 by 40.
    auto axisBox = [](const QAction* action) {
        const QImage icon = action->icon().pixmap(40, 40).toImage();
        QRect box;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                if (c.alpha() > 128 && c.red() > 150 && c.green() < 120)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    const QRect flipH = axisBox(w.ActFlipH); // top and bottom exchange places
    const QRect flipV = axisBox(w.ActFlipV); // left and right exchange places
    // An axis lying flat must be more than four times as wide as it is tall, and one standing more
    // than four times as tall as it is wide.
    EXPECT_GT(flipH.width(), 4 * flipH.height()) << "ActFlipH's axis is not horizontal";
    EXPECT_GT(flipV.height(), 4 * flipV.width()) << "ActFlipV's axis is not vertical";
}
