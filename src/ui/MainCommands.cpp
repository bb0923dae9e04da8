// The main window's commands: history, zoom, saving, exit and pseudo colour;
// the pen, font and scale commands are in StyleCommands.cpp.
#include "ui/Main.h"

#include "core/ChoiceDialogs.h"
#include "core/ComposedSave.h"
#include "core/Errors.h"
#include "core/SaveOpened.h"
#include "core/Transact.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"
#include "ui/BackgroundWork.h"
#include "ui/DrawingSurface.h"
#include "ui/PictureDialogs.h"
#include "ui/Pseudo.h"

#include <QAction>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollArea>
#include <QTableWidget>

void TFrmMain::ConnectEdit(QAction* action, void (TFrmMain::*execute)()) {
    connect(action, &QAction::triggered, this, [this, execute] {
        if (!RefusedWhileWorking())
            (this->*execute)();
    });
}

void TFrmMain::ConnectCommands() {
    // Viewing goes on while work runs; everything that changes the document,
    // opens or saves waits for it.
    connect(ActZoomIn, &QAction::triggered, this, &TFrmMain::ActZoomInExecute);
    connect(ActZoomOut, &QAction::triggered, this, &TFrmMain::ActZoomOutExecute);
    connect(ActZoomFact, &QAction::triggered, this, &TFrmMain::ActZoomFactExecute);
    connect(ActZoomFit, &QAction::triggered, this, &TFrmMain::ActZoomFitExecute);
    connect(ActClose, &QAction::triggered, this, &TFrmMain::ActCloseExecute);
    connect(ActExportMeasurements, &QAction::triggered, this, &TFrmMain::ActExportMeasurementsExecute);
    // Escape prepares the tool's next object from the surface's pen and font,
    // which a history being rebuilt off the window's thread reads.
    ConnectEdit(ActCancelDrawing, &TFrmMain::ActCancelDrawingExecute);
    ConnectEdit(ActUndo, &TFrmMain::ActUndoExecute);
    ConnectEdit(ActRedo, &TFrmMain::ActRedoExecute);
    ConnectEdit(ActDel, &TFrmMain::ActDelExecute);
    ConnectEdit(ActOpen, &TFrmMain::ActOpenExecute);
    ConnectEdit(ActSave, &TFrmMain::ActSaveExecute);
    ConnectEdit(ActSaveAs, &TFrmMain::ActSaveAsExecute);
    ConnectEdit(ActPseudo, &TFrmMain::ActPseudoExecute);
    ConnectEdit(ActRotate90, &TFrmMain::ActRotate90Execute);
    ConnectEdit(ActRotate270, &TFrmMain::ActRotate270Execute);
    ConnectEdit(ActFlipH, &TFrmMain::ActFlipHExecute);
    ConnectEdit(ActFlipV, &TFrmMain::ActFlipVExecute);
    ConnectEdit(ActAcute, &TFrmMain::ActAcuteExecute);
    ConnectEdit(ActNoAcute, &TFrmMain::ActNoAcuteExecute);
    ConnectEdit(ActInvertRect, &TFrmMain::ActInvertRectExecute);
    ConnectEdit(ActPen, &TFrmMain::ActPenExecute);
    ConnectEdit(ActFont, &TFrmMain::ActFontExecute);
    ConnectEdit(ActRulerSet, &TFrmMain::ActRulerSetExecute);
    ConnectEdit(ActCalibrate, &TFrmMain::ActCalibrateExecute);
    ConnectEdit(ActSaveAnnotations, &TFrmMain::ActSaveAnnotationsExecute);
    ConnectEdit(ActOpenAnnotations, &TFrmMain::ActOpenAnnotationsExecute);
}

template <typename Operation>
void TFrmMain::ApplyPictureOperation() {
    if (!Document)
        return;
    // The worker computes the result from its own handle on the latest
    // picture; the document takes the finished operation in one step. Nothing
    // may change the document meanwhile, so the picture is still the latest.
    auto operation = std::make_shared<std::unique_ptr<TTransact>>(
        std::make_unique<Operation>(Document.get(), PaintBox));
    const Picture latest = Document->LatestPicture();
    Work->Start(
        QStringLiteral("正在%1").arg((*operation)->GetCaption()),
        [operation, latest] { (*operation)->ComputeResult(latest); },
        [this, operation] {
            Document->AddEntry(std::move(*operation));
            PaintBoxPaint();
        });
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
    // Zooming goes on during work; the tool it switches to waits for it.
    if (!Work->Busy())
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
    if (RefusedWhileWorking() || !MaySetWorkAside())
        return;
    // Read off the window's thread: the current document stays until the
    // new picture is in, and stays for good when it fails to load.
    Work->Start<TOpenedPicture>(
        QStringLiteral("正在打开图片"), [loader = Loader, fileName] { return ReadOpenedPicture(loader, fileName); },
        [this, fileName](TOpenedPicture& opened) { InstallOpened(fileName, opened); });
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
    // The composite is made here, where the document lives, a band between
    // turns of the event loop, while the file is written off the window's
    // thread from the bands already made.
    auto save = std::make_shared<TComposedSave>(*Document, Document->Zoom, chosen.FileName, FormatOfKind(chosen.Kind));
    Work->Start(
        QStringLiteral("正在保存图片"), [save] { return save->ComposeNextBand(); }, [save] { save->Write(); }, [] {},
        [save] { save->Stop(); });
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
    auto save = std::make_shared<TComposedSave>(*Document, 1.0, FileName, FormatOverOpenedFile(FileName));
    auto written = std::make_shared<TPictureIdentity>();
    Work->Start(
        QStringLiteral("正在保存图片"), [save] { return save->ComposeNextBand(); },
        [save, written, fileName = FileName] {
            save->Write();
            *written = IdentifyPicture(fileName, save->Result());
        },
        [this, written] {
            // The annotations now belong to the file as written; they are not saved by this.
            OpenedPicture = *written;
            ShowTitle();
        },
        [save] { save->Stop(); });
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
