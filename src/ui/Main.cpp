/*
 * Runs the main window. It opens a picture into a vector document, routes the surface's mouse
 * events to the current tool, and keeps the selection, the property, list, measurement and colour
 * panels, the status bar and the title in step. Opening reads the picture before replacing
 * anything. Each new document gets an OnChange hook that drops drags and refreshes the selection
 * and lists. Background work can refuse any step that would change the document. PaintBoxPaint is
 * where recomposing and the status and title updates meet.
 */
#include "ui/Main.h"

#include "core/Calibration.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/ShapeDrag.h"
#include "objects/AutoOutline.h"
#include "objects/ClosedShape.h"
#include "objects/Lines.h"
#include "objects/Measurements.h"
#include "objects/ScaleBar.h"
#include "objects/TextBox.h"
#include "objects/TextChange.h"
#include "ui/BackgroundWork.h"
#include "ui/ColorHistogramPanel.h"
#include "ui/Cursors.h"
#include "ui/DrawingSurface.h"
#include "ui/MeasurementPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace {

// The lines of a text whose every line ends with a line break.
QStringList LinesOf(const QString& text) {
    // split leaves an empty last element after a final break; it is removed. "a\r\nb\r\n" gives
    // ["a","b"], and an empty text gives an empty list.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TOpenedPicture ReadOpenedPicture(const PictureLoader& loader, const QString& fileName) {
    TOpenedPicture opened;
    // Wraps the loader so each loaded picture goes straight to ShowInSrgb, and its result is kept
    // as the profile. A null loader is passed on as null instead of being wrapped.
    const PictureLoader inSrgb = [&loader, &opened](const QString& name, Picture& target) {
        loader(name, target);
        opened.Profile = ShowInSrgb(name, target);
    };
    opened.Base = LoadBasePicture(fileName, loader ? inSrgb : PictureLoader());
    opened.Identity = IdentifyPicture(fileName, opened.Base);
    return opened;
}

TFrmMain::TFrmMain(PictureLoader loader, QWidget* parent) : QMainWindow(parent), Loader(std::move(loader)) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Torvane"));
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    resize(862, 589);
    setAcceptDrops(true);
    setWindowState(Qt::WindowMaximized);

    CreateActions();
    CreatePanels();
    // TBackgroundWork is given StatusBar1, so it is created after the panels.
    Work = std::make_unique<TBackgroundWork>(StatusBar1);
    connect(Work.get(), &TBackgroundWork::Done, this, [this](bool succeeded) {
        // A failed save keeps the window, with the error, and the work.
        if (std::exchange(closeWhenDone_, false) && succeeded)
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    });
    CreateMenu();
    connect(PaintBox, &TDrawingSurface::MouseDown, this, &TFrmMain::PaintBoxMouseDown);
    connect(PaintBox, &TDrawingSurface::MouseMove, this, &TFrmMain::PaintBoxMouseMove);
    connect(PaintBox, &TDrawingSurface::MouseUp, this, &TFrmMain::PaintBoxMouseUp);
    connect(PaintBox, &TDrawingSurface::Paint, this, &TFrmMain::PaintBoxPaint);
    // With no document, the composer leaves the target as it is.
    PaintBox->SetComposer([this](const QRect& rect, Picture& target) {
        if (Document)
            Document->ComposeRect(rect, target);
    });
    ConnectCommands();
    // The first document opens last, once signals and the composer are connected.
    FormCreate();
}

TFrmMain::~TFrmMain() {
    // The work under way ends first; its result is dropped.
    Work.reset();
}

void TFrmMain::FormCreate() {
    try {
        OpenDocument(QString());
    } catch (...) {
        // Only a stored scale ratio that is not a ratio can fail here; it is
        // shown once the message loop runs, by the one error display.
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
    }
}

void TFrmMain::OpenDocument(const QString& fileName) {
    // The new picture is read before anything of the current work goes: a file
    // that fails to load leaves the window as it was.
    InstallOpened(fileName, ReadOpenedPicture(Loader, fileName));
}

