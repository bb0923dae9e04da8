// The main window's pen, font and scale commands.
#include "ui/Main.h"

#include "core/Canvas.h"
#include "core/Calibration.h"
#include "core/ChoiceDialogs.h"
#include "core/Screen.h"
#include "core/Settings.h"
#include "objects/Lines.h"
#include "ui/DrawingSurface.h"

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

void TFrmMain::ActFontExecute() {
    Canvas& surface = PaintBox->SurfaceCanvas();
    const std::optional<TFont> chosen = Platform::AskChoice(surface.Font);
    if (!chosen)
        return;
    if (Drawing) {
        Drawing->Font = *chosen;
    } else if (SelectedObject) {
        TLook look = LookOf(*SelectedObject);
        look.Font = *chosen;
        ChangeLook(look);
    } else {
        surface.Font = *chosen;
        WriteFontDefaults(surface.Font);
    }
}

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

void TFrmMain::ActRulerSetExecute() {
    if (!Document)
        return;
    const std::optional<TScaleChoice> chosen =
        Platform::AskChoice(TScaleChoice{Document->ScaleText, Document->ShowScaleBar});
    if (chosen) {
        Document->SetScale(chosen->Ratio);
        Document->ShowScaleBar = chosen->ShowScaleBar;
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
    const std::optional<TLineCalibration> chosen = Platform::AskChoice(TLineCalibration{line->Length, 0});
    if (chosen) {
        Document->SetScale(CalibratedRatio(line->Length, chosen->Centimetres, Screen::PixelsPerInch()));
        ScaleChanged();
    }
    PressSelectTool();
}

void TFrmMain::ScaleChanged() {
    if (SelectedObject)
        ShowProperties(SelectedObject->GetInfo());
    PaintBoxPaint();
    RefreshMeasurements();
    WriteScaleRatio(Document->ScaleText);
}
