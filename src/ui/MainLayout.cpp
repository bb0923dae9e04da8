// The main window's controls: action list, menu, panels and tool palette.
#include "ui/Main.h"

#include "core/Settings.h"
#include "ui/DrawingSurface.h"
#include "ui/Icons.h"
#include "ui/ColorHistogramPanel.h"
#include "ui/MeasurementPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One row of kActions. CreateActions turns each row into a QAction, and `member` says which
// TFrmMain field receives it. So each row must name a different field, or a later row would
// overwrite an earlier one's pointer and orphan its action.
struct TActionEntry {
    QAction* TFrmMain::*member;
    const char* name;
    const char* caption;
    const char* hint;
    const char* category;
    // Kept as the action's data through setData. It is 0 in every row outside the tool group, and
    // each tool row carries its tc constant.
    int tag;
    // True makes the action checkable, puts it in the exclusive ToolGroup and routes its triggered
    // signal to ActSelectExecute.
    bool toolGroup;
    const char* icon; // none for the actions without an image
};

// ActionList1. Texts are UTF-8.
const TActionEntry kActions[] = {
    {&TFrmMain::ActDel, "ActDel", "删除", "删除", "对象", 0, false, "del"},
    {&TFrmMain::ActSelect, "ActSelect", "选择", "选择", "对象", tcSelect, true, "select"},
    {&TFrmMain::ActLine, "ActLine", "直线", "直线", "对象", tcLine, true, "line"},
    {&TFrmMain::ActCurve, "ActCurve", "曲线", "曲线", "对象", tcCurve, true, "curve"},
    {&TFrmMain::ActText, "ActText", "文字", "文字", "对象", tcText, true, "text"},
    {&TFrmMain::ActArrow, "ActArrow", "带箭头直线", "带箭头直线", "对象", tcArrow, true, "arrow"},
    {&TFrmMain::ActPolygon, "ActPolygon", "多边形", "多边形", "对象", tcPolygon, true, "polygon"},
    {&TFrmMain::ActRect, "ActRect", "矩形", "矩形", "对象", tcRect, true, "rect"},
    {&TFrmMain::ActAngle, "ActAngle", "角度", "角度", "对象", tcAngle, true, "angle"},
    {&TFrmMain::ActEllipse, "ActEllipse", "圆形", "圆形", "对象", tcEllipse, true, nullptr},
    {&TFrmMain::ActRoundRect, "ActRoundRect", "圆角矩形", "圆角矩形", "对象", tcRoundRect, true, nullptr},
    {&TFrmMain::ActOutline, "ActOutline", "自动轮廓", "自动轮廓", "对象", tcOutline, true, "outline"},
    {&TFrmMain::ActRulerSet, "ActRulerSet", "比例尺", "比例尺", "对象", 0, false, "rulerset"},
    {&TFrmMain::ActFont, "ActFont", "字体", "字体", "对象", 0, false, "font"},
    {&TFrmMain::ActPen, "ActPen", "笔设置", "笔设置", "对象", 0, false, "pen"},
    {&TFrmMain::ActZoomIn, "ActZoomIn", "放大", "放大", "放缩", 0, false, "zoomin"},
    {&TFrmMain::ActZoomOut, "ActZoomOut", "缩小", "缩小", "放缩", 0, false, "zoomout"},
    {&TFrmMain::ActZoomFact, "ActZoomFact", "实际大小", "实际大小", "放缩", 0, false, "zoomfact"},
    {&TFrmMain::ActZoomFit, "ActZoomFit", "适合窗口", "适合窗口", "放缩", 0, false, "zoomfit"},
    {&TFrmMain::ActMagnifier, "ActMagnifier", "局部放大", "局部放大", "放缩", tcMagnifier, true, "magnifier"},
    {&TFrmMain::ActRotate270, "ActRotate270", "逆时针转90度", "逆时针转90度", "特效", 0, false, "rotate270"},
    {&TFrmMain::ActRotate90, "ActRotate90", "顺时针转90度", "顺时针转90度", "特效", 0, false, "rotate90"},
    {&TFrmMain::ActFlipV, "ActFlipV", "垂直镜像", "垂直镜像", "特效", 0, false, "flipv"},
    {&TFrmMain::ActFlipH, "ActFlipH", "水平镜像", "水平镜像", "特效", 0, false, "fliph"},
    {&TFrmMain::ActAcute, "ActAcute", "锐化", "锐化", "特效", 0, false, "acute"},
    {&TFrmMain::ActInvertRect, "ActInvertRect", "反色", "反色", "特效", 0, false, "invert"},
    {&TFrmMain::ActUndo, "ActUndo", "撤消(&U)", "撤消", "编缉", 0, false, "undo"},
    {&TFrmMain::ActRedo, "ActRedo", "重做(&R)", "重做", "编缉", 0, false, "redo"},
    {&TFrmMain::ActSaveAs, "ActSaveAs", "另存为...", "另存为...", "文件", 0, false, "saveas"},
    {&TFrmMain::ActSave, "ActSave", "保存", "保存", "文件", 0, false, "save"},
    {&TFrmMain::ActOpen, "ActOpen", "打开文件", "打开文件", "文件", 0, false, "open"},
    {&TFrmMain::ActClose, "ActClose", "退出(&X)", "退出", "系统", 0, false, "close"},
    {&TFrmMain::ActNoAcute, "ActNoAcute", "平滑", "平滑", "特效", 0, false, "noacute"},
    {&TFrmMain::ActPseudo, "ActPseudo", "伪彩", "伪彩", "特效", 0, false, nullptr},
    {&TFrmMain::ActTextLine, "ActTextLine", "直线", "带长度直线", "对象", tcTextLine, true, "line"},
    {&TFrmMain::ActCalibrate, "ActCalibrate", "按直线标定...", "按直线标定", "对象", 0, false, nullptr},
    {&TFrmMain::ActExportMeasurements, "ActExportMeasurements", "导出测量结果...", "导出测量结果", "文件", 0, false,
     nullptr},
    {&TFrmMain::ActSaveAnnotations, "ActSaveAnnotations", "保存标注...", "保存标注", "文件", 0, false, nullptr},
    {&TFrmMain::ActOpenAnnotations, "ActOpenAnnotations", "打开标注...", "打开标注", "文件", 0, false, nullptr},
};

