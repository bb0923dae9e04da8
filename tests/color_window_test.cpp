/*
 * Tests the main window's colour features on a 400 x 300 picture whose left half is one flat
 * colour and right half another. Each test draws an ellipse over each half, then checks one of
 * these: the property grid's L*, a*, b* and ΔE2000 rows as shapes are clicked and ctrl-clicked,
 * the comparison added through the right-click menu, the histogram panel, or the status bar's
 * profile name. SetUp installs the popup menus and TearDown clears the menu runner, so a right
 * click opens a menu that WhenModal can drive.
 */
#include "MainWindowFixture.h"
#include "ModalSupport.h"
#include "ProfiledJpeg.h"

#include "core/Cielab.h"
#include "core/Errors.h"
#include "core/NumberFormat.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "objects/ClosedShape.h"
#include "objects/ColorComparison.h"
#include "ui/ColorHistogramPanel.h"
#include "ui/MeasurementPanel.h"
#include "ui/PopupMenus.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace {

// Two stones: a red one on the left half, a blue one on the right.
constexpr int kRed[3] = {200, 40, 40};
constexpr int kBlue[3] = {40, 60, 190};

// Ignores the file name and fills the target with columns 0 to 199 in kRed and 200 to 399 in
// kBlue.
void TwoStones(const QString&, Picture& target) {
    target = Picture(400, 300, pf24bit);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const int* colour = x < 200 ? kRed : kBlue;
            uchar* p = target.ScanLine(y) + 3 * x;
            // Bytes go in blue, green, red order, so a kRed pixel is stored as 40, 40, 200.
            p[0] = uchar(colour[2]);
            p[1] = uchar(colour[1]);
            p[2] = uchar(colour[0]);
        }
}

struct ColorWindow : MainWindowFixture {
    void SetUp() override {
        MainWindowFixture::SetUp();
        InstallPopupMenus();
    }
    void TearDown() override {
        Platform::SetPopupMenuRunner({});
        MainWindowFixture::TearDown();
    }
    // Returns the value of the first row whose name column matches. It returns an empty string
    // both for a blank value and for a missing row, and the tests' QString() checks accept either.
    QString GridValue(const QString& name) {
        for (int row = 0; row < window->ValueListEditor->rowCount(); ++row)
            if (window->ValueListEditor->item(row, 0)->text() == name)
                return window->ValueListEditor->item(row, 1)->text();
        return QString();
    }
    // Moves the pointer with no button held before pressing and releasing the left button with
    // Control.
    void CtrlClick(QPoint p) {
        Move(p, Qt::NoButton);
        QTest::mousePress(Surface(), Qt::LeftButton, Qt::ControlModifier, p);
        QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::ControlModifier, p);
    }
    // Two ellipses, one over each stone, and the selection tool.
    void DrawTwoEllipses() {
        OpenWindow(TwoStones);
        window->OpenDocument(pictureFile);
        window->ActEllipse->trigger();
        // Both boxes span 100 x 100: 20 to 120 lies wholly in the red half and 250 to 350 wholly
        // in the blue half. Each ellipse therefore covers one colour, which is why its b* standard
        // deviation is expected to read 0.00.
        Drag({20, 20}, {120, 120});
        Drag({250, 20}, {350, 120});
        window->ActSelect->trigger();
    }
};

// Each point is the centre of one ellipse's box, for example (20 + 120) / 2 = 70.
const QPoint kOnRed(70, 70);
const QPoint kOnBlue(300, 70);