void TFrmMain::WaitUntilIdle() { Work->Finish(); }

bool TFrmMain::RefusedWhileWorking() { return Work->Refuse(); }

void TFrmMain::InstallOpened(const QString& fileName, const TOpenedPicture& opened) {
    // The document is built before any field changes. If its constructor throws, FileName and the
    // other fields keep their old values.
    auto document = std::make_unique<TVectorGraph>(PaintBox, opened.Base);
    FileName = fileName;
    PictureProfile = opened.Profile;
    OpenedPicture = opened.Identity;
    AnnotationFileName.clear();
    overwriteAgreed_ = false;
    InstallDocument(std::move(document));
    try {
        // The new document is already installed here, so a read that throws leaves it in place,
        // and the handler below repaints it.
        Document->SetScale(ReadScaleRatio());
        Document->Units = ReadDisplayUnit();
        Document->Labels = ReadLabelStyle();
        Document->Calibration = ReadActiveCalibration();
    } catch (...) {
        // The surface must not go on showing the replaced picture.
        MarkSaved();
        PaintBoxPaint();
        throw;
    }
    ListBox1->clear();
    RefreshMeasurements();
    MarkSaved();
    PaintBoxPaint();
}

void TFrmMain::InstallDocument(std::unique_ptr<TVectorGraph> document) {
    // Everything that points into the old document is cleared before the move below destroys it,
    // so no selection, drawing or drag outlives it.
    SelectedObject = nullptr;
    ComparedObject = nullptr;
    ShowProperties(QString());
    Drawing.reset();
    Dragging.reset();
    Document = std::move(document);
    // The last picture's position means nothing on this one.
    StatusPointer->clear();
    // Each document gets its own scale bar, drawn on this surface.
    Document->SetScaleBar(std::make_unique<TScaleLine>(Document.get(), PaintBox));
    Document->OnChange = [this](TVectorGraph&) {
        // The object may have moved under the drag; the repaint after every
        // change takes its outline away.
        DropDrag();
        FollowSelection();
        RefreshEntryList();
        RefreshMeasurements();
    };
    // PrepareDrawing makes the tool object for the new Document, so it runs last.
    PrepareDrawing();
}

void TFrmMain::ShowTitle() {
    const QString program = QStringLiteral("Torvane");
    const QString changed = HasUnsavedChanges() ? QStringLiteral("*") : QString();
    // With no document or no file name, only the program name shows, still marked with '*' when
    // changes are unsaved.
    if (!Document || FileName.isEmpty())
        setWindowTitle(changed + program);
    else
        setWindowTitle(QStringLiteral("%1%2 - %3").arg(changed, QFileInfo(FileName).fileName(), program));
}

void TFrmMain::ShowPictureStatus() {
    if (!Document) {
        StatusSize->clear();
        StatusZoom->clear();
        StatusPointer->clear();
        StatusScale->clear();
        return;
    }
    const Picture& picture = Document->LatestPicture();
    StatusSize->setText(QStringLiteral("%1 × %2 像素").arg(picture.Width()).arg(picture.Height()));
    // Zoom is a factor; 1.5 shows as 150%.
    StatusZoom->setText(QStringLiteral("%1%").arg(qRound(Document->Zoom * 100)));
    StatusScale->setText(ScaleStatus(*Document));
    // When the profile has a problem, it follows the profile's name in brackets.
    StatusProfile->setText(PictureProfile.Problem.isEmpty()
                               ? PictureProfile.Name
                               : QStringLiteral("%1（%2）").arg(PictureProfile.Name, PictureProfile.Problem));
}

void TFrmMain::PrepareDrawing() {
    ReadStyleDefaults(PaintBox->SurfaceCanvas());
    if (!Document)
        return;
    // The magnifier has no tool object; this window handles its mouse events itself.
    if (CurrentTool == tcMagnifier)
        return;
    Drawing = CreateToolObject(CurrentTool, *Document, *PaintBox);
}

