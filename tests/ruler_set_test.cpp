/*
 * Tests drive the scale dialog TFrmRulerSet in three ways: directly, as the modal choice that
 * Platform::AskChoice opens, and with saved calibrations kept in a settings file. Message boxes
 * and input prompts are answered by handlers queued with WhenModal, so each handler is registered
 * before the click that opens its box. The SavedCalibrations fixture moves the working directory
 * into a fresh temporary folder for each test and moves it back afterwards, so the settings file
 * it writes and reads lies there. Tag reports the outcome: Confirmed only after a valid ratio is
 * accepted, and 0 after each show.
 */
#include "ModalSupport.h"

#include "core/ChoiceDialogs.h"
#include "core/Settings.h"
#include "ui/ModalChoice.h"
#include "ui/RulerSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RulerSet, LayoutCaptionsAndFocusInTheRatio) {
    TFrmRulerSet dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("输入图像比例尺"));
    // Taller by the unit row and the saved calibrations below the described controls.
    EXPECT_EQ(dialog.size(), QSize(217, 233));
    EXPECT_EQ(dialog.GroupBox2->title(), QStringLiteral("比例尺大小"));
    EXPECT_EQ(dialog.GroupBox2->geometry(), QRect(6, 5, 203, 141));
    EXPECT_EQ(dialog.Label5->text(), QStringLiteral("比例尺："));
    EXPECT_EQ(dialog.Label5->geometry(), QRect(10, 35, 65, 16));
    EXPECT_EQ(dialog.EdtRuler->text(), QStringLiteral("1:1"));
    EXPECT_EQ(dialog.EdtRuler->geometry(), QRect(67, 31, 121, 21));
    EXPECT_EQ(dialog.CheckBox1->text(), QStringLiteral("显示"));
    EXPECT_EQ(dialog.CheckBox1->geometry(), QRect(10, 57, 97, 17));
    EXPECT_EQ(dialog.btn_Ok->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.btn_Ok->geometry(), QRect(34, 107, 75, 25));
    EXPECT_EQ(dialog.Btn_Close->text(), QStringLiteral("取消"));
    EXPECT_EQ(dialog.Btn_Close->geometry(), QRect(116, 107, 75, 25));
    EXPECT_EQ(dialog.CmbUnit->currentText(), QStringLiteral("厘米")) << "the described unit until another is chosen";
    EXPECT_EQ(dialog.SpnDecimals->value(), 1);

    // SetChoice fills the controls from a TScaleChoice, given here as ratio text, show flag,
    // display unit with its decimals, and optional calibration name; the unit combo follows the
    // unit given.
    dialog.SetChoice({QStringLiteral("2:7"), true, {TLengthUnit::Micrometre, 3}, std::nullopt});
    EXPECT_EQ(dialog.CmbUnit->currentText(), QStringLiteral("微米"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Focus can arrive after the window is first exposed, so the check waits rather than testing
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.EdtRuler->hasFocus(); }));
    // Chosen reads the controls back into the same four fields, so an untouched dialog returns
    // exactly what SetChoice gave it.
    EXPECT_EQ(dialog.Chosen(), (TScaleChoice{QStringLiteral("2:7"), true, {TLengthUnit::Micrometre, 3}, std::nullopt}));
    // Enter in the ratio confirms nothing: neither button is the default.
    QTest::keyClick(dialog.EdtRuler, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // Tag stays 0 because the Return key confirmed nothing.
    EXPECT_EQ(dialog.Tag(), 0);
}