// One palette row. The left button sits at x 7 and the right at x 45 (7 + 38, so the columns
// touch), both at y `top`. A null rightName leaves the right slot empty, as in the ActInvertRect
// row. The names become the buttons' object names, which is how SB_Select is found again later.
struct TPaletteRow {
    int top;
    const char* leftName;
    QAction* TFrmMain::*left;
    const char* rightName;
    QAction* TFrmMain::*right;
};

// The tool palette, two columns of 38 x 27 buttons.
const TPaletteRow kPalette[] = {
    {5, "SB_Del", &TFrmMain::ActDel, "SB_Select", &TFrmMain::ActSelect},
    {32, "SpeedButton2", &TFrmMain::ActTextLine, "SB_Curve", &TFrmMain::ActCurve},
    {59, "SpeedButton18", &TFrmMain::ActText, "SpeedButton17", &TFrmMain::ActArrow},
    {86, "SpeedButton3", &TFrmMain::ActPolygon, "SpeedButton21", &TFrmMain::ActRect},
    {113, "SpeedButton4", &TFrmMain::ActAngle, "SB_RulerSet", &TFrmMain::ActRulerSet},
    {140, "SB_Font", &TFrmMain::ActFont, "SB_Pen", &TFrmMain::ActPen},
    {167, "SpeedButton6", &TFrmMain::ActZoomIn, "SpeedButton22", &TFrmMain::ActZoomOut},
    {194, "SpeedButton1", &TFrmMain::ActZoomFact, "SpeedButton5", &TFrmMain::ActMagnifier},
    {221, "SB_ZoomFit", &TFrmMain::ActZoomFit, "SB_Outline", &TFrmMain::ActOutline},
    {270, "SpeedButton11", &TFrmMain::ActRotate270, "SpeedButton12", &TFrmMain::ActRotate90},
    {297, "SpeedButton13", &TFrmMain::ActFlipV, "SpeedButton14", &TFrmMain::ActFlipH},
    {324, "SpeedButton15", &TFrmMain::ActAcute, "SpeedButton9", &TFrmMain::ActNoAcute},
    {351, "SpeedButton8", &TFrmMain::ActInvertRect, nullptr, nullptr},
    {398, "SB_Undo", &TFrmMain::ActUndo, "SB_ReDo", &TFrmMain::ActRedo},
    {425, "SB_SaveAs", &TFrmMain::ActSaveAs, "SB_Save", &TFrmMain::ActSave},
    {452, "SB_Close", &TFrmMain::ActClose, "SB_Open", &TFrmMain::ActOpen},
};