void TFrmMain::ShowProperties(const QString& text) {
    ValueListEditor->setRowCount(0);
    for (const QString& line : LinesOf(text)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const int row = ValueListEditor->rowCount();
        ValueListEditor->insertRow(row);
        // A line without '=' becomes a name with an empty value. Only the first '=' splits, so
        // "a=b=c" gives "a" and "b=c".
        ValueListEditor->setItem(row, 0, new QTableWidgetItem(equals < 0 ? line : line.left(equals)));
        ValueListEditor->setItem(row, 1, new QTableWidgetItem(equals < 0 ? QString() : line.mid(equals + 1)));
    }
}

void TFrmMain::RefreshEntryList() {
    ListBox1->clear();
    if (Document)
        ListBox1->addItems(LinesOf(Document->EntryListText()));
}

bool TFrmMain::InHistory(const TGraphics* entry) const {
    // Compares pointers with the history's owned entries. An object no longer in the history does
    // not count, even if it still exists.
    return Document && std::any_of(Document->History.begin(), Document->History.end(),
                                   [entry](const auto& item) { return item.get() == entry; });
}

void TFrmMain::FollowSelection() {
    if (!SelectedObject || !Document)
        return;
    // An undone or deleted object is forgotten unselected: it comes back
    // with redo or undo as any other, and is destroyed only after this.
    const bool shown =
        SelectedObject == Document->ScaleBar() || (!SelectedObject->Hidden && InHistory(SelectedObject));
    if (!shown) {
        SelectedObject->Selected = false;
        SelectedObject = nullptr;
    }
    // The compared shape is dropped once nothing is selected, or once it is itself hidden or gone
    // from the history.
    if (ComparedObject && (!SelectedObject || ComparedObject->Hidden || !InHistory(ComparedObject)))
        DropCompared();
    ShowProperties(SelectionInfo());
}

QString TFrmMain::SelectionInfo() const {
    if (!SelectedObject || !SelectedObject->Selected)
        return QString();
    QString text = SelectedObject->GetInfo();
    // A colour difference line is added only when both the compared and the selected object are
    // TFengBi and ColorDifferenceValue gives a value. It uses the same name=value line form that
    // ShowProperties splits.
    auto* first = dynamic_cast<const TFengBi*>(ComparedObject);
    auto* second = dynamic_cast<const TFengBi*>(SelectedObject);
    if (first && second)
        if (const std::optional<TMeasureValue> difference = ColorDifferenceValue(*first, *second))
            text += difference->Name + QLatin1Char('=') + ValueText(*difference, Document->Units) +
                    QStringLiteral("\r\n");
    return text;
}

void TFrmMain::DropCompared() {
    if (!ComparedObject)
        return;
    UnselectObject(*ComparedObject);
    ComparedObject = nullptr;
}

bool TFrmMain::AddToSelection(TMouseButton button, TShiftState shift, const QPoint& point) {
    // Only a left Ctrl-click while a TFengBi is selected, and still in the history, extends the
    // selection.
    if (button != mbLeft || !(shift & ssCtrl) || !dynamic_cast<TFengBi*>(SelectedObject) ||
        !SelectedObject->Selected || !InHistory(SelectedObject))
        return false;
    TGraphics* added = Document->FindEntryAt(point);
    if (!dynamic_cast<TFengBi*>(added) || added == SelectedObject)
        return false;
    // Of three shapes clicked in turn, the last two are compared.
    if (added != ComparedObject)
        DropCompared();
    // The old selection becomes the compared one. A then Ctrl-click B gives compared A, selected
    // B; Ctrl-click C next drops A and gives compared B, selected C. Ctrl-clicking A again instead
    // swaps the pair without dropping anything.
    ComparedObject = SelectedObject;
    SelectedObject = added;
    SelectObject(*added);
    ShowProperties(SelectionInfo());
    SelectionChanged();
    PaintBoxPaint();
    return true;
}

TLine* TFrmMain::SelectedLine() const {
    auto* line = dynamic_cast<TLine*>(SelectedObject);
    // Only a selected line of positive length that is still in the history counts, and only that
    // enables calibration.
    return line && line->Selected && line->Length > 0 && InHistory(line) ? line : nullptr;
}