TEST(RulerSet, ConfirmAcceptsOnlyTwoPositiveNumbersJoinedByAColon) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // Each case gets a fresh dialog, so neither a refusal's message box nor an acceptance's hidden
    // window carries over into the next case; "inf:1" and "1:nan" are refused even though they
    // name numbers.
    for (const Case c :
         {Case{"2:1", true}, Case{"0.5:3", true}, Case{"1:1", true}, Case{"1", false},
          Case{":", false}, Case{"0:1", false}, Case{"1:0", false}, Case{"-1:2", false},
          Case{"x:y", false}, Case{"1:2:3", false}, Case{"inf:1", false}, Case{"1:nan", false}}) {
        TFrmRulerSet dialog;
        dialog.show();
        dialog.EdtRuler->setText(QString::fromUtf8(c.text));
        QString message;
        // Only refused texts raise a message box, so a handler is queued only for them, before the
        // click that opens the box.
        if (!c.accepted)
            WhenModal<QMessageBox>([&message](QMessageBox* box) {
                message = box->text();
                box->accept();
            });
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
        // An accepted ratio both sets Confirmed and hides the dialog; a refused one leaves Tag at
        // 0 and the dialog open.
        EXPECT_EQ(dialog.Tag(), c.accepted ? TFrmRulerSet::Confirmed : 0) << c.text;
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.text;
        EXPECT_EQ(message, c.accepted ? QString() : QStringLiteral("比例值格式不正确")) << c.text;
        EXPECT_EQ(dialog.EdtRuler->text(), QString::fromUtf8(c.text)) << "the text stands as typed";
    }
}

