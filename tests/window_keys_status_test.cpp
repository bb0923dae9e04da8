/*
 * Drives the main window through its keys, mouse wheel, status bar and title. `KeysFixture`
 * extends the shared window fixture with helpers that send key clicks, draw a line with the line
 * tool, send a wheel event to the scroll area's viewport, and read a status label by its object
 * name. The tests check which shortcuts the actions hold and that pressed keys run zoom, undo,
 * redo and delete. They also check that Escape abandons a line being drawn, what the status fields
 * show across zoom and rotation, the fallback when the settings path is not a file, the title
 * after a failed open, and that Ctrl+wheel zooms about the pointer.
 */
#include "MainWindowFixture.h"

#include "core/Errors.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>

namespace {

// Colours compared against `Pixel`: the blank surface reads white and the rubber band draws black.
const std::array<int, 3> kWhite{255, 255, 255};
const std::array<int, 3> kBlack{0, 0, 0};

struct KeysFixture : MainWindowFixture {
    TFrmMain& ActiveWindow() {
        // The window is activated and waited on because shortcuts with Qt's default window context
        // fire only for the active window.
        TFrmMain& w = OpenPicture();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.get(), static_cast<Qt::Key>(key), modifiers);
    }
    void DrawLine(QPoint from, QPoint to) {
        window->ActLine->trigger();
        Drag(from, to);
    }
    // A wheel turn over a surface point. The surface passes wheel events on
    // to the scroll area's viewport, where a sent (not spontaneous) event
    // would not go by itself.
    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* viewport = window->ScrollBox1->viewport();
        // The surface point is mapped into the viewport's coordinates, where the event is
        // delivered.
        const QPoint inViewport = Surface()->mapTo(viewport, at);
        // The vertical angle delta carries the turn, 120 per notch, and the pixel delta is left
        // empty.
        QWheelEvent event(inViewport, viewport->mapToGlobal(inViewport), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }
    QString Field(const char* name) {
        return window->StatusBar1->findChild<QLabel*>(QLatin1String(name))->text();
    }
};

} // namespace

TEST_F(KeysFixture, ShortcutsAreOnTheActionsTheMenusShow) {
    TFrmMain& w = OpenWindow();
    // Each action must hold exactly these shortcuts, in this order; Redo and Zoom In have two
    // each.
    const std::pair<QAction*, QStringList> table[] = {
        {w.ActOpen, {"Ctrl+O"}},
        {w.ActSave, {"Ctrl+S"}},
        {w.ActSaveAs, {"Ctrl+Shift+S"}},
        {w.ActUndo, {"Ctrl+Z"}},
        {w.ActRedo, {"Ctrl+Y", "Ctrl+Shift+Z"}},
        {w.ActDel, {"Del"}},
        {w.ActZoomIn, {"Ctrl+=", "Ctrl++"}},
        {w.ActZoomOut, {"Ctrl+-"}},
        {w.ActZoomFact, {"Ctrl+0"}},
        {w.ActCancelDrawing, {"Esc"}},
    };
    for (const auto& [action, keys] : table) {
        QStringList assigned;
        for (const QKeySequence& key : action->shortcuts())
            assigned << key.toString();
        EXPECT_EQ(assigned, keys) << action->objectName().toStdString();
        // A non-empty list of associated objects means the action has been added to some widget or
        // menu.
        EXPECT_FALSE(action->associatedObjects().isEmpty()) << "reachable from the window";
    }
}

TEST_F(KeysFixture, PressedKeysRunTheCommands) {
    TFrmMain& w = ActiveWindow();
    // From 1.0, Ctrl+= doubles the zoom to 2.0, Ctrl+- then takes off 0.1 to give 1.9, and Ctrl+0
    // resets it to 1.0.
    Key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.Document->Zoom, 2.0);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.Document->Zoom, 1.9);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.Document->Zoom, 1.0);

    DrawLine({20, 20}, {120, 20});
    ASSERT_EQ(w.Document->History.size(), 1u);
    // Undo empties the history and Ctrl+Y brings the line back; Ctrl+Shift+Z must redo just as
    // Ctrl+Y does.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w.Document->History.empty());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.Document->History.size(), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.Document->History.size(), 1u);

    w.ActSelect->trigger();
    // A click at the line's midpoint selects it; Delete hides the line rather than removing it,
    // and clears the selection.
    Press({70, 20});
    Release({70, 20});
    ASSERT_TRUE(w.SelectedObject);
    TGraphics* line = w.SelectedObject;
    Key(Qt::Key_Delete);
    EXPECT_TRUE(line->Hidden);
    EXPECT_EQ(w.SelectedObject, nullptr);
}

TEST_F(KeysFixture, EscapeAbandonsTheObjectBeingDrawnAndErasesItsRubberBand) {
    TFrmMain& w = ActiveWindow();
    w.ActTextLine->trigger();
    Press({50, 100});
    // While the button is held, the rubber band passes through (100,100), which is why that pixel
    // reads black.
    Move({150, 100});
    ASSERT_EQ(Pixel(100, 100), kBlack);
    auto* hint = dynamic_cast<TMeasureHintWindow*>(w.Document->MeasureHint.get());
    ASSERT_TRUE(hint && hint->isVisible());

    // Escape must repaint the band away, hide the measuring hint, and leave a fresh drawing of the
    // same tool in state `dsNew`.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Pixel(100, 100), kWhite);
    EXPECT_FALSE(hint->isVisible());
    ASSERT_TRUE(w.Drawing);
    EXPECT_EQ(w.Drawing->State, dsNew) << "a fresh line of the same tool waits";
    EXPECT_EQ(w.CurrentTool, tcTextLine);

    // Finishing the drag after Escape adds nothing to the history, while a new full drag adds one
    // line.
    Move({200, 100});
    Release({200, 100});
    EXPECT_TRUE(w.Document->History.empty()) << "the abandoned line never joins the document";
    Drag({50, 200}, {150, 200});
    EXPECT_EQ(w.Document->History.size(), 1u);

    Key(Qt::Key_Escape);
    EXPECT_EQ(w.Document->History.size(), 1u) << "with nothing being drawn Escape changes nothing";
}