void TFrmMain::SelectionChanged() {
    ActCalibrate->setEnabled(SelectedLine() != nullptr);
    auto* shape = dynamic_cast<const TFengBi*>(SelectedObject);
    // Colors() is called only while the panel is visible; a hidden panel is given none.
    ColorPanel->ShowColors(shape && shape->Selected && ColorPanel->isVisible() ? shape->Colors() : nullptr);
    MeasurementPanel->Highlight(SelectedObject && SelectedObject->Selected ? SelectedObject : nullptr);
}

void TFrmMain::RefreshMeasurements() {
    // Without a document, the panel gets an empty list and a default unit.
    MeasurementPanel->ShowMeasurements(Document ? MeasurementsOf(*Document) : std::vector<TMeasurement>{},
                                       Document ? Document->Units : TDisplayUnit());
    SelectionChanged();
}

void TFrmMain::SelectEntry(TGraphics* entry) {
    // Selecting from a list switches to the select tool first.
    if (CurrentTool != tcSelect)
        PressSelectTool();
    if (SelectedObject)
        UnselectCurrent();
    SelectedObject = entry;
    SelectObject(*entry);
    ShowProperties(SelectionInfo());
    SelectionChanged();
    PaintBoxPaint();
}

void TFrmMain::PressSelectTool() {
    SB_Select->setDown(true);
    // click() runs the same handling as a user's click on the select button.
    SB_Select->click();
}

void TFrmMain::PaintBoxPaint() {
    // Composing afresh erases any magnifier square, so its place is forgotten.
    MagnifierSquare = QRect();
    if (Document)
        PaintBox->ShowComposition(Document->ZoomedSize());
    ShowPictureStatus();
    // Every change the user sees passes here, so the title follows it.
    ShowTitle();
}

void TFrmMain::ZoomAbout(QPoint surfacePoint, bool in) {
    if (!Document)
        return;
    const double before = Document->Zoom;
    // The point's place in the viewport is taken before zooming, because the zoom changes the
    // surface's size.
    const QPoint onScreen = PaintBox->mapTo(ScrollBox1->viewport(), surfacePoint);
    if (in)
        ActZoomInExecute();
    else
        ActZoomOutExecute();
    if (!Document || Document->Zoom == before)
        return;
    const double ratio = Document->Zoom / before;
    // Scrolls so the same picture point stays under the pointer. Going from zoom 1 to 2, surface x
    // 300 seen at viewport x 100 becomes 600, and scroll value 500 puts it back at 100.
    ScrollBox1->horizontalScrollBar()->setValue(qRound(surfacePoint.x() * ratio) - onScreen.x());
    ScrollBox1->verticalScrollBar()->setValue(qRound(surfacePoint.y() * ratio) - onScreen.y());
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // While an outline is being found the wheel sets its tolerance.
        auto* outline = dynamic_cast<TAutoOutline*>(Drawing.get());
        if (outline && outline->State == dsInProgress) {
            const int delta = wheel->angleDelta().y();
            // A fine-stepping wheel still turns a step per event.
            const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0) - (delta < 0);
            outline->TurnWheel(PaintBox->SurfaceCanvas(), notches);
            return true;
        }
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int steps = wheel->angleDelta().y();
            if (steps != 0) {
                const QPoint inViewport = wheel->position().toPoint();
                ZoomAbout(PaintBox->mapFrom(ScrollBox1->viewport(), inViewport), steps > 0);
            }
            // Ctrl+wheel is consumed even with no vertical delta, so the scroll area never scrolls
            // for it.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::UnselectCurrent() {
    // SelectedObject must be non-null here. SelectedObject itself is left for the caller to reset
    // or replace.
    UnselectObject(*SelectedObject);
    DropCompared();
    ShowProperties(QString());
}

