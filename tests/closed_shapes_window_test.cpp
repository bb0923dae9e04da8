/*
 * Drives the main window with mouse clicks. Each closed-shape tool draws on a grey 400 x 300
 * picture, the selection tool picks a shape, and the property grid is read back. A right press
 * opens the shape's popup as a QMenu that WhenModal answers. SetUp installs the popup menus and
 * TearDown clears their runner again. Sizes read at zoom one must match those at zoom two, and a
 * tint chosen from the menu must show in the surface's pixels and go through undo and redo.
 */
#include "MainWindowFixture.h"
#include "ModalSupport.h"

#include "core/PopupMenu.h"
#include "ui/PopupMenus.h"

#include <QListWidget>
#include <QTableWidget>

namespace {

// A grey picture, so that a tint of the default 255 shows as white.
void GreyPicture(const QString&, Picture& target) {
    // Loader passed to OpenWindow: it ignores the file name and sets every channel to 100.
    target = Picture(400, 300, pf24bit);
    for (int y = 0; y < 300; ++y)
        std::fill_n(target.ScanLine(y), 3 * 400, uchar(100));
}

struct ClosedShapesWindow : MainWindowFixture {
    void SetUp() override {
        MainWindowFixture::SetUp();
        InstallPopupMenus();
    }
    void TearDown() override {
        // Resets to an empty runner, so no later test meets the menus installed in SetUp.
        Platform::SetPopupMenuRunner({});
        MainWindowFixture::TearDown();
    }
    // Returns each row of the property grid as name=value, first column then second.
    QStringList Grid() {
        QStringList rows;
        for (int row = 0; row < window->ValueListEditor->rowCount(); ++row)
            rows << window->ValueListEditor->item(row, 0)->text() + QLatin1Char('=') +
                        window->ValueListEditor->item(row, 1)->text();
        return rows;
    }
    // The grid's sizes after picking the object at the point with the
    // selection tool: the rows before the colour's.
    QStringList PickAt(QPoint p) {
        // Switches to the selection tool so that the click picks rather than draws. The result is
        // empty when the grid has no rows before the colour row.
        window->ActSelect->trigger();
        Click(p);
        QStringList sizes;
        for (const QString& row : Grid()) {
            if (row.startsWith(QStringLiteral("颜色 L*=")))
                break;
            sizes << row;
        }
        return sizes;
    }
};

} // namespace

TEST_F(ClosedShapesWindow, EachToolDrawsAShapeThatReadsTheSameAtZoomTwo) {
    TFrmMain& w = OpenWindow(GreyPicture);
    w.OpenDocument(pictureFile);
    // Rectangle and ellipse 96 x 48, polygon a square of 96; at 96 pixels per inch.
    w.ActRect->trigger();
    Drag({10, 10}, {106, 58});
    w.ActRoundRect->trigger();
    Drag({150, 10}, {250, 60});
    w.ActEllipse->trigger();
    Drag({10, 150}, {106, 198});
    w.ActPolygon->trigger();
    // Three clicks place corners and a right click ends the polygon, whose entry then follows the
    // ellipse.
    Click({200, 150});
    Click({296, 150});
    Click({296, 246});
    Click({200, 246}, Qt::RightButton);
    EXPECT_EQ(w.Document->EntryListText(),
              QStringLiteral("矩形\r\n圆角矩形\r\n椭圆\r\n多边形\r\n"));

    const QStringList rect{QStringLiteral("周长=3.0厘米"), QStringLiteral("面积=0.5平方厘米"),
                           QStringLiteral("宽=1.0厘米"), QStringLiteral("高=0.5厘米")};
    const QStringList rounded{QStringLiteral("周长=2.8厘米"), QStringLiteral("面积=0.5平方厘米"),
                              QStringLiteral("宽=1.0厘米"), QStringLiteral("高=0.5厘米")};
    const QStringList ellipse{QStringLiteral("周长=2.4厘米"), QStringLiteral("面积=0.4平方厘米"),
                              QStringLiteral("长轴=1.0厘米"), QStringLiteral("短轴=0.5厘米")};
    const QStringList square{QStringLiteral("周长=4.0厘米"), QStringLiteral("面积=1.0平方厘米"),
                             QStringLiteral("最大卡尺=1.4厘米"), QStringLiteral("最小卡尺=1.0厘米"),
                             QStringLiteral("长宽比=1.4")};
    // Each pick point lies on or near a shape's outline. (250, 200) lies deep inside the polygon
    // and yields no rows.
    EXPECT_EQ(PickAt({50, 30}), rect);
    EXPECT_EQ(PickAt({200, 35}), rounded);
    EXPECT_EQ(PickAt({58, 174}), ellipse);
    EXPECT_EQ(PickAt({250, 151}), square);
    EXPECT_EQ(PickAt({250, 200}), QStringList()) << "deep inside the polygon";

    // After zooming in, each pick point is roughly doubled, for example (58, 174) becomes (116,
    // 348), and the readings must stay the same.
    w.ActZoomInExecute();
    ASSERT_DOUBLE_EQ(w.Document->Zoom, 2.0);
    EXPECT_EQ(PickAt({100, 60}), rect);
    EXPECT_EQ(PickAt({400, 70}), rounded);
    EXPECT_EQ(PickAt({116, 348}), ellipse);
    EXPECT_EQ(PickAt({500, 301}), square);
}

TEST_F(ClosedShapesWindow, RightPressOnTheSelectedShapeTintsItFromItsMenu) {
    TFrmMain& w = OpenWindow(GreyPicture);
    w.OpenDocument(pictureFile);
    w.ActRect->trigger();
    Drag({40, 40}, {140, 100});
    EXPECT_EQ(Pixel(90, 70), (std::array<int, 3>{100, 100, 100}));

    w.ActSelect->trigger();
    QStringList shown;
    // The handler runs once the menu is modal. It records the captions, then chooses the second
    // action with Return, which switches the tint on.
    WhenModal<QMenu>([&shown](QMenu* menu) {
        for (QAction* item : menu->actions())
            shown << item->text();
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(Surface(), Qt::RightButton, Qt::NoModifier, {90, 70});
    QTest::mouseRelease(Surface(), Qt::RightButton, Qt::NoModifier, {90, 70});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("颜色设置"), QStringLiteral("是否着色"), QStringLiteral("比较颜色")}));
    EXPECT_EQ(Pixel(90, 70), (std::array<int, 3>{255, 255, 255})) << "the inside turns white";
    // (30, 30) lies outside the rectangle drawn from (40, 40), so it stays grey.
    EXPECT_EQ(Pixel(30, 30), (std::array<int, 3>{100, 100, 100}));

    bool checked = false;
    // This time the menu is only inspected and closed, and no item is chosen.
    WhenModal<QMenu>([&checked](QMenu* menu) {
        checked = menu->actions().at(1)->isChecked();
        menu->close();
    });
    QTest::mousePress(Surface(), Qt::RightButton, Qt::NoModifier, {90, 70});
    EXPECT_TRUE(checked) << "the menu shows the check mark";
    EXPECT_EQ(Pixel(90, 70), (std::array<int, 3>{255, 255, 255}))
        << "closing the menu changes nothing";

    // The tint is one history step: undo brings back the grey and redo brings back the white.
    w.ActUndoExecute();
    EXPECT_EQ(Pixel(90, 70), (std::array<int, 3>{100, 100, 100}));
    w.ActRedoExecute();
    EXPECT_EQ(Pixel(90, 70), (std::array<int, 3>{255, 255, 255}));
}
