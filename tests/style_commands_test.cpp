/*
 * Drives the main window's pen, font and scale commands and checks where each confirmed choice
 * lands. It can go to the object being prepared for drawing, the selected object, or the drawing
 * surface together with the settings file. Arrange sets up one of four situations by drawing a
 * measuring line and then changing tool or selection. ScriptedDialog and WhenModal answer the
 * dialogs, and Stored and KeysOf read back what the command wrote to the settings file. Several
 * tests loop over situations and reset the window at the end of each pass, so the next Arrange
 * opens a fresh picture.
 */
#include "FakeEntries.h"
#include "MainWindowFixture.h"
#include "ModalSupport.h"
#include "ScriptedDialog.h"

#include "core/ChoiceDialogs.h"
#include "core/Errors.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "objects/ScaleBar.h"
#include "ui/ModalChoice.h"
#include "ui/PenSet.h"
#include "ui/RulerSet.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The stored text of a key, or "-" when it is not there.
QString Stored(const char* section, const char* key) {
    // The "-" fallback lets a check tell a missing key apart from a key stored with an empty
    // value.
    return TIniFile(SettingsFileName())
        .ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("-"));
}

// The keys of a section in the order the file holds them.
QStringList KeysOf(const QString& section) {
    // A missing file gives an empty list, the same as a section with no keys.
    QFile file(SettingsFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    bool inside = false;
    // Lines are split on CRLF only and decoded as UTF-8, so this expects a file in the form the
    // program writes. A header must match "[" + section + "]" exactly, and each later line
    // containing '=' adds the text before the first '='.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (inside && line.contains(QLatin1Char('=')))
            keys << line.section(QLatin1Char('='), 0, 0);
    }
    return keys;
}

// Every field differs from the surface defaults (width 1, black, height 8), so a match shows that
// the whole font reached its target.
TFont PickedFont() {
    TFont font;
    font.Name = QStringLiteral("微软雅黑");
    font.Height = -19;
    font.Color = clRed;
    font.Charset = 134;
    font.Pitch = fpVariable;
    font.Style = fsBold | fsUnderline;
    return font;
}

// Where the window stands when a command runs.
enum class Situation {
    // The text-line tool is active, the line has just been drawn, and nothing is selected.
    DrawingToolNothingSelected,
    ObjectSelected,
    DrawingToolAfterSelecting,
    NothingAtAll
};

// line points into the document history; it stays valid only while the window from the last
// Arrange is alive.
struct StyleCommands : MainWindowFixture {
    // A measuring line of 96 pixels (1.0 cm at 1:1) from (20, 50) to (116, 50).
    TGraphics* line = nullptr;

    // Every situation starts from the same drawn line and then stops at its own step, so the
    // returned state differs only by the steps after the drawing.
    void Arrange(Situation situation) {
        TFrmMain& w = OpenPicture();
        w.ActTextLine->trigger();
        // 96 pixels is 1.0 cm at the default 1:1 ratio, which the scale test later reads as
        // "1.0厘米".
        Drag(QPoint(20, 50), QPoint(116, 50));
        ASSERT_EQ(w.Document->History.size(), 1u);
        line = w.Document->History.front().get();
        if (situation == Situation::DrawingToolNothingSelected)
            return;
        w.ActSelect->trigger();
        if (situation == Situation::NothingAtAll)
            return;
        // A click on the middle of the line, at x = 60, selects it with the selection tool.
        Press(QPoint(60, 50));
        Release(QPoint(60, 50));
        ASSERT_EQ(w.SelectedObject, line);
        // With the line tool switched back on after the selection, a prepared drawing object and a
        // selected object exist together.
        if (situation == Situation::DrawingToolAfterSelecting)
            w.ActLine->trigger();
    }
};

} // namespace