void TFrmMain::ActSelectExecute(QAction* action) {
    if (RefusedWhileWorking()) {
        // The group has checked the new tool already: the old one stays.
        for (QAction* tool : ToolGroup->actions())
            if (tool->data().toInt() == CurrentTool)
                tool->setChecked(true);
        return;
    }
    // Tool codes are stored in the actions' data.
    CurrentTool = static_cast<TToolCode>(action->data().toInt());
    // This is the surface's own cursor: an arrow for select, a cross for the drawing tools.
    PaintBox->setCursor(CursorShapeOf(CurrentTool == tcSelect ? crDefault : crCross));
    if (!Document)
        return;
    // A half-drawn object is dropped or set aside, and a drag forgotten:
    // their rubber bands and hints go.
    const bool halfDrawn = (Drawing && Drawing->State == dsInProgress) || Dragging;
    if (halfDrawn)
        Document->MeasureHint->ReleaseHandle();
    DropDrag();
    // Any other tool drops the selection and repaints. The select tool repaints only when
    // something half-drawn was thrown away.
    if (CurrentTool != tcSelect) {
        if (SelectedObject)
            UnselectCurrent();
        PaintBoxPaint();
    } else if (halfDrawn) {
        PaintBoxPaint();
    }
    SelectionChanged();
    // A fresh tool object replaces any half-drawn one.
    PrepareDrawing();
}

void TFrmMain::CompletionCheck() {
    // Only a finished tool object goes to the document, and a new one is then made for the next
    // drawing.
    if (!Drawing || Drawing->State != dsFinished)
        return;
    Document->AddEntry(std::move(Drawing));
    PaintBoxPaint();
    PrepareDrawing();
}

bool TFrmMain::GrabHandle(TMouseButton button, TShiftState shift, const QPoint& point) {
    // Grabs only on a single left press on a selected object that is still in the history, and
    // begins a drag only when HandleAt finds a handle.
    if (button != mbLeft || (shift & ssDouble) || !SelectedObject || !SelectedObject->Selected ||
        !InHistory(SelectedObject))
        return false;
    const std::optional<THandle> handle = HandleAt(*SelectedObject, point);
    if (handle)
        Dragging = TShapeDrag::Begin(*SelectedObject, point, handle);
    return Dragging != nullptr;
}

void TFrmMain::PressSelected(TMouseButton button, TShiftState shift, const QPoint& point) {
    if (button != mbLeft)
        return;
    auto* box = dynamic_cast<TText*>(SelectedObject);
    // A double click on a TText opens its text editor instead of starting a drag.
    if (box && (shift & ssDouble)) {
        if (EditText(*Document, *box))
            PaintBoxPaint();
        return;
    }
    // A press on an end or a corner pulls that point, also on the press that selects.
    if (!(shift & ssDouble))
        Dragging = TShapeDrag::Begin(*SelectedObject, point, HandleAt(*SelectedObject, point));
}

void TFrmMain::DropDrag() {
    if (!Dragging)
        return;
    Dragging.reset();
    if (Document)
        Document->MeasureHint->ReleaseHandle();
}

void TFrmMain::ShowMagnifier(int x, int y) {
    // The square of the last step goes first: only its place is composed again.
    if (!MagnifierSquare.isNull())
        PaintBox->Recompose(MagnifierSquare);
    Picture magnified;
    Document->RenderMagnifier(x, y, magnified);
    // The magnified picture's origin and size give the square to recompose on the next step or at
    // the next repaint.
    MagnifierSquare = QRect(magnified.Origin(), magnified.Image().size());
    // It is drawn on the surface canvas, so Invalidate shows it without composing the document.
    PaintBox->SurfaceCanvas().Draw(MagnifierSquare.left(), MagnifierSquare.top(), magnified.Image());
    PaintBox->Invalidate();
}