// Horizontal lines placed in the two larger gaps between rows. Rows otherwise step by the 27-pixel
// button height. The row at 221 ends at 248, its line sits at 259 and the next row starts at 270.
// Likewise the row at 351 ends at 378, the line is at 388 and the next row is at 398. Moving a row
// means moving these lines too.
constexpr int kSeparatorTops[] = {259, 388};

// Creates a submenu titled from the UTF-8 text under `parent` and adds the actions in the order
// listed.
QMenu* AddSubmenu(QMenu* parent, const char* title, std::initializer_list<QAction*> actions) {
    QMenu* menu = parent->addMenu(QString::fromUtf8(title));
    menu->addActions(QList<QAction*>(actions));
    return menu;
}

} // namespace

// Must run before CreatePanels, because CreateToolPalette reads every Act field named in kPalette.
// It must also run before CreateMenu, which uses these fields and the ActCancelDrawing field.
void TFrmMain::CreateActions() {
    ToolGroup = new QActionGroup(this);
    // Checking one tool unchecks the one before, so at most one tool action is checked at a time.
    ToolGroup->setExclusive(true);
    for (const TActionEntry& entry : kActions) {
        // Parented to the window, which owns and deletes every action.
        auto* action = new QAction(QString::fromUtf8(entry.caption), this);
        action->setObjectName(QLatin1String(entry.name));
        action->setToolTip(QString::fromUtf8(entry.hint));
        action->setProperty("Category", QString::fromUtf8(entry.category));
        action->setData(entry.tag);
        if (entry.icon)
            action->setIcon(ToolIcon(QLatin1String(entry.icon)));
        if (entry.toolGroup) {
            action->setCheckable(true);
            ToolGroup->addAction(action);
            // Capturing the action lets the single handler know which tool fired. Only tool-group
            // rows are connected in this method.
            connect(action, &QAction::triggered, this, [this, action] { ActSelectExecute(action); });
        }
        // ActTextLine reuses the "line" icon, so it and ActLine look alike on their buttons.
        this->*entry.member = action;
    }
    // setChecked emits toggled, not triggered, so ActSelectExecute is not called for this starting
    // choice.
    ActSelect->setChecked(true);

    // This action is in no menu and no palette. Adding it to the window is what lets its Escape
    // shortcut fire while the window has focus.
    ActCancelDrawing = new QAction(QStringLiteral("取消绘制"), this);
    ActCancelDrawing->setObjectName(QStringLiteral("ActCancelDrawing"));
    addAction(ActCancelDrawing);
    // Runs after ActCancelDrawing exists, because the shortcut table reads that field.
    AssignShortcuts();
}