TEST_F(StyleCommands, PenGoesToThePreparedObjectTheSelectedObjectOrTheStoredDefault) {
    struct Case {
        Situation situation;
        bool drawing, selected, surfaceAndStored;
    };
    // The pen goes to the prepared object whenever one exists and to the selected object whenever
    // one exists. Only when there is no selection does it also go to the surface and the file.
    // With the drawing tool after selecting, both objects take the pen but the defaults stay as
    // they were.
    for (const Case c : {Case{Situation::DrawingToolNothingSelected, true, false, true},
                         Case{Situation::ObjectSelected, false, true, false},
                         Case{Situation::DrawingToolAfterSelecting, true, true, false},
                         Case{Situation::NothingAtAll, false, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.situation));
        // The settings file is removed first so that a stored pen from an earlier pass cannot be
        // mistaken for this pass's write.
        QFile::remove(folder.filePath(SettingsFileName()));
        Arrange(c.situation);
        TFrmMain& w = *window;
        const TPen before = line->Pen;
        ScriptedDialog<TPenChoice> dialog(TPenChoice{5, clRed});
        w.ActPen->trigger();
        ASSERT_TRUE(dialog.opened.has_value());
        // The dialog starts from the surface pen in every situation, even when the selected line
        // already has a pen of its own.
        EXPECT_EQ(*dialog.opened, (TPenChoice{1, clBlack})) << "it opens on the surface pen";

        if (c.drawing) {
            ASSERT_TRUE(w.Drawing);
            EXPECT_EQ(w.Drawing->Pen.Width, 5);
            EXPECT_EQ(w.Drawing->Pen.Color, clRed);
        }
        EXPECT_EQ(line->Pen.Width, c.selected ? 5 : before.Width);
        EXPECT_EQ(line->Pen.Color, c.selected ? clRed : before.Color);
        // Only in the pure selection case is the select tool still current, so only there can the
        // selected line be checked by its pixels.
        if (c.selected && w.CurrentTool == tcSelect) {
            EXPECT_EQ(Pixel(60, 52), (std::array<int, 3>{0, 0, 255}))
                << "the selected line repaints wide and red";
        }
        const TPen& surfacePen = Surface()->SurfaceCanvas().Pen;
        EXPECT_EQ(surfacePen.Width, c.surfaceAndStored ? 5 : 1);
        EXPECT_EQ(Stored("Set", "Pen"),
                  c.surfaceAndStored ? QStringLiteral("5") : QStringLiteral("-"));
        EXPECT_EQ(Stored("Set", "Color"),
                  c.surfaceAndStored ? QStringLiteral("255") : QStringLiteral("-"));
        if (c.surfaceAndStored) {
            // The pen is stored as exactly two keys, width before colour, in that order.
            EXPECT_EQ(KeysOf(QStringLiteral("Set")),
                      (QStringList{QStringLiteral("Pen"), QStringLiteral("Color")}));
        }
        // Destroying the window leaves line dangling until the next Arrange sets it again.
        window.reset();
    }
}

// A new pen or font for an object drawn earlier is a step of the history.
TEST_F(StyleCommands, PenAndFontOfTheSelectedObjectAreStepsThatUndoTakesBack) {
    Arrange(Situation::ObjectSelected);
    TFrmMain& w = *window;
    const TPen pen = line->Pen;
    const TFont font = line->Font;
    {
        ScriptedDialog<TPenChoice> dialog(TPenChoice{5, clRed});
        w.ActPen->trigger();
    }
    TFont chosen = font;
    chosen.Name = QStringLiteral("宋体");
    chosen.Height = -30;
    {
        ScriptedDialog<TFontChoice> dialog(TFontChoice{chosen, {}});
        w.ActFont->trigger();
    }
    {
        ScriptedDialog<TPenChoice> same(TPenChoice{5, clRed});
        w.ActPen->trigger();
    }
    // Pen and font make two steps on top of the drawing; confirming the same pen a second time
    // adds none, so the count stays at 3.
    ASSERT_EQ(w.Document->History.size(), 3u) << "an unchanged pen is no step";
    EXPECT_EQ(w.Document->History[1]->GetCaption(), QStringLiteral("修改样式"));
    // Undo takes back the font first and then the pen, the reverse of the order they were applied;
    // each redo reapplies them in turn.
    w.ActUndo->trigger();
    EXPECT_EQ(line->Font, font);
    EXPECT_EQ(line->Pen.Color, clRed);
    w.ActUndo->trigger();
    EXPECT_EQ(line->Pen, pen);
    // The pixel triple is the one the wide red line shows in other tests, so a mismatch means the
    // old pen was repainted.
    EXPECT_NE(Pixel(60, 50), (std::array<int, 3>{0, 0, 255})) << "the line shows its old pen";
    w.ActRedo->trigger();
    w.ActRedo->trigger();
    EXPECT_EQ(line->Pen.Width, 5);
    EXPECT_EQ(line->Font, chosen);
    EXPECT_EQ(Stored("Set", "Pen"), QStringLiteral("-")) << "the defaults stay as they were";
}

