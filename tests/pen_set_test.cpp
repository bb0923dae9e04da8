/*
 * Checks the pen settings dialog: its captions, fixed layout and starting width of 3, and the
 * colour box's named entries and how it selects by value. It also checks that the width is clamped
 * to 1..6 both when set in code and when typed and left, and what Tag() holds after each way of
 * closing. The last test covers the Platform::AskChoice route, which shows the dialog modally
 * through an installed factory.
 */
#include "ModalSupport.h"

#include "core/ChoiceDialogs.h"
#include "ui/ColorBox.h"
#include "ui/ModalChoice.h"
#include "ui/PenSet.h"
#include "ui/SpinEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(PenSet, LayoutCaptionsAndStartingValues) {
    TFrmPenSet dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("画笔属性设置"));
    // Sizes and rectangles are pinned to exact pixels, so any change to the dialog's layout must
    // be matched here.
    EXPECT_EQ(dialog.size(), QSize(212, 126));
    EXPECT_EQ(dialog.GroupBox2->title(), QStringLiteral("画笔属性"));
    EXPECT_EQ(dialog.GroupBox2->geometry(), QRect(6, 5, 200, 113));
    EXPECT_EQ(dialog.Label4->text(), QStringLiteral("画笔颜色："));
    EXPECT_EQ(dialog.PenColorBox->geometry(), QRect(80, 17, 109, 22));
    EXPECT_EQ(dialog.Label5->text(), QStringLiteral("画笔宽度："));
    EXPECT_EQ(dialog.EdtPenWidth->geometry(), QRect(80, 43, 109, 22));
    EXPECT_EQ(dialog.btn_Ok->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.btn_Ok->geometry(), QRect(31, 76, 75, 25));
    EXPECT_EQ(dialog.Btn_Close->text(), QStringLiteral("取消"));
    EXPECT_EQ(dialog.Btn_Close->geometry(), QRect(113, 76, 75, 25));
    EXPECT_EQ(dialog.EdtPenWidth->value(), 3);
    // Tag() stays 0 until the dialog is confirmed; the tests below read 0 as cancelled or closed.
    EXPECT_EQ(dialog.Tag(), 0);
}

TEST(PenSet, ColourListHoldsStandardExtendedAndSystemColoursWithNames) {
    TColorBox box;
    // Sixteen standard, four extended and thirty system colours, in that order; the samples check
    // the start of each block at indexes 0, 16 and 20.
    ASSERT_EQ(box.count(), 16 + 4 + 30);
    const struct {
        int index;
        const char* name;
        TColor value;
    } kSamples[] = {{0, "Black", 0x000000},
                    {9, "Red", 0x0000FF},
                    {15, "White", 0xFFFFFF},
                    {16, "Money Green", 0xC0DCC0},
                    {19, "Medium Gray", 0xA4A0A0},
                    {20, "Scroll Bar", static_cast<TColor>(0xFF000000)},
                    {35, "Button Face", static_cast<TColor>(0xFF00000F)}};
    for (const auto& sample : kSamples) {
        EXPECT_EQ(box.itemText(sample.index), QLatin1String(sample.name));
        EXPECT_EQ(box.itemData(sample.index).toInt(), sample.value) << sample.name;
    }
    // Values such as 0xFF000000 cast to TColor come out negative through toInt(), which marks
    // indexes 20 onward.
    for (int i = 20; i < box.count(); ++i)
        EXPECT_LT(box.itemData(i).toInt(), 0) << "system colours are stored as negative numbers";
    EXPECT_EQ(box.itemData(0, Qt::SizeHintRole).toSize().height(), 16);

    // 0xC0DCC0 is the Money Green row at index 16, so selecting by value moves the current index
    // there.
    box.SetSelected(0xC0DCC0);
    EXPECT_EQ(box.currentIndex(), 16);
    // A colour not in the list selects nothing and is kept as it was.
    box.SetSelected(0x123456);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.Selected(), 0x123456);
    // Picking a row by index makes Selected() follow that row's data, replacing the unlisted
    // 0x123456.
    box.setCurrentIndex(13);
    EXPECT_EQ(box.Selected(), 0xFF00FF);
}

