/*
 * Tests line calibration. It checks the function that turns a pixel length and a real length into
 * a scale ratio, and the calibration dialog's checks and chosen result. It also drives the main
 * window's calibrate action from start to finish. The Calibration fixture draws lines by dragging
 * and selects them by clicking, both at the current zoom. A ScriptedDialog gives the dialog's
 * answer, or cancels it. The tests then read the document's scale, the value list, the status
 * fields and the stored settings, across several zooms and screen densities.
 */
#include "MainWindowFixture.h"
#include "ScriptedDialog.h"

#include "core/Calibration.h"
#include "core/Document.h"
#include "core/NumberFormat.h"
#include "core/Screen.h"
#include "core/Settings.h"
#include "objects/Lines.h"
#include "objects/ScaleBar.h"
#include "ui/Calibrate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

TEST(CalibratedRatio, MakesTheLineReadTheGivenLengthWithSixSignificantDigits) {
    struct Case {
        double pixels, centimetres;
        const char* ratio;
    };
    // Every expected ratio equals centimetres × 96 ÷ pixels to six significant digits. For
    // example, 5 × 96 ÷ 192 = 2.5 and 96 ÷ 7 = 13.714285… gives 13.7143. Very small results are
    // written out in full: 0.096 ÷ 123456 gives 0.000000777605.
    for (const Case c : {Case{192, 5, "2.5:1"}, Case{100, 1, "0.96:1"}, Case{3, 10, "320:1"},
                         Case{7, 1, "13.7143:1"}, Case{96, 1, "1:1"}, Case{250, 3.3, "1.2672:1"},
                         Case{0.5, 100000, "19200000:1"}, Case{123456, 0.001, "0.000000777605:1"}}) {
        SCOPED_TRACE(c.ratio);
        const QString ratio = CalibratedRatio(c.pixels, c.centimetres);
        EXPECT_EQ(ratio, QLatin1String(c.ratio));
        EXPECT_TRUE(IsScaleRatio(ratio)) << "the scale dialog takes it as typed";
    }
}

TEST(CalibrateDialog, RefusesAnythingButALengthAboveZeroAndAKeepableNameInsideTheDialog) {
    struct Case {
        const char* length;
        const char* name;
    };
    // The refused lengths are: empty, zero, negative, not a number, a unit suffix, a comma
    // decimal, and values far too large or too small. The refused names contain '=', '[' or a
    // leading ';'. Each case must leave the dialog unconfirmed and show an error.
    for (const Case c : {Case{"", ""}, Case{"0", ""}, Case{"-1", ""}, Case{"abc", ""}, Case{"5cm", ""},
                         Case{"1,5", ""}, Case{"0.0", ""}, Case{"10", "a=b"}, Case{"10", "[x]"}, Case{"10", ";x"},
                         Case{"1e308", ""}, Case{"1e-300", ""}}) {
        SCOPED_TRACE(c.length);
        SCOPED_TRACE(c.name);
        TFrmCalibrate dialog;
        dialog.SetChoice({192});
        dialog.EdtLength->setText(QString::fromUtf8(c.length));
        dialog.EdtName->setText(QString::fromUtf8(c.name));
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
        EXPECT_FALSE(dialog.IsConfirmed());
        EXPECT_FALSE(dialog.LblError->text().isEmpty());
    }
    TFrmCalibrate dialog;
    dialog.SetChoice({192});
    // The pixel length is shown with one decimal.
    EXPECT_EQ(dialog.LblPixels->text(), QStringLiteral("192.0 像素"));
    EXPECT_EQ(dialog.CmbUnit->currentText(), QStringLiteral("毫米")) << "a lab measures in millimetres";
    dialog.EdtLength->setText(QStringLiteral("2.5"));
    QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.IsConfirmed());
    // With nothing else chosen, the result uses millimetres, two decimals and an empty name.
    EXPECT_EQ(dialog.Chosen(), (TLineCalibration{192, 2.5, {TLengthUnit::Millimetre, 2}, QString()}));

    TFrmCalibrate named;
    named.SetChoice({500});
    named.EdtLength->setText(QStringLiteral("400"));
    named.CmbUnit->setCurrentIndex(named.CmbUnit->findText(QStringLiteral("微米")));
    named.SpnDecimals->setValue(4);
    // The surrounding spaces are expected to be trimmed from the stored name.
    named.EdtName->setText(QStringLiteral(" 显微镜 10× "));
    QTest::mouseClick(named.btn_Ok, Qt::LeftButton);
    EXPECT_EQ(named.Chosen(), (TLineCalibration{500, 400, {TLengthUnit::Micrometre, 4}, QStringLiteral("显微镜 10×")}));
}