// setShortcuts replaces any keys the action had. The first sequence in each list is the primary
// one, the one menus display; for redo that is Ctrl+Y.
void TFrmMain::AssignShortcuts() {
    const std::pair<QAction*, QList<QKeySequence>> shortcuts[] = {
        {ActOpen, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ActSave, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {ActSaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {ActUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {ActRedo, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
        {ActDel, {QKeySequence(Qt::Key_Delete)}},
        // Ctrl+= is Ctrl++ without Shift on most keyboards; both zoom in.
        {ActZoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)}},
        {ActZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
        {ActZoomFact, {QKeySequence(Qt::CTRL | Qt::Key_0)}},
        {ActCancelDrawing, {QKeySequence(Qt::Key_Escape)}},
    };
    for (const auto& [action, keys] : shortcuts)
        action->setShortcuts(keys);
}

// Depends on CreateActions for the Act fields and on CreatePanels for MeasurementPanel and
// ColorPanel. The menus hold the same QAction objects as the palette, so enabled and checked
// states are shared between the two.
void TFrmMain::CreateMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({ActOpen, ActSave, ActSaveAs});
    file->addSeparator();
    file->addActions({ActSaveAnnotations, ActOpenAnnotations, ActExportMeasurements});

    QMenu* edit = MainMenu1->addMenu(QStringLiteral("编缉(&E)"));
    edit->addActions({ActUndo, ActRedo});

    QMenu* effects = MainMenu1->addMenu(QStringLiteral("特效(&T)"));
    AddSubmenu(effects, "旋转", {ActRotate90, ActRotate270});
    AddSubmenu(effects, "镜像", {ActFlipH, ActFlipV});
    effects->addActions({ActAcute, ActNoAcute, ActInvertRect, ActPseudo});

    QMenu* objects = MainMenu1->addMenu(QStringLiteral("对象(&O)"));
    objects->addActions({ActRulerSet, ActCalibrate, ActLine, ActCurve, ActArrow, ActAngle, ActPolygon, ActRect,
                         ActRoundRect, ActEllipse, ActText, ActOutline});
    objects->addSeparator();
    objects->addActions({ActSelect, ActDel});
    objects->addSeparator();
    objects->addActions({ActFont, ActPen});
    objects->addSeparator();
    // The dock's toggle action shows or hides the dock, and its check mark follows the dock's
    // visibility.
    objects->addAction(MeasurementPanel->toggleViewAction());
    objects->addAction(ColorPanel->toggleViewAction());

    QMenu* zoom = MainMenu1->addMenu(QStringLiteral("放缩(&Z)"));
    zoom->addActions({ActZoomIn, ActZoomOut});
    // The magnifier belongs to the tool group but shows no check mark: its
    // entry is a plain one that executes the action.
    QAction* magnifierEntry = zoom->addAction(ActMagnifier->text());
    magnifierEntry->setObjectName(QStringLiteral("MagnifierEntry"));
    connect(magnifierEntry, &QAction::triggered, ActMagnifier, &QAction::trigger);
    zoom->addAction(ActZoomFact);
    zoom->addAction(ActZoomFit);

    // A top-level entry shows its caption, not the action's icon.
    QAction* closeEntry = MainMenu1->addAction(ActClose->text());
    closeEntry->setObjectName(QStringLiteral("CloseEntry"));
    connect(closeEntry, &QAction::triggered, ActClose, &QAction::trigger);
}

// Places buttons and separator lines at fixed coordinates inside `palette`, with no layout. The
// two 38-pixel columns span x 7 to 83, and the 82-pixel lines run from x 4 to 86, inside the
// 90-pixel-wide Panel2.
void TFrmMain::CreateToolPalette(QWidget* palette) {
    constexpr int kLeft = 7;
    constexpr int kRight = 45;
    auto addButton = [palette](const char* name, QAction* action, int x, int y) {
        auto* button = new QToolButton(palette);
        button->setObjectName(QLatin1String(name));
        // With a default action, the button shows that action's icon and tooltip, follows its
        // enabled and checked state, and triggers it when clicked.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(20, 20));
        button->setGeometry(x, y, 38, 27);
        return button;
    };
    for (const TPaletteRow& row : kPalette) {
        // Reads the field through the pointer to member, so the action has to exist already.
        addButton(row.leftName, this->*row.left, kLeft, row.top);
        if (row.rightName)
            addButton(row.rightName, this->*row.right, kRight, row.top);
    }
    for (int top : kSeparatorTops) {
        auto* line = new QFrame(palette);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(4, top, 82, 2);
    }
    // Searches the palette's children by object name, so renaming "SB_Select" in kPalette would
    // leave this field null.
    SB_Select = palette->findChild<QToolButton*>(QStringLiteral("SB_Select"));
}

// Lays out three columns: a fixed 90-pixel tool palette, the scrolled drawing surface taking all
// remaining width (stretch 1), and a fixed 131-pixel property column. It then adds the two docks
// on the right, restores their saved placement and builds the status bar fields.
void TFrmMain::CreatePanels() {
    auto* centre = new QWidget(this);
    auto* layout = new QHBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = new QWidget(centre);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(90);
    auto* panel6 = new QFrame(Panel2);
    panel6->setObjectName(QStringLiteral("Panel6"));
    panel6->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel6 = panel6;
    auto* leftLayout = new QVBoxLayout(Panel2);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(Panel6);
    // The palette is built on Panel6 because its buttons are positioned relative to that frame.
    CreateToolPalette(Panel6);

    ScrollBox1 = new QScrollArea(centre);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Not resizable, so the surface keeps its own size. Scroll bars appear when it is larger than
    // the viewport, and it stays at the top left when it is smaller.
    ScrollBox1->setWidgetResizable(false);
    // Created without a parent; setWidget reparents it to the scroll area, which then owns it.
    PaintBox = new TDrawingSurface;
    ScrollBox1->setWidget(PaintBox);

    Panel1 = new QWidget(centre);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(131);
    auto* rightLayout = new QVBoxLayout(Panel1);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Zero height and hidden, so the list takes no room and the table fills the column.
    ListBox1->setFixedHeight(0);
    ListBox1->setVisible(false);
    rightLayout->addWidget(ListBox1);
    ValueListEditor = new QTableWidget(0, 2, Panel1);
    ValueListEditor->setObjectName(QStringLiteral("ValueListEditor"));
    ValueListEditor->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("数值")});
    ValueListEditor->verticalHeader()->setVisible(false);
    ValueListEditor->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The two column widths total 127 pixels, inside the panel's fixed 131.
    ValueListEditor->setColumnWidth(0, 37);
    ValueListEditor->setColumnWidth(1, 90);
    ValueListEditor->setShowGrid(true);
    // The table is read only for the user.
    ValueListEditor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueListEditor->setSelectionBehavior(QAbstractItemView::SelectRows);
    ValueListEditor->setSelectionMode(QAbstractItemView::SingleSelection);
    ValueListEditor->setTabKeyNavigation(true);
    rightLayout->addWidget(ValueListEditor);

    layout->addWidget(Panel2);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(Panel1);
    setCentralWidget(centre);

    MeasurementPanel = new TMeasurementPanel(this);
    addDockWidget(Qt::RightDockWidgetArea, MeasurementPanel);
    // Both docks start hidden. restoreState further down can show them again if the saved state
    // had them visible.
    MeasurementPanel->hide();
    connect(MeasurementPanel, &TMeasurementPanel::EntryClicked, this, &TFrmMain::SelectEntry);
    ColorPanel = new TColorHistogramPanel(this);
    addDockWidget(Qt::RightDockWidgetArea, ColorPanel);
    ColorPanel->hide();
    // Read only while shown: the histograms follow the selection from then on.
    connect(ColorPanel, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // The panel is refreshed each time it becomes visible, not only the first time.
        if (visible)
            SelectionChanged();
    });
    // The table stays where the user put it, also after a restart. Only what
    // the user does to a shown window is kept, not the window being built.
    restoreState(ReadWindowLayout());
    // Saves the whole main-window state on each dock change. isVisible is false while the window
    // is still being built.
    const auto keepLayout = [this] {
        if (isVisible())
            WriteWindowLayout(saveState());
    };
    connect(MeasurementPanel, &QDockWidget::visibilityChanged, this, keepLayout);
    connect(MeasurementPanel, &QDockWidget::dockLocationChanged, this, keepLayout);
    connect(MeasurementPanel, &QDockWidget::topLevelChanged, this, keepLayout);
    connect(ColorPanel, &QDockWidget::visibilityChanged, this, keepLayout);
    connect(ColorPanel, &QDockWidget::dockLocationChanged, this, keepLayout);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(23);
    // Labels are added left to right in call order, each with a minimum width, and start empty.
    auto addField = [this](const char* name, int width) {
        auto* field = new QLabel(StatusBar1);
        field->setObjectName(QLatin1String(name));
        field->setMinimumWidth(width);
        StatusBar1->addWidget(field);
        return field;
    };
    StatusSize = addField("StatusSize", 140);
    StatusZoom = addField("StatusZoom", 80);
    StatusPointer = addField("StatusPointer", 280);
    StatusScale = addField("StatusScale", 240);
    StatusProfile = addField("StatusProfile", 140);
    // Settings that cannot be read leave the defaults in use: say so where it
    // stays in sight, not in a box to click away at every start.
    if (const QString warning = SettingsFileWarning(); !warning.isEmpty()) {
        auto* field = new QLabel(warning, StatusBar1);
        field->setObjectName(QStringLiteral("StatusSettings"));
        field->setStyleSheet(QStringLiteral("color: #b00000"));
        StatusBar1->addPermanentWidget(field);
    }
    // Ctrl+wheel reaches the viewport when the surface passes it on.
    ScrollBox1->viewport()->installEventFilter(this);
}
