#pragma once

#include "core/Document.h"
#include "core/Graphics.h"
#include "core/StyleChange.h"
#include "imaging/ColorProfile.h"
#include "objects/AnnotationFile.h"
#include "ui/ToolFactory.h"

#include <QJsonObject>
#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QActionGroup;
class QListWidget;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QTableWidget;
class QToolButton;
class TBackgroundWork;
class TColorHistogramPanel;
class TDrawingSurface;
class TLine;
class TMeasurementPanel;
class TShapeDrag;

// A picture file read for opening, before it replaces the document.
struct TOpenedPicture {
    Picture Base;
    TPictureProfile Profile;
    TPictureIdentity Identity;
};

// Reads the file as the document will hold it, in sRGB, and identifies it.
// Nothing of a window is touched, so it may run off the window's thread.
TOpenedPicture ReadOpenedPicture(const PictureLoader& loader, const QString& fileName);

// The main window: the one current document on a drawing surface, the tool
// palette, the menu and the action list, the property grid of the selected
// object, and the routing of the surface's pointer events.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The loader reads picture files for every document this window opens.
    explicit TFrmMain(PictureLoader loader = {}, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Replaces the document by a new one for the file (an empty name gives a
    // blank picture), read on this thread. A file that cannot be loaded
    // leaves the current document in place; the error goes to the caller.
    void OpenDocument(const QString& fileName);
    // The open command's path, shared by the command line and a dropped file:
    // a file that is not there is an error naming it. Unsaved changes are
    // asked about first; the file is then read off the window's thread.
    void OpenPictureFile(const QString& fileName);
    // Waits for the work under way (opening, a picture operation, saving)
    // and takes up its result; its error goes to the caller.
    void WaitUntilIdle();
    // Takes up the work kept in an annotation file on the open picture: the
    // history is rebuilt and replaces the current one. A file for a picture
    // of another size is refused; one for another picture of the same size is
    // applied only when the user agrees. Unsaved changes are asked about
    // first; any failure after that changes nothing. The file is read and
    // its history rebuilt off the window's thread.
    void OpenAnnotationFile(const QString& fileName);
    // Whether anything the annotation file keeps has changed since it was
    // last saved with 保存标注 or opened: told by the history's clean point
    // and the few settings beside it, never by writing the document out.
    bool HasUnsavedChanges() const;
    // Before the work is set aside: with unsaved changes, asks "是否保存标注？"
    // and saves the annotations on 是. True to go on; false on 取消, a
    // cancelled save dialog or a failed save.
    bool MaySetWorkAside();
    // Reads the stored pen and font onto the surface and prepares the object
    // of the current tool.
    void PrepareDrawing();
    // Fills the property grid from name=value lines; an empty text empties it.
    void ShowProperties(const QString& text);
    void RefreshEntryList();
    // Refills the measurement table from the history in the current ratio.
    void RefreshMeasurements();
    // Selects the entry as a click on it with the selection tool does.
    void SelectEntry(TGraphics* entry);
    // Sets SB_Select down and clicks it, as a user would.
    void PressSelectTool();
    // Shows the document's composite picture on the surface at its size.
    void PaintBoxPaint();
    // Zooms by the command's step in (wheel turned away) or out, keeping the
    // picture point under the surface point where it is on the screen.
    void ZoomAbout(QPoint surfacePoint, bool in);

    TToolCode CurrentTool = tcSelect;
    bool MagnifierActive = false;
    // Where the magnifier's square was last drawn on the surface; null when none is shown.
    QRect MagnifierSquare;
    QString FileName;
    // The opened picture as the annotation file records it.
    TPictureIdentity OpenedPicture;
    // Where the annotations were last saved or opened from; empty before.
    QString AnnotationFileName;
    PictureLoader Loader;
    std::unique_ptr<TVectorGraph> Document;
    // Not owned; never outlives its object.
    TGraphics* SelectedObject = nullptr;
    // A closed shape added to the selection with Ctrl+click, whose colour the
    // grid compares with the selected one's; not owned.
    TGraphics* ComparedObject = nullptr;
    // The colour space the opened picture is shown in.
    TPictureProfile PictureProfile;
    std::unique_ptr<TGraphics> Drawing;
    // A finished object being moved or reshaped with the selection tool.
    std::unique_ptr<TShapeDrag> Dragging;

    QMenuBar* MainMenu1 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel6 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QTableWidget* ValueListEditor = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TDrawingSurface* PaintBox = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The status bar's fields: picture size, zoom, pointer in picture pixels.
    QLabel* StatusSize = nullptr;
    QLabel* StatusZoom = nullptr;
    QLabel* StatusPointer = nullptr;
    QLabel* StatusScale = nullptr;
    QLabel* StatusProfile = nullptr;
    QToolButton* SB_Select = nullptr;
    // Hidden until shown from the 对象 menu.
    TMeasurementPanel* MeasurementPanel = nullptr;
    // Hidden until shown from the 对象 menu; follows the selected closed shape.
    TColorHistogramPanel* ColorPanel = nullptr;
    // Opening, the picture operations and saving run here, one at a time;
    // while they do, what would change the document is refused.
    std::unique_ptr<TBackgroundWork> Work;

    // ActionList1. Tool actions carry their tool code as data (the Tag).
    QActionGroup* ToolGroup = nullptr;
    QAction* ActDel = nullptr;
    QAction* ActSelect = nullptr;
    QAction* ActLine = nullptr;
    QAction* ActCurve = nullptr;
    QAction* ActText = nullptr;
    QAction* ActArrow = nullptr;
    QAction* ActPolygon = nullptr;
    QAction* ActRect = nullptr;
    QAction* ActAngle = nullptr;
    QAction* ActEllipse = nullptr;
    QAction* ActRoundRect = nullptr;
    QAction* ActOutline = nullptr;
    QAction* ActRulerSet = nullptr;
    QAction* ActFont = nullptr;
    QAction* ActPen = nullptr;
    QAction* ActZoomIn = nullptr;
    QAction* ActZoomOut = nullptr;
    QAction* ActZoomFact = nullptr;
    QAction* ActZoomFit = nullptr;
    QAction* ActMagnifier = nullptr;
    QAction* ActRotate270 = nullptr;
    QAction* ActRotate90 = nullptr;
    QAction* ActFlipV = nullptr;
    QAction* ActFlipH = nullptr;
    QAction* ActAcute = nullptr;
    QAction* ActInvertRect = nullptr;
    QAction* ActUndo = nullptr;
    QAction* ActRedo = nullptr;
    QAction* ActSaveAs = nullptr;
    QAction* ActSave = nullptr;
    QAction* ActOpen = nullptr;
    QAction* ActClose = nullptr;
    QAction* ActNoAcute = nullptr;
    QAction* ActPseudo = nullptr;
    QAction* ActTextLine = nullptr;
    // Escape: abandons the object being drawn.
    QAction* ActCancelDrawing = nullptr;
    QAction* ActCalibrate = nullptr;
    QAction* ActExportMeasurements = nullptr;
    QAction* ActSaveAnnotations = nullptr;
    QAction* ActOpenAnnotations = nullptr;

public slots:
    // The tool switch shared by the tool actions.
    void ActSelectExecute(QAction* action);
    void PaintBoxMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void PaintBoxMouseMove(TShiftState shift, int x, int y);
    void PaintBoxMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void ActUndoExecute();
    void ActRedoExecute();
    void ActDelExecute();
    void ActZoomInExecute();
    void ActZoomOutExecute();
    void ActZoomFactExecute();
    // The whole picture in the view, as far as the zoom's floor allows.
    void ActZoomFitExecute();
    void ActOpenExecute();
    void ActSaveExecute();
    void ActSaveAsExecute();
    void ActCloseExecute();
    void ActPseudoExecute();
    void ActRotate90Execute();
    void ActRotate270Execute();
    void ActFlipHExecute();
    void ActFlipVExecute();
    void ActAcuteExecute();
    void ActNoAcuteExecute();
    void ActInvertRectExecute();
    void ActPenExecute();
    void ActFontExecute();
    void ActRulerSetExecute();
    void ActCancelDrawingExecute();
    void ActCalibrateExecute();
    void ActExportMeasurementsExecute();
    void ActSaveAnnotationsExecute();
    void ActOpenAnnotationsExecute();

protected:
    // Ctrl with the wheel over the picture zooms instead of scrolling.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One picture file dropped on the window opens like a chosen one.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Closing the window, also by 退出, asks about unsaved changes first;
    // during work it closes once the work is done.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenu();
    void CreatePanels();
    void CreateToolPalette(QWidget* palette);
    void FormCreate();
    // Makes the document the window's own, with a scale bar, and drops every
    // reference into the one it replaces.
    void InstallDocument(std::unique_ptr<TVectorGraph> document);
    // A new document on the picture read from the file replaces the current one.
    void InstallOpened(const QString& fileName, const TOpenedPicture& opened);
    // True, with a word in the status bar, while work runs: the command
    // asking would change the document under it.
    bool RefusedWhileWorking();
    // Connects a command that changes the document: refused while work runs.
    void ConnectEdit(QAction* action, void (TFrmMain::*execute)());

    // Checks an annotation file read off the window's thread, with the
    // question OpenAnnotationFile names, and rebuilds its history off that
    // thread too.
    void RestoreAnnotationFile(const QString& fileName, const TAnnotations& annotations);
    // Writes the annotation file off the window's thread, asking for its
    // name first when told to; false when the name dialog was cancelled.
    bool SaveAnnotations(bool chooseName);
    // What the document holds now is what was last saved.
    void MarkSaved();
    void ConnectCommands();
    void AssignShortcuts();
    // The window title names the open file.
    void ShowTitle();
    // Picture size and zoom of the document in the status bar.
    void ShowPictureStatus();
    // Asks the document for a zoom factor, then switches to the selection tool.
    void Zoom(double factor);
    // Adds a new operation of the type to the document and repaints.
    template <typename Operation>
    void ApplyPictureOperation();

    // After each call into Drawing: a finished object joins the document.
    void CompletionCheck();
    // With the selection tool: a left press on a handle of the selected
    // object starts reshaping it; true when it did.
    bool GrabHandle(TMouseButton button, TShiftState shift, const QPoint& point);
    // After the selection tool picked an object: a left press starts moving
    // it, or reshaping it when on a handle; a double click on a text box
    // edits its text.
    void PressSelected(TMouseButton button, TShiftState shift, const QPoint& point);
    // Forgets a drag under way, with its hint; the caller repaints.
    void DropDrag();
    void ShowMagnifier(int x, int y);
    // Clears the selection flag of the selected object, and of the one
    // compared with it, and empties the grid.
    void UnselectCurrent();
    // The grid's text: the selected object's properties and, with a second
    // closed shape selected, their colour difference.
    QString SelectionInfo() const;
    // A Ctrl+left press on a closed shape while another is selected selects
    // both, the pressed one as SelectedObject; true when it did.
    bool AddToSelection(TMouseButton button, TShiftState shift, const QPoint& point);
    // Forgets the compared shape, unselected.
    void DropCompared();
    // After a change of the history: the property grid shows the selected
    // object only while it is in the history and still marked, and the
    // reference is forgotten once the document has destroyed the object.
    void FollowSelection();
    // Brings what depends on the selection up to date: the commands that need
    // a selected line and the measurement table's marked row.
    void SelectionChanged();
    // The selected line, arrow or measuring line, if one is selected.
    TLine* SelectedLine() const;
    // Shows and stores the document's new ratio after it was set.
    void ScaleChanged();

    // Whether the entry is in the document's history.
    bool InHistory(const TGraphics* entry) const;
    // Gives the selected object a pen and font: a step for an object of the
    // history, directly for the scale bar, which is none.
    void ChangeLook(const TLook& look);

    // The ratio, tint and scale bar flag at the last save of the annotations.
    QJsonObject savedSettings_;
    // 保存 may write over the opened file without asking: the user agreed once.
    bool overwriteAgreed_ = false;
    // The window was asked to close while work ran: it closes when the work
    // is done, unless the work failed.
    bool closeWhenDone_ = false;
};
