/*
 * Drives the TFrmPseudo dialog through its preset list, its three scroll bars and its buttons,
 * then checks the offsets it reports, the tinted preview in Image2 and the triple it writes under
 * [Set] in Kelvarn.ini. Each bar runs from 0 to 510, and its offset is its position minus 255, so
 * the middle is neutral. A preset sets all three positions at once. Every test runs in a temporary
 * working directory, so the relative settings path starts absent, and Stored reads back only what
 * the dialog wrote there. Modal flows are set up with WhenModal before the click or Execute call
 * that opens the box or dialog.
 */
#include "core/IniFile.h"
#include "core/TintDialog.h"
#include "ui/PictureFrame.h"
#include "ui/Pseudo.h"

#include "ModalSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// One row of the list as the tests expect it: its caption and the three bar positions a click on
// it sets. The dialog's offsets are each position minus 255.
struct ExpectedPreset {
    const char* name;
    int red, green, blue; // positions of sRed, sGreen, sBlue
};

// Kept in list order, so entry i must match row i of ListBox1. Some rows share positions: rows 10,
// 13 and 19 all hold 40, 170, 90. Only the captions tell such rows apart.
const ExpectedPreset kPresets[] = {
    {"伪彩一", 175, 14, 61},    {"伪彩二", 120, 20, 230},    {"伪彩三", 30, 130, 30},
    {"伪彩四", 40, 140, 240},   {"伪彩五", 250, 150, 50},    {"伪彩六", 60, 63, 217},
    {"伪彩七", 90, 10, 250},    {"伪彩八", 200, 70, 9},      {"伪彩九", 200, 120, 140},
    {"伪彩十", 40, 170, 90},    {"伪彩十一", 100, 111, 54},  {"伪彩十二", 140, 70, 190},
    {"伪彩十三", 40, 170, 90},  {"伪彩十四", 149, 170, 190}, {"伪彩十五", 240, 170, 90},
    {"伪彩十六", 240, 170, 90}, {"伪彩十七", 10, 170, 90},   {"伪彩十八", 81, 14, 151},
    {"伪彩十九", 40, 170, 90},  {"伪彩二十", 206, 87, 59},
};

// Fills every byte of each 24-bit row with level, so all three channels are equal and a tint shows
// as a plain shift per channel.
Picture Grey(int width, int height, int level) {
    Picture picture(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        std::memset(picture.ScanLine(y), level, static_cast<size_t>(width) * 3);
    return picture;
}

// The stored triple; 1000 marks a key that is not there.
TTintOffsets Stored() {
    // The path is relative, so this reads the file in the test's temporary folder that SetUp made
    // current.
    const TIniFile ini(QStringLiteral("Kelvarn.ini"));
    return {ini.ReadInteger(QStringLiteral("Set"), QStringLiteral("Red"), 1000),
            ini.ReadInteger(QStringLiteral("Set"), QStringLiteral("Green"), 1000),
            ini.ReadInteger(QStringLiteral("Set"), QStringLiteral("Blue"), 1000)};
}

// Checks each component on its own, so a failure names the one that differs.
void ExpectTriple(const TTintOffsets& actual, int red, int green, int blue) {
    EXPECT_EQ(actual.Red, red);
    EXPECT_EQ(actual.Green, green);
    EXPECT_EQ(actual.Blue, blue);
}

// Scrolling first matters for rows below the visible part of the list, whose rectangle would
// otherwise lie outside the viewport. With twice set, the single click plus the double click go
// down the same activation path a user's double click takes.
void ClickItem(TFrmPseudo& dialog, int row, bool twice = false) {
    QListWidgetItem* item = dialog.ListBox1->item(row);
    dialog.ListBox1->scrollToItem(item);
    const QPoint at = dialog.ListBox1->visualItemRect(item).center();
    QTest::mouseClick(dialog.ListBox1->viewport(), Qt::LeftButton, {}, at);
    // The platform sends a double click as a click followed by the second press.
    if (twice)
        QTest::mouseDClick(dialog.ListBox1->viewport(), Qt::LeftButton, {}, at);
}

// Every test runs in a fresh working directory, where the settings file lives.
class PseudoDialogTest : public ::testing::Test {
protected:
    // The directory must switch before any dialog is built, because the dialog and Stored both use
    // the relative name Kelvarn.ini. TearDown puts the old directory back before QTemporaryDir
    // removes the folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir folder;
    QString previous;
};

// Untouched bars sit at 255, the middle of 0..510, which is why the offsets start at 0, 0, 0.
TEST_F(PseudoDialogTest, OpensNeutralOverTheSampleWithTheTwentyPresets) {
    TFrmPseudo dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("伪彩设置"));
    EXPECT_EQ(dialog.size(), QSize(402, 255));
    EXPECT_EQ(dialog.Tag(), 0);
    for (QScrollBar* bar : {dialog.sRed, dialog.sGreen, dialog.sBlue}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 510);
        EXPECT_EQ(bar->value(), 255);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 10);
    }
    ExpectTriple(dialog.Offsets(), 0, 0, 0);

    ASSERT_EQ(dialog.ListBox1->count(), 20);
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(dialog.ListBox1->item(row)->text(), QString::fromUtf8(kPresets[row].name));

    // The sample: 32 x 32 on a 256-colour palette, in both frames.
    const Picture& sample = dialog.Image1->GetPicture();
    EXPECT_EQ(sample.Width(), 32);
    EXPECT_EQ(sample.Height(), 32);
    EXPECT_EQ(sample.PixelFormat(), pf8bit);
    EXPECT_EQ(sample.Image().colorCount(), 256);
    // Before any tint, the preview holds the sample's image unchanged. After a tint it differs,
    // and later tests compare it with the sample converted to 24 bits.
    EXPECT_EQ(dialog.Image2->GetPicture().Image(), sample.Image());
    EXPECT_EQ(dialog.Image1->size(), QSize(139, 164));

    // With nothing selected a click in the list does nothing.
    dialog.ListBox1Click();
    ExpectTriple(dialog.Offsets(), 0, 0, 0);
}