TEST_F(KeysFixture, StatusBarShowsSizeZoomPointerInPicturePixelsAndTheUnitAndTheScale) {
    TFrmMain& w = OpenPicture();
    EXPECT_EQ(Field("StatusSize"), QStringLiteral("400 × 300 像素"));
    EXPECT_EQ(Field("StatusZoom"), QStringLiteral("100%"));
    EXPECT_EQ(Field("StatusScale"), QStringLiteral("比例 1:1（未标定）"));
    Move({31, 17}, Qt::NoButton);
    // Uncalibrated, 96 pixels make a centimetre: 31/96 rounds to 0.3 and 17/96 to 0.2.
    EXPECT_EQ(Field("StatusPointer"), QStringLiteral("31, 17 像素 · 0.3, 0.2 厘米"));

    w.ActZoomIn->trigger();
    EXPECT_EQ(Field("StatusZoom"), QStringLiteral("200%"));
    EXPECT_EQ(Field("StatusSize"), QStringLiteral("400 × 300 像素")) << "the picture's own size";
    Move({101, 51}, Qt::NoButton);
    // At 200%, surface point (101,51) halves to picture pixel (50,25), and those read as 0.5 and
    // 0.3 cm.
    EXPECT_EQ(Field("StatusPointer"), QStringLiteral("50, 25 像素 · 0.5, 0.3 厘米"));

    w.ActRotate90->trigger();
    // The size is read only after `WaitUntilIdle` returns.
    w.WaitUntilIdle();
    EXPECT_EQ(Field("StatusSize"), QStringLiteral("300 × 400 像素"));
}

// Settings the program cannot read leave it at its defaults, and it says so.
TEST_F(KeysFixture, StatusBarSaysWhenTheSettingsFileIsNoPlainFile) {
    OpenPicture();
    EXPECT_EQ(window->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusSettings")), nullptr);
    // The window is destroyed before a directory is created under the settings file's name, so the
    // next window reads settings from a path that is not a plain file and keeps the defaults.
    window.reset();
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("Kelvarn.ini")));
    OpenPicture();
    EXPECT_EQ(Field("StatusSettings"), QStringLiteral("设置文件 Kelvarn.ini 不是普通文件，使用默认设置"));
    EXPECT_EQ(Field("StatusScale"), QStringLiteral("比例 1:1（未标定）"));
}

TEST_F(KeysFixture, TitleNamesTheOpenFile) {
    TFrmMain& w = OpenPicture();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("picture.bmp - Torvane"));
    // The loader is replaced by one that always throws; the error must come out of `OpenDocument`
    // and the title must still name the earlier file.
    w.Loader = [](const QString&, Picture&) { throw EInvalidGraphic(QStringLiteral("损坏")); };
    const QString other = folder.filePath(QStringLiteral("other.bmp"));
    // An empty file is created so the path exists and the failure comes from the loader.
    QFile(other).open(QIODevice::WriteOnly);
    EXPECT_THROW(w.OpenDocument(other), EInvalidGraphic);
    EXPECT_FALSE(w.windowTitle().contains(QStringLiteral("other.bmp")));
}

TEST_F(KeysFixture, CtrlWheelZoomsAboutThePointerAndPlainWheelDoesNot) {
    // A 1200 x 800 picture is large enough for both scroll bars to move to the offsets set below.
    TFrmMain& w = OpenWindow([](const QString&, Picture& target) { target = Picture(1200, 800); });
    w.OpenDocument(pictureFile);
    QScrollBar* across = w.ScrollBox1->horizontalScrollBar();
    QScrollBar* down = w.ScrollBox1->verticalScrollBar();
    across->setValue(400);
    down->setValue(200);
    for (const QPoint inView : {QPoint(10, 10), QPoint(200, 150)}) {
        // The view point plus the scroll offsets gives the surface point under the pointer.
        const QPoint before = inView + QPoint(across->value(), down->value());
        const double zoom = w.Document->Zoom;
        Wheel(before, 120, Qt::ControlModifier);
        ASSERT_GT(w.Document->Zoom, zoom);
        const QPoint after = inView + QPoint(across->value(), down->value());
        // After zooming, the surface point under the pointer divided by the zoom must name the
        // same picture coordinate, to within one pixel.
        EXPECT_NEAR(after.x() / w.Document->Zoom, before.x() / zoom, 1.0);
        EXPECT_NEAR(after.y() / w.Document->Zoom, before.y() / zoom, 1.0);
    }
    const double zoom = w.Document->Zoom;
    const QPoint at = QPoint(300, 200) + QPoint(across->value(), down->value());
    Wheel(at, -120, Qt::ControlModifier);
    // One notch back subtracts 0.1 from the zoom.
    EXPECT_DOUBLE_EQ(w.Document->Zoom, zoom - 0.1);
    EXPECT_NEAR((QPoint(300, 200).x() + across->value()) / w.Document->Zoom, at.x() / zoom, 1.0);

    // Without Ctrl the wheel must leave the zoom unchanged.
    Wheel(QPoint(300, 200) + QPoint(across->value(), down->value()), 120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(w.Document->Zoom, zoom - 0.1) << "a plain wheel scrolls";
}