void TFrmMain::PaintBoxMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Document)
        return;
    // The magnifier only looks; every other tool may change the document.
    if (CurrentTool != tcMagnifier && RefusedWhileWorking())
        return;
    QPoint point(x, y);
    if (CurrentTool == tcSelect) {
        // A handle grab or a Ctrl-click comparison takes the press before ordinary selection does.
        if (GrabHandle(button, shift, point) || AddToSelection(button, shift, point))
            return;
        // A right press on either shape of a compared pair opens its menu
        // (with "比较颜色") and keeps the pair.
        if (button == mbRight && ComparedObject) {
            TGraphics* pressed = Document->FindEntryAt(point);
            if (pressed && (pressed == ComparedObject || pressed == SelectedObject)) {
                pressed->MouseDown(PaintBox->SurfaceCanvas(), button, shift, point);
                return;
            }
        }
        // Records whether anything was unselected or selected, so a press on empty space with
        // nothing selected does not repaint.
        bool changed = false;
        if (SelectedObject) {
            UnselectCurrent();
            changed = true;
        }
        SelectedObject = Document->FindEntryAt(point);
        if (SelectedObject) {
            SelectObject(*SelectedObject);
            ShowProperties(SelectionInfo());
            SelectedObject->MouseDown(PaintBox->SurfaceCanvas(), button, shift, point);
            changed = true;
        }
        if (changed) {
            SelectionChanged();
            PaintBoxPaint();
        }
        // Runs after the repaint, so a left press on the object it just selected can start a drag
        // at once.
        if (SelectedObject)
            PressSelected(button, shift, point);
    } else if (CurrentTool == tcMagnifier) {
        MagnifierActive = true;
        SetScreenCursor(crCross);
        ShowMagnifier(x, y);
    } else if (Drawing) {
        Drawing->MouseDown(PaintBox->SurfaceCanvas(), button, shift, point);
        CompletionCheck();
    }
}

void TFrmMain::PaintBoxMouseMove(TShiftState shift, int x, int y) {
    if (!Document)
        return;
    // Pointer position in picture pixels, truncated: at zoom 2, surface x 301 gives 150.
    const int pictureX = int(x / Document->Zoom);
    const int pictureY = int(y / Document->Zoom);
    const int decimals = Document->Units.Decimals;
    StatusPointer->setText(QStringLiteral("%1, %2 像素 · %3, %4 %5")
                               .arg(pictureX)
                               .arg(pictureY)
                               .arg(FormatDecimals(Document->LengthInUnit(pictureX), decimals),
                                    FormatDecimals(Document->LengthInUnit(pictureY), decimals),
                                    UnitName(Document->Units.Unit)));
    // The status text is set before the busy check, so the position follows the pointer even while
    // work runs.
    QPoint point(x, y);
    // A drawing or drag under way waits: its next step could change the document.
    if (CurrentTool != tcMagnifier && Work->Busy())
        return;
    if (CurrentTool == tcSelect && Dragging) {
        Dragging->Follow(PaintBox->SurfaceCanvas(), point);
        ShowProperties(Dragging->Info());
    } else if (CurrentTool == tcSelect) {
        // With no drag under way, the select tool only shows a hand cursor over an entry.
        SetScreenCursor(Document->FindEntryAt(point) ? crHandPoint : crDefault);
    } else if (CurrentTool == tcMagnifier) {
        if (MagnifierActive)
            ShowMagnifier(x, y);
    } else if (Drawing) {
        Drawing->MouseMove(PaintBox->SurfaceCanvas(), shift, point);
        CompletionCheck();
    }
}

void TFrmMain::PaintBoxMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Document || (CurrentTool != tcMagnifier && RefusedWhileWorking()))
        return;
    QPoint point(x, y);
    if (CurrentTool == tcMagnifier) {
        MagnifierActive = false;
        SetScreenCursor(crDefault);
        PaintBoxPaint();
    } else if (Dragging) {
        // The drag is moved out first, so Dragging is empty even when Finish gives no change.
        const std::unique_ptr<TShapeDrag> drag = std::move(Dragging);
        std::unique_ptr<TReshape> step = drag->Finish(PaintBox->SurfaceCanvas(), point);
        if (step) {
            // A finished drag is added to the document only when Finish returns a step.
            Document->AddEntry(std::move(step));
            PaintBoxPaint();
        }
    } else if (Drawing) {
        Drawing->MouseUp(PaintBox->SurfaceCanvas(), button, shift, point);
        CompletionCheck();
    }
}
