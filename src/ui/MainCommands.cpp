// The main window's commands: history, zoom, saving, exit and pseudo colour;
// the pen, font and scale commands are in StyleCommands.cpp.
#include "ui/Main.h"

#include "core/ChoiceDialogs.h"
#include "core/Errors.h"
#include "core/SaveOpened.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"
#include "ui/DrawingSurface.h"
#include "ui/PictureDialogs.h"
#include "ui/Pseudo.h"

#include <QAction>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollArea>
#include <QTableWidget>

void TFrmMain::ConnectCommands() {
    connect(ActUndo, &QAction::triggered, this, &TFrmMain::ActUndoExecute);
    connect(ActRedo, &QAction::triggered, this, &TFrmMain::ActRedoExecute);
    connect(ActDel, &QAction::triggered, this, &TFrmMain::ActDelExecute);
    connect(ActZoomIn, &QAction::triggered, this, &TFrmMain::ActZoomInExecute);
    connect(ActZoomOut, &QAction::triggered, this, &TFrmMain::ActZoomOutExecute);
    connect(ActZoomFact, &QAction::triggered, this, &TFrmMain::ActZoomFactExecute);
    connect(ActZoomFit, &QAction::triggered, this, &TFrmMain::ActZoomFitExecute);
    connect(ActOpen, &QAction::triggered, this, &TFrmMain::ActOpenExecute);
    connect(ActSave, &QAction::triggered, this, &TFrmMain::ActSaveExecute);
    connect(ActSaveAs, &QAction::triggered, this, &TFrmMain::ActSaveAsExecute);
    connect(ActClose, &QAction::triggered, this, &TFrmMain::ActCloseExecute);
    connect(ActPseudo, &QAction::triggered, this, &TFrmMain::ActPseudoExecute);
    connect(ActRotate90, &QAction::triggered, this, &TFrmMain::ActRotate90Execute);
    connect(ActRotate270, &QAction::triggered, this, &TFrmMain::ActRotate270Execute);
    connect(ActFlipH, &QAction::triggered, this, &TFrmMain::ActFlipHExecute);
    connect(ActFlipV, &QAction::triggered, this, &TFrmMain::ActFlipVExecute);
    connect(ActAcute, &QAction::triggered, this, &TFrmMain::ActAcuteExecute);
    connect(ActNoAcute, &QAction::triggered, this, &TFrmMain::ActNoAcuteExecute);
    connect(ActInvertRect, &QAction::triggered, this, &TFrmMain::ActInvertRectExecute);
    connect(ActPen, &QAction::triggered, this, &TFrmMain::ActPenExecute);
    connect(ActFont, &QAction::triggered, this, &TFrmMain::ActFontExecute);
    connect(ActRulerSet, &QAction::triggered, this, &TFrmMain::ActRulerSetExecute);
    connect(ActCancelDrawing, &QAction::triggered, this, &TFrmMain::ActCancelDrawingExecute);
    connect(ActCalibrate, &QAction::triggered, this, &TFrmMain::ActCalibrateExecute);
    connect(ActExportMeasurements, &QAction::triggered, this, &TFrmMain::ActExportMeasurementsExecute);
    connect(ActSaveAnnotations, &QAction::triggered, this, &TFrmMain::ActSaveAnnotationsExecute);
    connect(ActOpenAnnotations, &QAction::triggered, this, &TFrmMain::ActOpenAnnotationsExecute);
}

template <typename Operation>
void TFrmMain::ApplyPictureOperation() {
    if (!Document)
        return;
    Document->AddEntry(std::make_unique<Operation>(Document.get(), PaintBox));
    PaintBoxPaint();
}

void TFrmMain::ActRotate90Execute() { ApplyPictureOperation<TRotate>(); }
void TFrmMain::ActRotate270Execute() { ApplyPictureOperation<TRotate270>(); }
void TFrmMain::ActFlipHExecute() { ApplyPictureOperation<TImageFlipH>(); }
void TFrmMain::ActFlipVExecute() { ApplyPictureOperation<TImageFlipV>(); }
void TFrmMain::ActAcuteExecute() { ApplyPictureOperation<TAcute>(); }
void TFrmMain::ActNoAcuteExecute() { ApplyPictureOperation<TNoAcute>(); }
void TFrmMain::ActInvertRectExecute() { ApplyPictureOperation<TInvertRect>(); }