struct Calibration : MainWindowFixture {
    // Draws with the tool from picture point `from` to `to` at the current
    // zoom and returns the new entry.
    TGraphics* Draw(QAction* tool, QPointF from, QPointF to) {
        // Picture points are multiplied by the zoom to get widget points. This way a line has the
        // same picture length at every zoom.
        const double zoom = window->Document->Zoom;
        tool->trigger();
        Drag((from * zoom).toPoint(), (to * zoom).toPoint());
        // The newest history entry is the object that this drag has just added.
        return window->Document->History.back().get();
    }
    void Select(QPointF at) {
        window->ActSelect->trigger();
        const QPoint p = (at * window->Document->Zoom).toPoint();
        // A press and release at the same point, with the select tool, picks the object under it.
        Press(p);
        Release(p);
    }
};

TEST_F(Calibration, A192PixelLineCalibratedTo5cmReads5AndAHalfAsLongLineReads2Point5AtEveryZoom) {
    struct Case {
        QAction* TFrmMain::*tool;
        double zoom;
        QPointF from, to;
    };
    // Every direction, each kind of line.
    for (const Case c : {Case{&TFrmMain::ActTextLine, 1.0, {300, 100}, {108, 100}},
                         Case{&TFrmMain::ActLine, 2.0, {50, 250}, {50, 58}},
                         Case{&TFrmMain::ActArrow, 1.0, {100, 20}, {292, 20}},
                         Case{&TFrmMain::ActTextLine, 2.0, {250, 78}, {250, 270}}}) {
        SCOPED_TRACE(c.zoom);
        // Removing the settings file stops a ratio stored by an earlier case from passing itself
        // off as this case's result.
        QFile::remove(folder.filePath(SettingsFileName()));
        TFrmMain& w = OpenPicture();
        w.Document->SetZoom(c.zoom);
        w.PaintBoxPaint();
        auto* calibrated = dynamic_cast<TLine*>(Draw(w.*c.tool, c.from, c.to));
        ASSERT_TRUE(calibrated);
        ASSERT_DOUBLE_EQ(calibrated->Length, 192.0);
        // A 96-pixel line, half the calibrated one. It should read 2.5 cm once 192 px means 5 cm.
        auto* half = dynamic_cast<TLine*>(Draw(w.ActTextLine, {10, 200}, {106, 200}));
        ASSERT_TRUE(half);
        EXPECT_FALSE(w.ActCalibrate->isEnabled()) << "nothing selected";
        // The midpoint of the line drawn first, so the click selects it and not the half line.
        Select((c.from + c.to) / 2);
        ASSERT_EQ(w.SelectedObject, calibrated);
        ASSERT_TRUE(w.ActCalibrate->isEnabled());

        ScriptedDialog<TLineCalibration> dialog(TLineCalibration{192, 5, {TLengthUnit::Centimetre, 1}, QString()});
        w.ActCalibrate->trigger();
        ASSERT_TRUE(dialog.opened.has_value());
        // The dialog receives the line's picture length, not its zoomed on-screen length.
        EXPECT_DOUBLE_EQ(dialog.opened->PixelLength, 192.0);

        EXPECT_EQ(w.Document->ScaleText, QStringLiteral("2.5:1"));
        // The first value-list row shows the selected line in the chosen unit with one decimal.
        EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("5.0厘米"));
        EXPECT_EQ(FormatDecimals(calibrated->LengthInCm(), 1), QStringLiteral("5.0"));
        EXPECT_EQ(FormatDecimals(half->LengthInCm(), 1), QStringLiteral("2.5"));
        EXPECT_EQ(dynamic_cast<TScaleLine&>(*w.Document->ScaleBar()).Text, QStringLiteral("2.5:1"));
        EXPECT_EQ(ReadScaleRatio(), QStringLiteral("2.5:1"));
        EXPECT_EQ(w.CurrentTool, tcSelect);

        // The stored ratio comes back for the next picture.
        w.OpenDocument(pictureFile);
        // Reopening the picture reads the stored ratio back, so 192 px again measures 5 cm.
        EXPECT_EQ(w.Document->ScaleText, QStringLiteral("2.5:1"));
        EXPECT_DOUBLE_EQ(w.Document->LengthInCm(192), 5.0);
    }
}