TEST(RulerSet, TagGoesBackToZeroEachTimeItIsShown) {
    TFrmRulerSet dialog;
    dialog.show();
    // btn_OkClick is called directly rather than through a mouse click, to put the tag at
    // Confirmed before the second show.
    dialog.btn_OkClick();
    ASSERT_EQ(dialog.Tag(), TFrmRulerSet::Confirmed);
    dialog.show();
    // The second show clears the tag left by the first, so the cancel that follows can be told
    // apart from the earlier confirmation.
    EXPECT_EQ(dialog.Tag(), 0);
    // Btn_Close hides the dialog without setting Tag.
    QTest::mouseClick(dialog.Btn_Close, Qt::LeftButton);
    EXPECT_EQ(dialog.Tag(), 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(RulerSet, TheScaleCommandAsksThroughTheInterface) {
    // Registers TFrmRulerSet as the dialog that Platform::AskChoice opens for a TScaleChoice; the
    // final line installs an empty factory so that later tests do not get this dialog.
    InstallModalChoice<TFrmRulerSet, TScaleChoice>();
    WhenModal<TFrmRulerSet>([](TFrmRulerSet* dialog) {
        dialog->EdtRuler->setText(QStringLiteral("1:5"));
        dialog->CheckBox1->setChecked(true);
        dialog->btn_OkClick();
    });
    // AskChoice passes the current choice into the dialog and returns the confirmed one; the
    // two-field initialisers leave unit and calibration at their defaults on both sides.
    EXPECT_EQ(Platform::AskChoice(TScaleChoice{QStringLiteral("1:1"), false}),
              (TScaleChoice{QStringLiteral("1:5"), true}));
    WhenModal<TFrmRulerSet>([](TFrmRulerSet* dialog) {
        dialog->EdtRuler->setText(QStringLiteral("3:4"));
        dialog->close();
    });
    // Closing without confirming makes AskChoice return an empty optional, even though the ratio
    // text had been changed.
    EXPECT_FALSE(Platform::AskChoice(TScaleChoice{QStringLiteral("1:1"), false}).has_value());
    Platform::SetChoiceDialogFactory<TScaleChoice>({});
}

// Each test of the saved calibrations runs in a folder of its own, with the
// settings file as given.
struct SavedCalibrations : ::testing::Test {
    QTemporaryDir folder;
    // Captured when the fixture is built, before SetUp changes the directory, so TearDown can
    // return to it.
    QString keptFolder = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(folder.path()); }
    void TearDown() override { QDir::setCurrent(keptFolder); }

    // Writes the bytes exactly as given, so a test can mix line endings and include raw UTF-8.
    static void PutSettings(const char* text) {
        QFile file(SettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray Settings() {
        QFile file(SettingsFileName());
        // Returns an empty array when the file cannot be opened, for example before anything has
        // been saved.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Texts of the calibration combo's entries, in list order.
    static QStringList Listed(const TFrmRulerSet& dialog) {
        QStringList items;
        for (int i = 0; i < dialog.CmbCalibrations->count(); ++i)
            items << dialog.CmbCalibrations->itemText(i);
        return items;
    }
    // Tells SaveAs which boxes to answer: a refused ratio stops before the name prompt, so only
    // the warning comes; a refused name brings both the prompt and the warning.
    enum class Outcome { Saved, NameRefused, RatioRefused };
    // Presses "保存..." and answers the name prompt and the warning that the
    // outcome brings; the warning's text, if one came.
    static QString SaveAs(TFrmRulerSet& dialog, const QString& name, Outcome outcome = Outcome::Saved) {
        QString warning;
        if (outcome != Outcome::RatioRefused)
            WhenModal<QInputDialog>([name](QInputDialog* prompt) {
                prompt->setTextValue(name);
                prompt->accept();
            });
        if (outcome != Outcome::Saved)
            WhenModal<QMessageBox>([&warning](QMessageBox* box) {
                warning = box->text();
                box->accept();
            });
        QTest::mouseClick(dialog.BtnSaveCalibration, Qt::LeftButton);
        return warning;
    }
};

// Entries written before calibrations kept a unit hold the ratio alone: they
// read in 厘米 with one decimal, as they always did.
TEST_F(SavedCalibrations, AHandEditedListIsOfferedAndChoosingOneAppliesItsRatioAndUnit) {
    // Mixes CRLF and LF endings, a comment line, spaces around key and value, two keys equal but
    // for case, a line without '=', and entries with unit and decimal fields, with other sections
    // before and after.
    PutSettings("[Set]\r\nRuler=1:1\r\n[Calibrations]\n; lenses\n"
                "\xe4\xbd\x8e\xe5\x80\x8d = 0.5:1 \n" // 低倍
                "Macro 10x=10:1\r\n"
                "Macro 10X=3:1\r\n" // the same key again: the first counts
                "broken\r\n"
                "Stone=0.192:1, mm, 2\r\n"
                "Odd= 2:1 ,km, 9\r\n"
                "Odder=2:1,in,x\r\n"
                "[Font]\r\nName=x\r\n");
    // A default TDisplayUnit is what unit-less entries read as: centimetres with one decimal.
    const TDisplayUnit cm;
    // "broken" is dropped, only the first of the two case-equal keys stays, and values are
    // trimmed; unknown unit "km" falls back to centimetres with its 9 decimals read as 4, while
    // "Odder" keeps inches with the unreadable "x" read as 1.
    EXPECT_EQ(ReadCalibrations(),
              (std::vector<TCalibration>{{QStringLiteral("低倍"), QStringLiteral("0.5:1"), cm},
                                         {QStringLiteral("Macro 10x"), QStringLiteral("10:1"), cm},
                                         {QStringLiteral("Stone"), QStringLiteral("0.192:1"), {TLengthUnit::Millimetre, 2}},
                                         {QStringLiteral("Odd"), QStringLiteral("2:1"), {TLengthUnit::Centimetre, 4}},
                                         {QStringLiteral("Odder"), QStringLiteral("2:1"), {TLengthUnit::Inch, 1}}}));
    TFrmRulerSet dialog;
    // Micrometres with 0 decimals are set first, so that choosing a calibration can be seen to
    // replace the unit.
    dialog.SetChoice({QStringLiteral("1:1"), false, {TLengthUnit::Micrometre, 0}, std::nullopt});
    dialog.show();
    // Each entry is shown as its name, two spaces, then the ratio and the unit's name in
    // parentheses.
    EXPECT_EQ(Listed(dialog).mid(0, 3), (QStringList{QStringLiteral("低倍  (0.5:1, 厘米)"),
                                                     QStringLiteral("Macro 10x  (10:1, 厘米)"),
                                                     QStringLiteral("Stone  (0.192:1, 毫米)")}));
    EXPECT_EQ(dialog.CmbCalibrations->currentIndex(), -1) << "none is chosen at first";
    EXPECT_FALSE(dialog.BtnDeleteCalibration->isEnabled());

    dialog.CmbCalibrations->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits the signal the dialog reacts to.
    emit dialog.CmbCalibrations->activated(1);
    EXPECT_EQ(dialog.EdtRuler->text(), QStringLiteral("10:1"));
    QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    // Choosing an entry sets the ratio and unit and records the entry's name in Chosen, while the
    // show flag keeps its earlier value.
    EXPECT_EQ(dialog.Chosen(), (TScaleChoice{QStringLiteral("10:1"), false, cm, QStringLiteral("Macro 10x")}));

    dialog.CmbCalibrations->setCurrentIndex(2);
    emit dialog.CmbCalibrations->activated(2);
    EXPECT_EQ(dialog.Chosen(), (TScaleChoice{QStringLiteral("0.192:1"), false, {TLengthUnit::Millimetre, 2},
                                             QStringLiteral("Stone")}));
    dialog.EdtRuler->setText(QStringLiteral("0.2:1"));
    EXPECT_EQ(dialog.Chosen().Calibration, std::nullopt) << "a changed ratio is typed, no calibration";
}

TEST_F(SavedCalibrations, SavedUnderAChineseNameTheyOutliveTheDialogAndCanBeDeleted) {
    PutSettings("[Set]\r\nRuler=2:1\r\n");
    {
        TFrmRulerSet dialog;
        dialog.show();
        dialog.EdtRuler->setText(QStringLiteral("0:1"));
        // A zero ratio is refused before any name is asked for.
        EXPECT_EQ(SaveAs(dialog, QString(), Outcome::RatioRefused), QStringLiteral("比例值格式不正确"));
        dialog.EdtRuler->setText(QStringLiteral("2.5:1"));
        // Empty or blank names, and names containing '=' or starting with '[' or ';', are refused,
        // because they would not read back as an INI key; nothing is written.
        for (const char* refused : {"", "   ", "a=b", "[x]", ";x"})
            EXPECT_FALSE(SaveAs(dialog, QString::fromUtf8(refused), Outcome::NameRefused).isEmpty()) << refused;
        EXPECT_EQ(ReadCalibrations(), std::vector<TCalibration>{});

        // Leading and trailing spaces are trimmed, which is why the untrimmed name given later
        // replaces this entry.
        EXPECT_EQ(SaveAs(dialog, QStringLiteral(" 显微镜 10× ")), QString());
        dialog.EdtRuler->setText(QStringLiteral("7:2"));
        EXPECT_EQ(SaveAs(dialog, QStringLiteral("手机")), QString());
        dialog.EdtRuler->setText(QStringLiteral("3:1"));
        EXPECT_EQ(SaveAs(dialog, QStringLiteral("显微镜 10×")), QString()) << "the same name takes the new ratio";
        // The replaced entry stays chosen and shows its new ratio.
        EXPECT_EQ(dialog.CmbCalibrations->currentText(), QStringLiteral("显微镜 10×  (3:1, 厘米)"));
    }
    // Read back after the dialog is gone, the entries keep the order in which they were first
    // saved; entries saved in centimetres compare equal to the default unit.
    EXPECT_EQ(ReadCalibrations(), (std::vector<TCalibration>{{QStringLiteral("显微镜 10×"), QStringLiteral("3:1")},
                                                            {QStringLiteral("手机"), QStringLiteral("7:2")}}));
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("2:1")) << "saving a calibration leaves the ratio key alone";

    TFrmRulerSet again;
    again.show();
    ASSERT_EQ(Listed(again).size(), 2);
    again.CmbCalibrations->setCurrentIndex(0);
    emit again.CmbCalibrations->activated(0);
    // Deletes the entry chosen in the combo from both the list and the file; the [Set] section
    // keeps its CRLF bytes unchanged.
    QTest::mouseClick(again.BtnDeleteCalibration, Qt::LeftButton);
    EXPECT_EQ(Listed(again), QStringList{QStringLiteral("手机  (7:2, 厘米)")});
    EXPECT_EQ(ReadCalibrations(), (std::vector<TCalibration>{{QStringLiteral("手机"), QStringLiteral("7:2")}}));
    EXPECT_TRUE(Settings().contains("[Set]\r\nRuler=2:1\r\n"));
}

} // namespace