void TFrmMain::ActUndoExecute() {
    if (!Document)
        return;
    Document->Undo();
    PaintBoxPaint();
}

void TFrmMain::ActRedoExecute() {
    if (!Document)
        return;
    Document->Redo();
    PaintBoxPaint();
}

void TFrmMain::ActDelExecute() {
    if (!Document)
        return;
    Document->DeleteSelected();
    // The scale bar is no entry to delete; it stays, unselected.
    if (SelectedObject)
        UnselectCurrent();
    SelectedObject = nullptr;
    SelectionChanged();
    PaintBoxPaint();
}

void TFrmMain::Zoom(double factor) {
    if (!Document)
        return;
    Document->SetZoom(factor);
    PressSelectTool();
    PaintBoxPaint();
}

void TFrmMain::ActZoomInExecute() {
    if (Document)
        Zoom(Document->Zoom + 1.0);
}

void TFrmMain::ActZoomOutExecute() {
    if (Document)
        Zoom(Document->Zoom - 0.1);
}

void TFrmMain::ActZoomFactExecute() { Zoom(1.0); }

void TFrmMain::ActZoomFitExecute() {
    if (Document)
        Zoom(FitZoom(Document->LatestPicture().Image().size(), ScrollBox1->maximumViewportSize()));
}

void TFrmMain::ActOpenExecute() {
    const QString chosen = PromptOpenPicture(this);
    if (!chosen.isEmpty())
        OpenPictureFile(chosen);
}

void TFrmMain::OpenPictureFile(const QString& fileName) {
    // The loader takes a missing file for a blank picture; a file the user
    // named must not vanish silently.
    if (!QFileInfo::exists(fileName))
        throw EInOutError(QStringLiteral("无法打开图片文件 %1：文件不存在").arg(fileName));
    if (MaySetWorkAside())
        OpenDocument(fileName);
}

namespace {

// The local file of a drop that carries exactly one, else empty.
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

} // namespace

void TFrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* event) {
    const QString fileName = DroppedFile(event->mimeData());
    if (fileName.isEmpty())
        return;
    event->acceptProposedAction();
    OpenPictureFile(fileName);
}

void TFrmMain::ActSaveAsExecute() {
    if (!Document)
        return;
    const TSaveChoice chosen = PromptSavePicture(this, AskReplace, SaveSizeNote(Document->ZoomedSize(), Document->Zoom));
    if (chosen.FileName.isEmpty())
        return;
    SaveAsKind(*Document, chosen.FileName, chosen.Kind, Document->Zoom);
}

void TFrmMain::ActSaveExecute() {
    // With no picture opened there is nothing to save over.
    if (!Document || FileName.isEmpty())
        return;
    // The original goes for good: asked once for each opened picture.
    if (!overwriteAgreed_) {
        const std::optional<TOverwriteOriginal> answer =
            Platform::AskChoice(TOverwriteOriginal{QFileInfo(FileName).fileName()});
        if (!answer)
            return;
        if (answer->SaveAs) {
            ActSaveAsExecute();
            return;
        }
        overwriteAgreed_ = true;
    }
    SaveOverOpenedFile(*Document, FileName);
    // The annotations now belong to the file as written; they are not saved by this.
    OpenedPicture = IdentifyPicture(FileName, Document->LatestPicture());
    ShowTitle();
}

void TFrmMain::ActCloseExecute() { close(); }

void TFrmMain::ActCancelDrawingExecute() {
    if (Document && Dragging) {
        // The object never moved: recomposing takes its outline away.
        DropDrag();
        PaintBoxPaint();
        return;
    }
    if (!Document || !Drawing || Drawing->State != dsInProgress)
        return;
    // Recomposing the surface erases the rubber band; a fresh object of the
    // same tool waits for the next press.
    Document->MeasureHint->ReleaseHandle();
    Drawing.reset();
    PaintBoxPaint();
    PrepareDrawing();
}

void TFrmMain::ActPseudoExecute() {
    if (!Document)
        return;
    const Picture composite = Document->Compose();
    TFrmPseudo dialog(this, &composite);
    dialog.exec();
    if (dialog.Tag() != TFrmPseudo::Confirmed)
        return;
    const TTintOffsets offsets = dialog.Offsets();
    Document->TintRed = offsets.Red;
    Document->TintGreen = offsets.Green;
    Document->TintBlue = offsets.Blue;
    PaintBoxPaint();
}
