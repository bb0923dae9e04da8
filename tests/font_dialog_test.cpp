/*
 * Tests the font dialog's round trip with a TFontChoice. SetChoice fills the Qt font chooser, the
 * colour box and the two label combos, and Chosen reads them back into a TFont and a label style.
 * Platform::AskChoice reaches the dialog only once a modal factory is installed.
 */
#include "ModalSupport.h"

#include "core/ChoiceDialogs.h"
#include "ui/ColorBox.h"
#include "ui/FontDialog.h"
#include "ui/ModalChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A fixture font whose colour, character set, pitch and style the tests expect back unchanged.
TFont Song(int height) {
    TFont font;
    font.Name = QStringLiteral("宋体");
    font.Height = height;
    font.Color = 0x008000;
    font.Charset = 134;
    font.Pitch = fpVariable;
    font.Style = fsItalic;
    return font;
}

TEST(FontDialog, OpensOnTheGivenFontWithItsEffectsAndColour) {
    TFontDialog dialog;
    // A negative height counts pixels: 16 pixels at 96 per inch is 16 * 72 / 96 = 12 points.
    dialog.SetChoice({Song(-16), {}});
    const QFont shown = dialog.Fonts->currentFont();
    EXPECT_EQ(shown.pointSize(), 12);
    EXPECT_TRUE(shown.italic());
    EXPECT_FALSE(shown.bold());
    EXPECT_EQ(dialog.ColorBox->Selected(), 0x008000);
    EXPECT_EQ(dialog.Fonts->findChildren<QCheckBox*>().size(), 2)
        << "underline and strike-out are offered";
    EXPECT_TRUE(dialog.Fonts->findChild<QDialogButtonBox*>()->isHidden())
        << "only the dialog's own buttons";

    // Confirmed untouched, the font is the one it opened on, under its own name.
    EXPECT_EQ(dialog.Chosen(), (TFontChoice{Song(-16), {}}));
}

TEST(FontDialog, ChosenFaceSizeEffectsAndColourMakeTheFont) {
    TFontDialog dialog;
    dialog.SetChoice({Song(8), {}});
    QFont chosen(QStringLiteral("DejaVu Sans"), 14);
    chosen.setBold(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    dialog.Fonts->setCurrentFont(chosen);
    dialog.ColorBox->SetSelected(clRed);

    const TFont font = dialog.Chosen().Font;
    EXPECT_EQ(font.Name, QStringLiteral("DejaVu Sans"));
    // 14 * 96 / 72 = 18.67 pixels, rounded to 19 and stored negative, like the opening height.
    EXPECT_EQ(font.Height, -19) << "14 points at 96 pixels per inch";
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Style, fsBold | fsUnderline | fsStrikeOut);
    EXPECT_EQ(font.Color, clRed);
    // Picking another face leaves the character set at the one the dialog opened on.
    EXPECT_EQ(font.Charset, 134) << "the character set it opened on";
    EXPECT_EQ(font.Pitch, fpVariable);

    dialog.Fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    // Pitch follows the chosen face, so a monospaced face reads back as fpFixed.
    EXPECT_EQ(dialog.Chosen().Font.Pitch, fpFixed);
}

TEST(FontDialog, LabelSizeAndShapeValuesOpenAsGivenAndComeBackAsChosen) {
    TFontDialog dialog;
    const TLabelStyle fixedWithArea{TLabelSize::Fixed, TShapeValues::SizesAndArea};
    dialog.SetChoice({Song(-16), fixedWithArea});
    EXPECT_EQ(dialog.CmbLabelSize->currentText(), QStringLiteral("固定"));
    EXPECT_EQ(dialog.CmbShapeValues->currentText(), QStringLiteral("尺寸和面积"));
    EXPECT_EQ(dialog.Chosen().Labels, fixedWithArea);
    dialog.CmbLabelSize->setCurrentText(QStringLiteral("自动"));
    dialog.CmbShapeValues->setCurrentText(QStringLiteral("无"));
    // Setting the combos by caption changes the label style that Chosen reports.
    EXPECT_EQ(dialog.Chosen().Labels, (TLabelStyle{TLabelSize::Auto, TShapeValues::None}));
}

TEST(FontDialog, TheFontCommandAsksThroughTheInterface) {
    EXPECT_FALSE(Platform::AskChoice(TFontChoice{Song(-12), {}}).has_value()) << "nothing installed: nothing asked";
    InstallModalChoice<TFontDialog, TFontChoice>();
    // The action passed to WhenModal works the dialog once it opens. Ok returns the edited colour
    // and keeps the face the dialog opened on.
    WhenModal<TFontDialog>([](TFontDialog* dialog) {
        dialog->ColorBox->SetSelected(clBlue);
        dialog->Buttons->button(QDialogButtonBox::Ok)->click();
    });
    const std::optional<TFontChoice> confirmed = Platform::AskChoice(TFontChoice{Song(-12), {}});
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(confirmed->Font.Color, clBlue);
    EXPECT_EQ(confirmed->Font.Name, QStringLiteral("宋体"));

    // Cancel throws away the colour change, and AskChoice returns empty.
    WhenModal<TFontDialog>([](TFontDialog* dialog) {
        dialog->ColorBox->SetSelected(clBlue);
        dialog->Buttons->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(Platform::AskChoice(TFontChoice{Song(-12), {}}).has_value());
    // An empty factory undoes the install, so later tests find nothing installed, as this test did
    // at its start.
    Platform::SetChoiceDialogFactory<TFontChoice>({});
}

} // namespace