// The captions do not follow the bar names. The bar named sRed carries the caption with B, sBlue
// the one with R, and from the top the rows run sRed, sBlue, sGreen.
TEST_F(PseudoDialogTest, EachLabelStandsOnTheRowOfTheBarWhoseComponentItNames) {
    TFrmPseudo dialog;
    const struct {
        QLabel* label;
        QScrollBar* bar;
        const char* text;
    } rows[] = {{dialog.Label2, dialog.sRed, "蓝(B) "},
                {dialog.Label3, dialog.sBlue, "红(R)"},
                {dialog.Label1, dialog.sGreen, "绿(G) "}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.label->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(row.label->y(), row.bar->y());
    }
    EXPECT_LT(dialog.sRed->y(), dialog.sBlue->y());
    EXPECT_LT(dialog.sBlue->y(), dialog.sGreen->y());
}

// Over a grey of 200, each preview byte is 200 plus the offset, that is the position minus 55,
// clipped at 0. For row one (175, 14, 61) that gives 120, 0, 6. The bar named sRed feeds the first
// byte PixelBytes returns, the blue one.
TEST_F(PseudoDialogTest, ClickingAPresetSetsItsPositionsAndTintsThePreview) {
    const Picture grey = Grey(60, 40, 200);
    TFrmPseudo dialog(nullptr, &grey);
    dialog.show();
    for (int row = 0; row < 20; ++row) {
        SCOPED_TRACE(kPresets[row].name);
        const ExpectedPreset& preset = kPresets[row];
        ClickItem(dialog, row);
        EXPECT_EQ(dialog.sRed->value(), preset.red);
        EXPECT_EQ(dialog.sGreen->value(), preset.green);
        EXPECT_EQ(dialog.sBlue->value(), preset.blue);
        ExpectTriple(dialog.Offsets(), preset.red - 255, preset.green - 255, preset.blue - 255);
        const Picture& preview = dialog.Image2->GetPicture();
        // Only the lower clip can apply here: the largest position, 250, gives 195.
        const std::array<int, 3> expected = {std::max(preset.red - 55, 0),
                                             std::max(preset.green - 55, 0),
                                             std::max(preset.blue - 55, 0)};
        EXPECT_EQ(PixelBytes(preview, 59, 39), expected);
    }
    // Clicking the selected preset again after moving a bar sets it afresh.
    dialog.sGreen->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ClickItem(dialog, 19);
    ExpectTriple(dialog.Offsets(), -49, -168, -196);
    EXPECT_EQ(PixelBytes(dialog.Image2->GetPicture(), 0, 0), (std::array<int, 3>{151, 32, 4}));

    // Choosing presets only previews them: the dialog stays open, Tag stays 0 and no settings file
    // is created.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Tag(), 0);
    EXPECT_FALSE(QFile::exists(QStringLiteral("Kelvarn.ini")));
}