TEST(PenSet, WidthStaysWithinOneToSixWhenAssignedAndWhenTheFieldIsLeft) {
    // Each pair is an assigned width and the width shown: 10 clamps to 6, 0 and -3 clamp to 1.
    // Chosen() reports the clamped width with the colour unchanged.
    for (const auto& [given, shown] : {std::pair{10, 6}, {6, 6}, {4, 4}, {1, 1}, {0, 1}, {-3, 1}}) {
        TFrmPenSet dialog;
        dialog.SetChoice({given, clRed});
        EXPECT_EQ(dialog.EdtPenWidth->value(), shown) << given;
        EXPECT_EQ(dialog.Chosen(), (TPenChoice{shown, clRed}));
    }
    TFrmPenSet dialog;
    // Focus changes take effect only on a shown window, hence the wait until it is exposed.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const auto& [typed, read] : {std::pair{"9", 6}, {"0", 1}, {"abc", 1}, {"", 1}, {"5", 5}}) {
        dialog.EdtPenWidth->setFocus();
        // Text written straight into the spin box's inner line edit reaches the dialog as typed,
        // even abc or nothing; Chosen() already reads it clamped, 9 as 6 and abc as 1.
        dialog.EdtPenWidth->findChild<QLineEdit*>()->setText(QLatin1String(typed));
        EXPECT_EQ(dialog.Chosen().Width, read) << typed;
        // Moving focus away makes the field rewrite its text as the clamped number.
        dialog.PenColorBox->setFocus();
        EXPECT_EQ(dialog.EdtPenWidth->text(), QString::number(read))
            << typed << ": leaving the field";
    }
}

TEST(PenSet, EnterConfirmsAndEveryOtherWayOut) {
    TFrmPenSet confirmed;
    confirmed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&confirmed));
    confirmed.EdtPenWidth->setFocus();
    QTest::keyClick(confirmed.EdtPenWidth, Qt::Key_Return);
    EXPECT_EQ(confirmed.Tag(), TFrmPenSet::Confirmed);
    EXPECT_FALSE(confirmed.isVisible());

    TFrmPenSet cancelled;
    cancelled.show();
    QTest::mouseClick(cancelled.Btn_Close, Qt::LeftButton);
    EXPECT_EQ(cancelled.Tag(), 0);
    EXPECT_FALSE(cancelled.isVisible());

    TFrmPenSet closed;
    closed.show();
    // Closing the window directly leaves Tag() at 0, as the cancel button does.
    closed.close();
    EXPECT_EQ(closed.Tag(), 0);
}

TEST(PenSet, ThePenCommandAsksThroughTheInterface) {
    // With no factory for TPenChoice, AskChoice returns no value instead of showing a dialog.
    EXPECT_FALSE(Platform::AskChoice(TPenChoice{2, clRed}).has_value())
        << "nothing installed: nothing asked";
    InstallModalChoice<TFrmPenSet, TPenChoice>();
    // Runs once the dialog is modal. Index 12 holds 0xFF0000, and the width seeded at 2 from the
    // request becomes 3, so the confirmed answer is {3, 0xFF0000}.
    WhenModal<TFrmPenSet>([](TFrmPenSet* dialog) {
        dialog->PenColorBox->setCurrentIndex(12);
        dialog->EdtPenWidth->setValue(dialog->EdtPenWidth->value() + 1);
        dialog->btn_OkClick();
    });
    EXPECT_EQ(Platform::AskChoice(TPenChoice{2, clRed}), (TPenChoice{3, 0xFF0000}));
    WhenModal<TFrmPenSet>([](TFrmPenSet* dialog) { dialog->Btn_Close->click(); });
    EXPECT_FALSE(Platform::AskChoice(TPenChoice{2, clRed}).has_value());
    // Clearing the factory restores the uninstalled state for later tests.
    Platform::SetChoiceDialogFactory<TPenChoice>({});
}

} // namespace
