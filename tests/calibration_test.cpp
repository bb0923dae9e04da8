#include "MainWindowFixture.h"
#include "ScriptedDialog.h"

#include "core/Calibration.h"
#include "core/Document.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "objects/Lines.h"
#include "objects/ScaleBar.h"
#include "ui/Calibrate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

TEST(CalibratedRatio, MakesTheLineReadTheGivenLengthWithSixSignificantDigits) {
    struct Case {
        double pixels, centimetres;
        int ppi;
        const char* ratio;
    };
    for (const Case c : {Case{192, 5, 96, "2.5:1"}, Case{100, 1, 96, "0.96:1"}, Case{3, 10, 96, "320:1"},
                         Case{7, 1, 96, "13.7143:1"}, Case{96, 1, 96, "1:1"}, Case{250, 3.3, 120, "1.584:1"},
                         Case{0.5, 100000, 96, "19200000:1"},
                         Case{123456, 0.001, 96, "0.000000777605:1"}}) {
        SCOPED_TRACE(c.ratio);
        const QString ratio = CalibratedRatio(c.pixels, c.centimetres, c.ppi);
        EXPECT_EQ(ratio, QLatin1String(c.ratio));
        EXPECT_TRUE(IsScaleRatio(ratio)) << "the scale dialog takes it as typed";
    }
}

TEST(CalibrateDialog, RefusesAnythingButALengthAboveZeroInsideTheDialog) {
    for (const char* refused : {"", "0", "-1", "abc", "5cm", "1,5", "0.0"}) {
        SCOPED_TRACE(refused);
        TFrmCalibrate dialog;
        dialog.SetChoice({192, 0});
        dialog.EdtLength->setText(QString::fromUtf8(refused));
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
        EXPECT_FALSE(dialog.IsConfirmed());
        EXPECT_FALSE(dialog.LblError->text().isEmpty());
    }
    TFrmCalibrate dialog;
    dialog.SetChoice({192, 0});
    EXPECT_EQ(dialog.LblPixels->text(), QStringLiteral("192.0 像素"));
    dialog.EdtLength->setText(QStringLiteral("2.5"));
    QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.IsConfirmed());
    EXPECT_EQ(dialog.Chosen(), (TLineCalibration{192, 2.5}));
}

struct Calibration : MainWindowFixture {
    // Draws with the tool from picture point `from` to `to` at the current
    // zoom and returns the new entry.
    TGraphics* Draw(QAction* tool, QPointF from, QPointF to) {
        const double zoom = window->Document->Zoom;
        tool->trigger();
        Drag((from * zoom).toPoint(), (to * zoom).toPoint());
        return window->Document->History.back().get();
    }
    void Select(QPointF at) {
        window->ActSelect->trigger();
        const QPoint p = (at * window->Document->Zoom).toPoint();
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
        QFile::remove(folder.filePath(SettingsFileName()));
        TFrmMain& w = OpenPicture();
        w.Document->SetZoom(c.zoom);
        w.PaintBoxPaint();
        auto* calibrated = dynamic_cast<TLine*>(Draw(w.*c.tool, c.from, c.to));
        ASSERT_TRUE(calibrated);
        ASSERT_DOUBLE_EQ(calibrated->Length, 192.0);
        auto* half = dynamic_cast<TLine*>(Draw(w.ActTextLine, {10, 200}, {106, 200}));
        ASSERT_TRUE(half);
        EXPECT_FALSE(w.ActCalibrate->isEnabled()) << "nothing selected";
        Select((c.from + c.to) / 2);
        ASSERT_EQ(w.SelectedObject, calibrated);
        ASSERT_TRUE(w.ActCalibrate->isEnabled());

        ScriptedDialog<TLineCalibration> dialog(TLineCalibration{192, 5});
        w.ActCalibrate->trigger();
        ASSERT_TRUE(dialog.opened.has_value());
        EXPECT_DOUBLE_EQ(dialog.opened->PixelLength, 192.0);

        EXPECT_EQ(w.Document->ScaleText, QStringLiteral("2.5:1"));
        EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("5.0厘米"));
        EXPECT_EQ(FormatOneDecimal(calibrated->LengthInCm()), QStringLiteral("5.0"));
        EXPECT_EQ(FormatOneDecimal(half->LengthInCm()), QStringLiteral("2.5"));
        EXPECT_EQ(dynamic_cast<TScaleLine&>(*w.Document->ScaleBar()).Text, QStringLiteral("2.5:1"));
        EXPECT_EQ(ReadScaleRatio(), QStringLiteral("2.5:1"));
        EXPECT_EQ(w.CurrentTool, tcSelect);

        // The stored ratio comes back for the next picture.
        w.OpenDocument(pictureFile);
        EXPECT_EQ(w.Document->ScaleText, QStringLiteral("2.5:1"));
        EXPECT_DOUBLE_EQ(w.Document->LengthInCm(192), 5.0);
    }
}

TEST_F(Calibration, OnlyASelectedLineCanBeCalibratedAndCancellingChangesNothing) {
    TFrmMain& w = OpenPicture();
    Draw(w.ActRect, {20, 20}, {120, 120});
    TGraphics* line = Draw(w.ActLine, {200, 50}, {300, 50});
    Select({20, 70});
    ASSERT_NE(w.SelectedObject, nullptr);
    EXPECT_FALSE(w.ActCalibrate->isEnabled()) << "a rectangle is no line";
    Select({250, 50});
    ASSERT_EQ(w.SelectedObject, line);
    EXPECT_TRUE(w.ActCalibrate->isEnabled());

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

} // namespace