// The page step is 10, so sRed goes from 255 to 265. Both corners of the 300 x 200 grey then read
// 110 in their first byte, which shows the whole picture is tinted, not only what the frame shows.
TEST_F(PseudoDialogTest, MovingTheTopBarRightTintsTheFullPictureBluer) {
    const Picture grey = Grey(300, 200, 100);
    TFrmPseudo dialog(nullptr, &grey);
    dialog.show();
    dialog.sRed->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(dialog.sRed->value(), 265);
    const Picture& preview = dialog.Image2->GetPicture();
    EXPECT_EQ(preview.Width(), 300);
    EXPECT_EQ(preview.Height(), 200);
    EXPECT_EQ(PixelBytes(preview, 0, 0), (std::array<int, 3>{110, 100, 100}));
    EXPECT_EQ(PixelBytes(preview, 299, 199), (std::array<int, 3>{110, 100, 100}));

    // Each notification tints afresh from the untinted picture.
    dialog.sRed->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    dialog.sBlue->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(PixelBytes(dialog.Image2->GetPicture(), 150, 100),
              (std::array<int, 3>{111, 100, 99}));
    EXPECT_EQ(PixelBytes(dialog.Image1->GetPicture(), 150, 100),
              (std::array<int, 3>{100, 100, 100}));
}

TEST_F(PseudoDialogTest, NoTintReturnsTheBarsAndPreviewToNeutralAndStaysOpen) {
    TFrmPseudo dialog;
    dialog.show();
    ClickItem(dialog, 4);
    // The preview is 24-bit and the sample is 8-bit with a palette, so the sample is converted
    // before comparing.
    ASSERT_NE(dialog.Image2->GetPicture().Image(), To24Bit(dialog.Image1->GetPicture().Image()));
    // Button3 puts the bars back at 255 and redraws the preview untinted, without closing the
    // dialog or writing the file.
    QTest::mouseClick(dialog.Button3, Qt::LeftButton);
    ExpectTriple(dialog.Offsets(), 0, 0, 0);
    EXPECT_EQ(dialog.Image2->GetPicture().Image(), To24Bit(dialog.Image1->GetPicture().Image()));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Tag(), 0);
    EXPECT_FALSE(QFile::exists(QStringLiteral("Kelvarn.ini")));
}

TEST_F(PseudoDialogTest, ConfirmingUntouchedStoresTheNeutralTriple) {
    TFrmPseudo dialog;
    dialog.show();
    // Button2 confirms: it writes the offsets, sets Tag and accepts the dialog, which hides it.
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_EQ(dialog.Tag(), TFrmPseudo::Confirmed);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    ExpectTriple(Stored(), 0, 0, 0);
}

TEST_F(PseudoDialogTest, ConfirmingAPresetStoresItsOffsets) {
    TFrmPseudo dialog;
    dialog.show();
    ClickItem(dialog, 0);
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_EQ(dialog.Tag(), 999);
    // Row 0 (175, 14, 61) gives -80, -241, -194, both in the file and from Offsets after the
    // dialog has closed.
    ExpectTriple(Stored(), -80, -241, -194);
    ExpectTriple(dialog.Offsets(), -80, -241, -194);
}

TEST_F(PseudoDialogTest, DoubleClickingAPresetAppliesAndConfirmsIt) {
    TFrmPseudo dialog;
    dialog.show();
    // The double click both applies row 19 and confirms it, closing the dialog with the row's
    // values stored.
    ClickItem(dialog, 19, true);
    EXPECT_EQ(dialog.Tag(), 999);
    EXPECT_FALSE(dialog.isVisible());
    ExpectTriple(dialog.Offsets(), -49, -168, -196);
    ExpectTriple(Stored(), -49, -168, -196);
}