TEST_F(ColorWindow, TwoEllipsesShowTheirColoursAndCtrlClickShowsTheirDifference) {
    DrawTwoEllipses();
    TFrmMain& w = *window;
    const TLab red = SrgbToLab(kRed[0], kRed[1], kRed[2]);
    const TLab blue = SrgbToLab(kBlue[0], kBlue[1], kBlue[2]);
    // The expected ΔE2000 is computed from the same sRGB triples and formatted to two decimals, as
    // the grid shows it.
    const QString difference = FormatDecimals(DeltaE2000(red, blue), 2);

    Click(kOnRed);
    EXPECT_EQ(GridValue(QStringLiteral("颜色 L*")), FormatDecimals(red.L, 2));
    EXPECT_EQ(GridValue(QStringLiteral("颜色 a*")), FormatDecimals(red.a, 2));
    EXPECT_EQ(GridValue(QStringLiteral("b* 标准差")), QStringLiteral("0.00"));
    // With a single shape selected, the difference row stays empty.
    EXPECT_EQ(GridValue(QStringLiteral("色差 ΔE2000")), QString());

    CtrlClick(kOnBlue);
    EXPECT_EQ(GridValue(QStringLiteral("颜色 L*")), FormatDecimals(blue.L, 2)) << "the shape clicked last";
    EXPECT_EQ(GridValue(QStringLiteral("色差 ΔE2000")), difference);
    EXPECT_EQ(w.Document->SelectedObjects().size(), 2u);

    // Its menu compares the pair into the measurement table; the pair stays.
    QStringList shown;
    WhenModal<QMenu>([&shown](QMenu* menu) {
        for (QAction* item : menu->actions())
            shown << item->text();
        // Picks the third menu item; the check below confirms that item's caption.
        menu->setActiveAction(menu->actions().at(2));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(Surface(), Qt::RightButton, Qt::NoModifier, kOnRed);
    QTest::mouseRelease(Surface(), Qt::RightButton, Qt::NoModifier, kOnRed);
    EXPECT_EQ(shown.value(2), QStringLiteral("比较颜色"));
    // The comparison becomes the newest history entry.
    ASSERT_TRUE(dynamic_cast<TColorComparison*>(w.Document->History.back().get()));
    EXPECT_EQ(w.Document->SelectedObjects().size(), 2u);
    QAbstractItemModel* table = w.MeasurementPanel->Table->model();
    ASSERT_EQ(table->rowCount(), 3);
    // Finds the ΔE2000 column by its header. If no header matches, column ends at columnCount, the
    // index is invalid and the comparison fails.
    int column = 0;
    while (column < table->columnCount() &&
           table->headerData(column, Qt::Horizontal).toString() != QStringLiteral("色差 ΔE2000"))
        ++column;
    EXPECT_EQ(table->index(2, column).data().toString(), difference);

    // A plain click selects one shape again.
    Click(kOnRed);
    EXPECT_EQ(w.Document->SelectedObjects().size(), 1u);
    EXPECT_EQ(GridValue(QStringLiteral("色差 ΔE2000")), QString());

    // Deleting a selected pair deletes both; the comparison measures nothing then.
    CtrlClick(kOnBlue);
    // Deleting the pair also empties the grid and the measurement table; undo brings all three
    // table rows back.
    w.ActDelExecute();
    EXPECT_EQ(w.Document->SelectedObjects().size(), 0u);
    EXPECT_EQ(w.ValueListEditor->rowCount(), 0);
    EXPECT_EQ(table->rowCount(), 0);
    w.ActUndoExecute();
    EXPECT_EQ(table->rowCount(), 3);
}

TEST_F(ColorWindow, CtrlClickWithoutAClosedShapeSelectedSelectsAsAClick) {
    DrawTwoEllipses();
    CtrlClick(kOnBlue);
    EXPECT_EQ(window->Document->SelectedObjects().size(), 1u);
    EXPECT_EQ(GridValue(QStringLiteral("色差 ΔE2000")), QString());
    // 比较颜色 with one shape selected says what to do.
    auto& shape = dynamic_cast<TFengBi&>(*window->Document->SelectedObjects()[0]);
    // Calling the compare handler directly with only one shape selected raises EError rather than
    // comparing.
    EXPECT_THROW(shape.CompareColorClick(shape.TintMenu.Items[TFengBi::CompareColorItem]), EError);
}

TEST_F(ColorWindow, TheHistogramFollowsTheSelectionAndCopiesAsAnImage) {
    DrawTwoEllipses();
    TColorHistogramPanel& panel = *window->ColorPanel;
    panel.show();
    // Before anything is selected, the panel shows a null image and Copy is disabled.
    EXPECT_TRUE(panel.Shown().isNull());
    EXPECT_FALSE(panel.CopyButton->isEnabled());

    Click(kOnRed);
    const QImage red = panel.Shown();
    ASSERT_FALSE(red.isNull());
    Click(kOnBlue);
    const QImage blue = panel.Shown();
    ASSERT_FALSE(blue.isNull());
    EXPECT_NE(red, blue);
    panel.SpaceBox->setCurrentIndex(1);
    EXPECT_NE(panel.Shown(), blue) << "R, G, B instead of L*, a*, b*";

    QTest::mouseClick(panel.CopyButton, Qt::LeftButton);
    // Both images are converted to RGB32 so that only their pixels are compared.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              panel.Shown().convertToFormat(QImage::Format_RGB32));

    // This point lies below both ellipses, whose boxes end at y 120, so the click selects nothing.
    Click({380, 280});
    EXPECT_TRUE(panel.Shown().isNull()) << "nothing selected";
}

TEST_F(ColorWindow, TheStatusBarNamesTheProfileAndADamagedOne) {
    OpenWindow(LoadPictureFile);
    QImage patch(40, 30, QImage::Format_BGR888);
    patch.fill(QColor(120, 130, 140));
    const QString plain = folder.filePath(QStringLiteral("plain.jpg"));
    const QString damaged = folder.filePath(QStringLiteral("damaged.jpg"));
    ASSERT_TRUE(WriteJpeg(plain, patch, QByteArray()));
    // The damaged file carries 200 repeated bytes as its profile. The status bar still names sRGB,
    // adds a note, and the 40-pixel-wide picture loads.
    ASSERT_TRUE(WriteJpeg(damaged, patch, QByteArray(200, '\x22')));
    window->OpenDocument(plain);
    EXPECT_EQ(window->StatusProfile->text(), QStringLiteral("sRGB"));
    window->OpenDocument(damaged);
    EXPECT_EQ(window->StatusProfile->text(), QStringLiteral("sRGB（颜色配置文件无法读取）"));
    EXPECT_EQ(window->Document->BasePicture.Width(), 40) << "the picture opens all the same";
}

} // namespace
