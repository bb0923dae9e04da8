// The main window's pen, font and scale commands.
#include "ui/Main.h"

#include "core/Canvas.h"
#include "core/Calibration.h"
#include "core/ChoiceDialogs.h"
#include "core/Settings.h"
#include "objects/Lines.h"
#include "ui/DrawingSurface.h"

#include <QLabel>

// The dialog starts from the surface pen. The chosen pen goes to the object being drawn, if any.
// It also goes to the selected object through ChangeLook. With nothing selected, it becomes the
// surface pen instead and is written as the default.
void TFrmMain::ActPenExecute() {
    Canvas& surface = PaintBox->SurfaceCanvas();
    const std::optional<TPenChoice> chosen =
        Platform::AskChoice(TPenChoice{surface.Pen.Width, surface.Pen.Color});
    if (!chosen)
        return;
    const auto apply = [&chosen](TPen& pen) {
        pen.Width = chosen->Width;
        pen.Color = chosen->Color;
    };
    if (Drawing)
        apply(Drawing->Pen);
    if (SelectedObject) {
        TLook look = LookOf(*SelectedObject);
        apply(look.Pen);
        ChangeLook(look);
    } else {
        apply(surface.Pen);
        WritePenDefaults(surface.Pen.Width, surface.Pen.Color);
    }
}

// The label style starts from the document's, or from the settings file when no document is open.
// Unlike the pen, the chosen font goes to only one place: the object being drawn, else the
// selected object, else the surface pen's canvas and its saved default.
void TFrmMain::ActFontExecute() {
    Canvas& surface = PaintBox->SurfaceCanvas();
    const std::optional<TFontChoice> answer =
        Platform::AskChoice(TFontChoice{surface.Font, Document ? Document->Labels : ReadLabelStyle()});
    if (!answer)
        return;
    // Saved first: a settings file that cannot be written changes nothing.
    if (!Document || answer->Labels != Document->Labels) {
        WriteLabelStyle(answer->Labels);
        if (Document) {
            Document->Labels = answer->Labels;
            PaintBoxPaint();
        }
    }
    const TFont& chosen = answer->Font;
    if (Drawing) {
        Drawing->Font = chosen;
    } else if (SelectedObject) {
        TLook look = LookOf(*SelectedObject);
        look.Font = chosen;
        ChangeLook(look);
    } else {
        surface.Font = chosen;
        WriteFontDefaults(surface.Font);
    }
}

// Needs a selected object. A look equal to the current one does nothing. An object kept in the
// history gets a TStyleChange entry holding the old and the new look; any other object takes the
// pen and font directly.
void TFrmMain::ChangeLook(const TLook& look) {
    if (look == LookOf(*SelectedObject))
        return;
    if (InHistory(SelectedObject)) {
        Document->AddEntry(
            std::make_unique<TStyleChange>(Document.get(), SelectedObject, LookOf(*SelectedObject), look));
    } else {
        SelectedObject->Pen = look.Pen;
        SelectedObject->Font = look.Font;
    }
    PaintBoxPaint();
}

// Does nothing without a document. Once the dialog has been shown, the select tool is pressed
// again whether it was confirmed or cancelled.
void TFrmMain::ActRulerSetExecute() {
    if (!Document)
        return;
    const std::optional<TScaleChoice> chosen = Platform::AskChoice(
        TScaleChoice{Document->ScaleText, Document->ShowScaleBar, Document->Units, Document->Calibration});
    if (chosen) {
        Document->SetScale(chosen->Ratio);
        Document->ShowScaleBar = chosen->ShowScaleBar;
        Document->Units = chosen->Units;
        Document->Calibration = chosen->Calibration;
        // A hidden bar cannot be picked, so it does not stay picked either.
        if (!Document->ShowScaleBar && SelectedObject && SelectedObject == Document->ScaleBar()) {
            UnselectCurrent();
            SelectedObject = nullptr;
            SelectionChanged();
        }
        ScaleChanged();
    }
    PressSelectTool();
}

void TFrmMain::ActCalibrateExecute() {
    TLine* line = SelectedLine();
    if (!Document || !line)
        return;
    const std::optional<TLineCalibration> chosen = Platform::AskChoice(TLineCalibration{line->Length});
    if (chosen) {
        // The typed length is turned into centimetres by dividing it by the unit's units per
        // centimetre. CalibratedRatio pairs that with the line's length to give the ratio text.
        const QString ratio =
            CalibratedRatio(line->Length, chosen->Length / UnitsPerCentimetre(chosen->Units.Unit));
        // Saved first: a settings file that cannot be written leaves the document as it was.
        if (!chosen->Name.isEmpty())
            WriteCalibration({chosen->Name, ratio, chosen->Units});
        // The document changes only after the settings write. The name becomes the document's
        // Calibration whether or not it was stored.
        Document->SetScale(ratio);
        Document->Units = chosen->Units;
        Document->Calibration = chosen->Name;
        ScaleChanged();
    }
    PressSelectTool();
}

// Needs a document. Everything that shows the scale is refreshed first: the pointer readout, the
// selection's properties, the picture and the measurements. The ratio, unit and calibration are
// then written to the settings file.
void TFrmMain::ScaleChanged() {
    // The pointer's place in the old unit would read wrong until it moves.
    StatusPointer->clear();
    if (SelectedObject)
        ShowProperties(SelectedObject->GetInfo());
    PaintBoxPaint();
    RefreshMeasurements();
    WriteScaleRatio(Document->ScaleText);
    WriteDisplayUnit(Document->Units);
    WriteActiveCalibration(Document->Calibration);
}