TEST_F(StyleCommands, TheNextLineIsDrawnWithTheConfirmedPen) {
    Arrange(Situation::DrawingToolNothingSelected);
    ScriptedDialog<TPenChoice> dialog(TPenChoice{5, clRed});
    window->ActPen->trigger();
    // The line is drawn with the prepared object that took the confirmed pen; the pixel checks
    // from 148 to 152 show that the width of 5 spans the line's row.
    Drag(QPoint(20, 150), QPoint(200, 150));
    ASSERT_EQ(window->Document->History.size(), 2u);
    for (int y = 148; y <= 152; ++y)
        EXPECT_EQ(Pixel(100, y), (std::array<int, 3>{0, 0, 255})) << y;
    // After the drag a new prepared object exists, and it takes its width from the stored default
    // of 5.
    EXPECT_EQ(window->Drawing->Pen.Width, 5) << "and the one after it, from the stored default";
}

TEST_F(StyleCommands, FontGoesToExactlyOneOfPreparedObjectSelectedObjectAndStoredDefault) {
    struct Case {
        Situation situation;
        bool drawing, selected, surfaceAndStored;
    };
    // Unlike the pen, the font has one target: the prepared object comes first, then the
    // selection, and the surface with the file only when neither exists. With the drawing tool
    // after selecting, only the prepared object changes.
    for (const Case c : {Case{Situation::DrawingToolNothingSelected, true, false, false},
                         Case{Situation::ObjectSelected, false, true, false},
                         Case{Situation::DrawingToolAfterSelecting, true, false, false},
                         Case{Situation::NothingAtAll, false, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.situation));
        QFile::remove(folder.filePath(SettingsFileName()));
        Arrange(c.situation);
        TFrmMain& w = *window;
        const TFont before = line->Font;
        const TFont surfaceBefore = Surface()->SurfaceCanvas().Font;
        ScriptedDialog<TFontChoice> dialog(TFontChoice{PickedFont(), {}});
        w.ActFont->trigger();
        ASSERT_TRUE(dialog.opened.has_value());
        // The dialog opens on the surface font, not on the font of the object that will receive
        // the choice.
        EXPECT_EQ(dialog.opened->Font, surfaceBefore) << "it opens on the surface font";

        if (c.drawing) {
            EXPECT_EQ(w.Drawing->Font, PickedFont());
        }
        EXPECT_EQ(line->Font, c.selected ? PickedFont() : before);
        EXPECT_EQ(Surface()->SurfaceCanvas().Font,
                  c.surfaceAndStored ? PickedFont() : surfaceBefore);
        if (c.surfaceAndStored) {
            // The font is stored as these ten keys in this order. Size is written together with
            // Height, and each style is a separate 0/1 key.
            EXPECT_EQ(
                KeysOf(QStringLiteral("Font")),
                QString(
                    "Size Height Color Name Charset Pitch fsBold fsItalic fsUnderline fsStrikeOut")
                    .split(QLatin1Char(' ')));
            EXPECT_EQ(Stored("Font", "Size"), QStringLiteral("14"));
            EXPECT_EQ(Stored("Font", "Height"), QStringLiteral("-19"));
            EXPECT_EQ(Stored("Font", "Name"), QStringLiteral("微软雅黑"));
            EXPECT_EQ(Stored("Font", "fsBold"), QStringLiteral("1"));
            EXPECT_EQ(Stored("Font", "fsItalic"), QStringLiteral("0"));
        } else {
            // In every situation other than NothingAtAll, no settings file is created at all.
            EXPECT_FALSE(QFile::exists(SettingsFileName())) << "nothing is stored";
        }
        window.reset();
    }
}

TEST_F(StyleCommands, AStoredChineseFontReachesTheNextObject) {
    Arrange(Situation::NothingAtAll);
    ScriptedDialog<TFontChoice> dialog(TFontChoice{PickedFont(), {}});
    window->ActFont->trigger();
    window->ActTextLine->trigger();
    ASSERT_TRUE(window->Drawing);
    EXPECT_EQ(window->Drawing->Font, PickedFont());
}