TEST_F(Calibration, OnlyASelectedLineCanBeCalibratedAndCancellingChangesNothing) {
    TFrmMain& w = OpenPicture();
    Draw(w.ActRect, {20, 20}, {120, 120});
    TGraphics* line = Draw(w.ActLine, {200, 50}, {300, 50});
    // This point lies on the rectangle's left edge, so the rectangle gets selected.
    Select({20, 70});
    ASSERT_NE(w.SelectedObject, nullptr);
    EXPECT_FALSE(w.ActCalibrate->isEnabled()) << "a rectangle is no line";
    Select({250, 50});
    ASSERT_EQ(w.SelectedObject, line);
    EXPECT_TRUE(w.ActCalibrate->isEnabled());

    // Passing nullopt cancels the dialog. The scale must stay 1:1 and no settings file may be
    // written.
    ScriptedDialog<TLineCalibration> dialog(std::nullopt);
    w.ActCalibrate->trigger();
    EXPECT_TRUE(dialog.opened.has_value());
    EXPECT_EQ(w.Document->ScaleText, QStringLiteral("1:1"));
    EXPECT_FALSE(QFile::exists(SettingsFileName()));

    w.ActLine->trigger();
    EXPECT_FALSE(w.ActCalibrate->isEnabled()) << "choosing a drawing tool unselects";
    Select({250, 50});
    w.ActDel->trigger();
    EXPECT_FALSE(w.ActCalibrate->isEnabled()) << "the deleted line is gone";
}