TEST_F(PseudoDialogTest, CancellingOrClosingChangesNothing) {
    // A known file with CRLF line ends. The final byte comparison shows that neither Button1 nor
    // close rewrote it.
    const QByteArray before = "[Set]\r\nRed=7\r\nGreen=8\r\nBlue=9\r\n";
    {
        QFile file(QStringLiteral("Kelvarn.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    auto contents = [] {
        QFile file(QStringLiteral("Kelvarn.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    TFrmPseudo cancelled;
    cancelled.show();
    ClickItem(cancelled, 2);
    cancelled.sGreen->triggerAction(QAbstractSlider::SliderPageStepSub);
    // Button1 cancels: the dialog is rejected and Tag stays 0, even after a preset and a bar move.
    QTest::mouseClick(cancelled.Button1, Qt::LeftButton);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.Tag(), 0);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);

    TFrmPseudo closed;
    closed.show();
    ClickItem(closed, 7);
    closed.close();
    EXPECT_FALSE(closed.isVisible());
    EXPECT_EQ(closed.Tag(), 0);

    EXPECT_EQ(contents(), before);
}

TEST_F(PseudoDialogTest, AFailedSettingsWriteIsShownAndKeepsTheDialogOpen) {
    // A folder in the settings file's place cannot be written, even by root.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("Kelvarn.ini")));
    TFrmPseudo dialog;
    dialog.show();
    ClickItem(dialog, 0);

    QString shown;
    // The handler is registered before the click that opens the box. Accepting the box lets that
    // click return, so the checks below can run.
    WhenModal<QMessageBox>([&shown](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    // A failed write keeps the dialog open with Tag 0 and the chosen offsets intact, so the user
    // can still try again or cancel.
    EXPECT_EQ(shown, QStringLiteral("Unable to write to Kelvarn.ini"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Tag(), 0);
    ExpectTriple(dialog.Offsets(), -80, -241, -194);

    // Cancelling is still possible and applies nothing.
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Tag(), 0);
}

TEST_F(PseudoDialogTest, ClosedShapesGetTheDialogOverItsSampleThroughTheInterface) {
    // Before InstallTintDialog no factory supplies a dialog, so Execute returns no value.
    EXPECT_FALSE(Platform::MakeTintDialog()->Execute().has_value());

    InstallTintDialog();
    int sampleWidth = 0;
    // Runs inside the modal loop that Execute starts. It records the sample's width and confirms
    // row 2 (30, 130, 30), which Execute then returns as -225, -125, -225.
    WhenModal<TFrmPseudo>([&sampleWidth](TFrmPseudo* dialog) {
        sampleWidth = dialog->Image1->GetPicture().Width();
        dialog->ListBox1->setCurrentRow(2);
        dialog->Button2Click();
    });
    const std::optional<TTintOffsets> chosen = Platform::MakeTintDialog()->Execute();
    ASSERT_TRUE(chosen.has_value());
    ExpectTriple(*chosen, -225, -125, -225);
    ExpectTriple(Stored(), -225, -125, -225);
    EXPECT_EQ(sampleWidth, 32);

    WhenModal<TFrmPseudo>([](TFrmPseudo* dialog) {
        dialog->ListBox1->setCurrentRow(5);
        dialog->Button1Click();
    });
    // Cancelling returns no value and leaves the triple stored earlier in place.
    EXPECT_FALSE(Platform::MakeTintDialog()->Execute().has_value());
    ExpectTriple(Stored(), -225, -125, -225);
    // Clears the factory, so later tests again get no dialog.
    Platform::SetTintDialogFactory({});
}

// Renders the dialog as the program shows it, for a look by eye at
// <temp>/pseudo.png: Chinese captions, the sample and a tinted preview.
TEST_F(PseudoDialogTest, RendersWithItsCaptions) {
    // The application font is global and outlives this test, so it is saved here and restored
    // after the dialog is gone.
    const QFont previous = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 9));
    {
        TFrmPseudo dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ClickItem(dialog, 0);
        // The list lays itself out on a posted event before it shows its scroll bar.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dialog.ListBox1->verticalScrollBar()->isVisible(); }));
        const QImage shot = dialog.grab().toImage();
        EXPECT_EQ(shot.size(), QSize(402, 255));
        EXPECT_TRUE(shot.save(QDir::temp().filePath(QStringLiteral("pseudo.png"))));
        // The preview frame shows the tinted sample, not the dialog's background.
        EXPECT_NE(shot.pixel(156 + 72, 6 + 84), shot.pixel(400, 253));
    }
    QApplication::setFont(previous);
}

} // namespace