// Both dialogs are cancelled while a drawing object and a selection exist; nothing changes on
// either object, and no file is written.
TEST_F(StyleCommands, CancellingPenOrFontChangesNothing) {
    Arrange(Situation::DrawingToolAfterSelecting);
    TFrmMain& w = *window;
    const TPen pen = w.Drawing->Pen;
    const TFont font = w.Drawing->Font;
    ScriptedDialog<TPenChoice> penDialog(std::nullopt);
    ScriptedDialog<TFontChoice> fontDialog(std::nullopt);
    w.ActPen->trigger();
    w.ActFont->trigger();
    EXPECT_TRUE(penDialog.opened && fontDialog.opened);
    EXPECT_EQ(w.Drawing->Pen, pen);
    EXPECT_EQ(w.Drawing->Font, font);
    EXPECT_EQ(line->Pen, pen);
    EXPECT_FALSE(QFile::exists(SettingsFileName()));
}

// A width of 10 written by hand is applied to the surface as it is. The real pen dialog shows 6
// for it, and confirming without edits stores and applies 6.
TEST_F(StyleCommands, AStoredPenWidthOfTenShowsAndStoresSix) {
    QFile file(folder.filePath(SettingsFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Set]\r\nPen=10\r\n");
    file.close();
    TFrmMain& w = OpenPicture();
    ASSERT_EQ(Surface()->SurfaceCanvas().Pen.Width, 10);
    // The real dialog replaces the scripted one for this command; the factory is reset right
    // after, so later commands are not affected.
    InstallModalChoice<TFrmPenSet, TPenChoice>();
    int shown = 0;
    WhenModal<TFrmPenSet>([&shown](TFrmPenSet* dialog) {
        shown = dialog->EdtPenWidth->value();
        QTest::mouseClick(dialog->btn_Ok, Qt::LeftButton);
    });
    w.ActPen->trigger();
    Platform::SetChoiceDialogFactory<TPenChoice>({});
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(Stored("Set", "Pen"), QStringLiteral("6"));
    EXPECT_EQ(Surface()->SurfaceCanvas().Pen.Width, 6);
}

// The line starts at 1.0 cm. After confirming 1:5 with the bar box checked, the ratio is applied
// to the document, the bar is drawn, and the selected line is measured again as 1.0 / 5 = 0.2 cm.
// The ratio is stored, and the tool returns to selection with no prepared object.
TEST_F(StyleCommands, ConfirmedRatioShowsTheBarRemeasuresTheSelectionAndIsStored) {
    Arrange(Situation::ObjectSelected);
    TFrmMain& w = *window;
    ASSERT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("1.0厘米"));
    // The text-line tool is switched on first, so that the switch back to the selection tool after
    // the dialog can be seen.
    w.ActTextLine->trigger();
    InstallModalChoice<TFrmRulerSet, TScaleChoice>();
    WhenModal<TFrmRulerSet>([](TFrmRulerSet* dialog) {
        dialog->EdtRuler->selectAll();
        QTest::keyClicks(dialog->EdtRuler, QStringLiteral("1:5"));
        dialog->CheckBox1->setChecked(true);
        QTest::mouseClick(dialog->btn_Ok, Qt::LeftButton);
    });
    w.ActRulerSet->trigger();
    Platform::SetChoiceDialogFactory<TScaleChoice>({});

    EXPECT_EQ(w.Document->ScaleText, QStringLiteral("1:5"));
    EXPECT_EQ(w.Document->ScaleDenominator, 5.0);
    EXPECT_TRUE(w.Document->ShowScaleBar);
    EXPECT_EQ(dynamic_cast<TScaleLine&>(*w.Document->ScaleBar()).Text, QStringLiteral("1:5"));
    EXPECT_EQ(Pixel(10, 290), (std::array<int, 3>{0, 0, 0})) << "the bar shows at once";
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("0.2厘米"));
    EXPECT_EQ(Stored("Set", "Ruler"), QStringLiteral("1:5"));
    EXPECT_EQ(w.CurrentTool, tcSelect);
    EXPECT_TRUE(w.ActSelect->isChecked());
    EXPECT_FALSE(w.Drawing);

    // A new document takes the stored ratio.
    w.OpenDocument(pictureFile);
    // A document opened afterwards takes the stored ratio, but not whether the bar is shown.
    EXPECT_EQ(w.Document->ScaleText, QStringLiteral("1:5"));
    EXPECT_FALSE(w.Document->ShowScaleBar) << "whether the bar shows is not stored";
}