// Calibrating and naming is one step; the readings are the same at every
// zoom and on every screen, and come back with the named calibration on the
// next picture after a restart.
TEST_F(Calibration, A500PixelLineAs10MillimetresMakes1300PixelsRead26AtEveryZoomAndScreen) {
    struct ScreenReset {
        // The destructor resets the screen to 96 pixels per inch even when an assertion leaves the
        // test early, so later tests start from the default.
        ~ScreenReset() { Screen::SetPixelsPerInch(96); }
    } reset;
    // A 1400 × 900 picture leaves room for the 1300-pixel line.
    const PictureLoader large = [](const QString&, Picture& target) { target = Picture(1400, 900); };
    for (const int dpi : {96, 120, 144})
        for (const double zoom : {0.3, 1.0, 2.0, 8.0}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, zoom " << zoom);
            Screen::SetPixelsPerInch(dpi);
            QFile::remove(folder.filePath(SettingsFileName()));
            OpenWindow(large);
            TFrmMain& w = *window;
            w.OpenDocument(pictureFile);
            EXPECT_EQ(w.StatusScale->text(), QStringLiteral("比例 1:1（未标定）"));
            auto* long_ = dynamic_cast<TLine*>(Draw(w.ActTextLine, {50, 100}, {1350, 100}));
            auto* diagonal = dynamic_cast<TLine*>(Draw(w.ActLine, {50, 150}, {1050, 859}));
            ASSERT_TRUE(long_ && diagonal);
            ASSERT_DOUBLE_EQ(long_->Length, 1300);
            // The length is sqrt(1000² + 709²) = sqrt(1502681) ≈ 1225.83.
            ASSERT_NEAR(diagonal->Length, 1225.8, 0.05);
            w.Document->SetZoom(zoom);
            w.PaintBoxPaint();
            auto* ruler = dynamic_cast<TLine*>(Draw(w.ActLine, {100, 20}, {600, 20}));
            ASSERT_TRUE(ruler);
            // At zooms such as 0.3, turning widget points back into picture points picks up
            // floating-point error, so exact equality would fail.
            ASSERT_NEAR(ruler->Length, 500, 1e-9);
            Select({350, 20});
            ASSERT_EQ(w.SelectedObject, ruler);

            ScriptedDialog<TLineCalibration> dialog(
                TLineCalibration{500, 10, {TLengthUnit::Millimetre, 2}, QStringLiteral("标尺")});
            w.ActCalibrate->trigger();
            ASSERT_TRUE(dialog.opened.has_value());
            // 500 px ÷ 10 mm = 50.00 pixels per millimetre.
            EXPECT_EQ(w.StatusScale->text(), QStringLiteral("标定：标尺 · 50.00 像素/毫米"));
            EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("10.00毫米"));
            EXPECT_EQ(long_->GetInfo(), QStringLiteral("长度=26.00毫米\r\n"));
            EXPECT_EQ(diagonal->GetInfo(), QStringLiteral("长度=24.52毫米\r\n"));
            // The on-picture label of a text line uses the short "mm" form.
            EXPECT_EQ(dynamic_cast<TTextLine&>(*long_).LengthText(), QStringLiteral("26.00mm"));

            // Restart: the next picture reads the same, and so does a new
            // document that chooses the named calibration.
            window.reset();
            OpenWindow(large);
            window->OpenDocument(pictureFile);
            EXPECT_EQ(window->StatusScale->text(), QStringLiteral("标定：标尺 · 50.00 像素/毫米"));
            EXPECT_EQ(window->Document->LengthText(1300), QStringLiteral("26.00毫米"));
            // The named calibration is stored as the ratio 1 cm × 96 ÷ 500 = 0.192:1, together
            // with its unit and decimals.
            EXPECT_EQ(ReadCalibrations(), (std::vector<TCalibration>{{QStringLiteral("标尺"), QStringLiteral("0.192:1"),
                                                                      {TLengthUnit::Millimetre, 2}}}));
            window.reset();
        }
}

TEST_F(Calibration, ThePointerFieldShowsPixelsAndTheUnitAndIsClearedForTheNextPicture) {
    TFrmMain& w = OpenPicture();
    w.Document->SetScale(QStringLiteral("0.192:1"));
    w.Document->Units = {TLengthUnit::Millimetre, 2};
    Move({100, 50}, Qt::NoButton);
    // At 50 pixels per millimetre, 100 px gives 2.00 mm and 50 px gives 1.00 mm.
    EXPECT_EQ(w.StatusPointer->text(), QStringLiteral("100, 50 像素 · 2.00, 1.00 毫米"));
    {
        // The inner scope ends the scripted answer before the checks that follow.
        ScriptedDialog<TScaleChoice> inches(
            TScaleChoice{QStringLiteral("0.192:1"), false, {TLengthUnit::Inch, 3}, std::nullopt});
        w.ActRulerSet->trigger();
    }
    EXPECT_EQ(w.StatusPointer->text(), QString()) << "no place in the old unit";
    Move({100, 50}, Qt::NoButton);
    // 2 mm ≈ 0.0787 inch and 1 mm ≈ 0.0394 inch, both shown with three decimals.
    EXPECT_EQ(w.StatusPointer->text(), QStringLiteral("100, 50 像素 · 0.079, 0.039 英寸"));
    Move({120, 50}, Qt::NoButton);
    // The pointer moved first, so opening the next picture has a reading to clear.
    w.OpenDocument(pictureFile);
    EXPECT_EQ(w.StatusPointer->text(), QString());
}

} // namespace
