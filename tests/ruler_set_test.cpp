#include "ModalSupport.h"

#include "core/ChoiceDialogs.h"
#include "ui/ModalChoice.h"
#include "ui/RulerSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RulerSet, LayoutCaptionsAndFocusInTheRatio) {
    TFrmRulerSet dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("输入图像比例尺"));
    EXPECT_EQ(dialog.size(), QSize(217, 129));
    EXPECT_EQ(dialog.GroupBox2->title(), QStringLiteral("比例尺大小"));
    EXPECT_EQ(dialog.GroupBox2->geometry(), QRect(6, 5, 203, 113));
    EXPECT_EQ(dialog.Label5->text(), QStringLiteral("比例尺："));
    EXPECT_EQ(dialog.Label5->geometry(), QRect(10, 35, 65, 16));
    EXPECT_EQ(dialog.EdtRuler->text(), QStringLiteral("1:1"));
    EXPECT_EQ(dialog.EdtRuler->geometry(), QRect(67, 31, 121, 21));
    EXPECT_EQ(dialog.CheckBox1->text(), QStringLiteral("显示"));
    EXPECT_EQ(dialog.CheckBox1->geometry(), QRect(10, 57, 97, 17));
    EXPECT_EQ(dialog.btn_Ok->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.btn_Ok->geometry(), QRect(34, 79, 75, 25));
    EXPECT_EQ(dialog.Btn_Close->text(), QStringLiteral("取消"));
    EXPECT_EQ(dialog.Btn_Close->geometry(), QRect(116, 79, 75, 25));

    dialog.SetChoice({QStringLiteral("2:7"), true});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.EdtRuler->hasFocus(); }));
    EXPECT_EQ(dialog.Chosen(), (TScaleChoice{QStringLiteral("2:7"), true}));
    // Enter in the ratio confirms nothing: neither button is the default.
    QTest::keyClick(dialog.EdtRuler, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Tag(), 0);
}

TEST(RulerSet, ConfirmAcceptsOnlyTwoPositiveNumbersJoinedByAColon) {
    struct Case {
        const char* text;
        bool accepted;
    };
    for (const Case c :
         {Case{"2:1", true}, Case{"0.5:3", true}, Case{"1:1", true}, Case{"1", false},
          Case{":", false}, Case{"0:1", false}, Case{"1:0", false}, Case{"-1:2", false},
          Case{"x:y", false}, Case{"1:2:3", false}, Case{"inf:1", false}, Case{"1:nan", false}}) {
        TFrmRulerSet dialog;
        dialog.show();
        dialog.EdtRuler->setText(QString::fromUtf8(c.text));
        QString message;
        if (!c.accepted)
            WhenModal<QMessageBox>([&message](QMessageBox* box) {
                message = box->text();
                box->accept();
            });
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
        EXPECT_EQ(dialog.Tag(), c.accepted ? TFrmRulerSet::Confirmed : 0) << c.text;
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.text;
        EXPECT_EQ(message, c.accepted ? QString() : QStringLiteral("比例值格式不正确")) << c.text;
        EXPECT_EQ(dialog.EdtRuler->text(), QString::fromUtf8(c.text)) << "the text stands as typed";
    }
}

TEST(RulerSet, TagGoesBackToZeroEachTimeItIsShown) {
    TFrmRulerSet dialog;
    dialog.show();
    dialog.btn_OkClick();
    ASSERT_EQ(dialog.Tag(), TFrmRulerSet::Confirmed);
    dialog.show();
    EXPECT_EQ(dialog.Tag(), 0);
    QTest::mouseClick(dialog.Btn_Close, Qt::LeftButton);
    EXPECT_EQ(dialog.Tag(), 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(RulerSet, TheScaleCommandAsksThroughTheInterface) {
    InstallModalChoice<TFrmRulerSet, TScaleChoice>();
    WhenModal<TFrmRulerSet>([](TFrmRulerSet* dialog) {
        dialog->EdtRuler->setText(QStringLiteral("1:5"));
        dialog->CheckBox1->setChecked(true);
        dialog->btn_OkClick();
    });
    EXPECT_EQ(Platform::AskChoice(TScaleChoice{QStringLiteral("1:1"), false}),
              (TScaleChoice{QStringLiteral("1:5"), true}));
    WhenModal<TFrmRulerSet>([](TFrmRulerSet* dialog) {
        dialog->EdtRuler->setText(QStringLiteral("3:4"));
        dialog->close();
    });
    EXPECT_FALSE(Platform::AskChoice(TScaleChoice{QStringLiteral("1:1"), false}).has_value());
    Platform::SetChoiceDialogFactory<TScaleChoice>({});
}

} // namespace