// Even when the scale dialog is cancelled, the command switches to the selection tool, keeps 1:1
// and writes no file. The dialog opens on 1:1 with the bar hidden.
TEST_F(StyleCommands, CancellingTheScaleDialogStillSwitchesToTheSelectionTool) {
    Arrange(Situation::DrawingToolNothingSelected);
    TFrmMain& w = *window;
    ScriptedDialog<TScaleChoice> dialog(std::nullopt);
    w.ActRulerSet->trigger();
    ASSERT_TRUE(dialog.opened.has_value());
    EXPECT_EQ(*dialog.opened, (TScaleChoice{QStringLiteral("1:1"), false}));
    EXPECT_EQ(w.CurrentTool, tcSelect);
    EXPECT_TRUE(w.ActSelect->isChecked());
    EXPECT_EQ(w.Document->ScaleText, QStringLiteral("1:1"));
    EXPECT_FALSE(QFile::exists(SettingsFileName()));
}

TEST_F(StyleCommands, HidingTheSelectedScaleBarUnselectsIt) {
    TFrmMain& w = OpenPicture();
    auto bar = std::make_unique<FakeBox>(w.Document.get(), QRect(0, 280, 70, 10));
    TGraphics* barEntry = bar.get();
    w.Document->SetScaleBar(std::move(bar));
    w.Document->ShowScaleBar = true;
    Press(QPoint(5, 285));
    Release(QPoint(5, 285));
    ASSERT_EQ(w.SelectedObject, barEntry);
    ScriptedDialog<TScaleChoice> dialog(TScaleChoice{QStringLiteral("1:1"), false});
    w.ActRulerSet->trigger();
    // Hiding the bar also clears the selection and empties the value list, so a pen chosen
    // afterwards goes to the stored default and not to the hidden bar.
    EXPECT_EQ(w.SelectedObject, nullptr);
    EXPECT_FALSE(barEntry->Selected);
    EXPECT_EQ(w.ValueListEditor->rowCount(), 0);
    ScriptedDialog<TPenChoice> pen(TPenChoice{6, clBlue});
    w.ActPen->trigger();
    EXPECT_EQ(barEntry->Pen.Width, 1) << "the hidden bar no longer takes the pen";
    EXPECT_EQ(Stored("Set", "Pen"), QStringLiteral("6"));
}

TEST_F(StyleCommands, AFailedSettingsWriteEndsTheCommandAndKeepsWhatWasApplied) {
    Arrange(Situation::NothingAtAll);
    TFrmMain& w = *window;
    // A folder in the settings file's place cannot be written, even by root.
    ASSERT_TRUE(QDir(folder.path()).mkdir(SettingsFileName()));
    ScriptedDialog<TPenChoice> pen(TPenChoice{4, clBlue});
    ScriptedDialog<TFontChoice> font(TFontChoice{PickedFont(), {}});
    ScriptedDialog<TScaleChoice> scale(TScaleChoice{QStringLiteral("2:3"), true});
    // Returns the exception message, or an empty string when the command did not throw, so each
    // command's failure can be checked in one expression.
    const auto failure = [](const std::function<void()>& command) {
        try {
            command();
        } catch (const EIniFileException& error) {
            return error.Message();
        }
        return QString();
    };
    // The command throws when writing to the file, but the pen has already been applied to the
    // surface, and it stays applied.
    EXPECT_EQ(failure([&w] { w.ActPenExecute(); }),
              QStringLiteral("Unable to write to Kelvarn.ini"));
    EXPECT_EQ(Surface()->SurfaceCanvas().Pen.Width, 4);
    EXPECT_EQ(Surface()->SurfaceCanvas().Pen.Color, clBlue);

    EXPECT_EQ(failure([&w] { w.ActFontExecute(); }),
              QStringLiteral("Unable to write to Kelvarn.ini"));
    EXPECT_EQ(Surface()->SurfaceCanvas().Font, PickedFont());

    EXPECT_EQ(failure([&w] { w.ActRulerSetExecute(); }),
              QStringLiteral("Unable to write to Kelvarn.ini"));
    // The scale command also fails only at the write: the ratio 2:3, its numerator of 2 and the
    // shown bar all stay applied.
    EXPECT_EQ(w.Document->ScaleText, QStringLiteral("2:3"));
    EXPECT_EQ(w.Document->ScaleNumerator, 2.0);
    EXPECT_TRUE(w.Document->ShowScaleBar);
}
