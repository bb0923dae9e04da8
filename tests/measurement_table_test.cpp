/*
 * Drives the main window through the fixture to check the measurement panel's table. The panel
 * stays hidden until the objects menu shows it. Its rows follow drawing, undo, redo, delete, a new
 * scale ratio and zoom. A row click and an object selection mark each other. Its dock place
 * survives a restart unless the saved layout is unreadable. DrawFour makes the measured shapes
 * after OpenPicture, Rows reads the table back without the colour columns, and Row builds the
 * matching expected text.
 */
#include "MainWindowFixture.h"
#include "ScriptedDialog.h"

#include "core/Settings.h"
#include "ui/MeasurementPanel.h"

#include <QTableWidget>
#include <map>

namespace {

// The value names of sizes and angles: the colour's columns follow them.
QStringList SizeNames() {
    QStringList names;
    for (const QString& name : MeasureValueNames()) {
        // Names are taken in order up to the first colour name "颜色 L*"; if it never appears, every
        // name counts as a size and Rows then skips no column.
        if (name == QStringLiteral("颜色 L*"))
            break;
        names << name;
    }
    return names;
}

struct MeasurementTable : MainWindowFixture {
    QTableView* Table() { return window->MeasurementPanel->Table; }
    // Each row as "number|kind|" and a cell for every column but the colour's.
    QStringList Rows() {
        QStringList rows;
        const QAbstractItemModel* model = Table()->model();
        // The colour names are all value names after the size prefix. Any column whose header is
        // one of them is dropped, so a row keeps its number, kind, sizes and 文本 column, the layout
        // that Row and the numbered lambda rebuild.
        const QStringList colours = QStringList{MeasureValueNames().begin(), MeasureValueNames().end()}.mid(
            static_cast<int>(SizeNames().size()));
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                if (!colours.contains(model->headerData(column, Qt::Horizontal).toString()))
                    cells << model->index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QList<int> MarkedRows() {
        QList<int> rows;
        // Only whole selected rows count; an empty list means no row is marked.
        for (const QModelIndex& index : Table()->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }
    void ClickRow(int row) {
        // Column 1 makes the click land inside a visible cell of that row; the click goes to the
        // viewport, which takes the view's mouse input.
        const QRect cell = Table()->visualRect(Table()->model()->index(row, 1));
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // A 96-pixel line, a 96 x 48 rectangle, a square polygon of 96 and a
    // right angle, then a picture operation, which is no measurement.
    void DrawFour() {
        TFrmMain& w = *window;
        w.ActLine->trigger();
        // From x 10 to 106 is 96 pixels, which the expected rows show as 1.0厘米, so at the starting
        // ratio 96 pixels make a centimetre.
        Drag({10, 250}, {106, 250});
        w.ActRect->trigger();
        // 96 x 48 pixels: width 1.0, height 0.5, perimeter 2 x (1.0 + 0.5) = 3.0 and area 0.5, as
        // kRect expects.
        Drag({10, 10}, {106, 58});
        w.ActPolygon->trigger();
        Click({200, 150});
        Click({296, 150});
        Click({296, 246});
        // The right click on the fourth corner ends the polygon; its diagonal of 96 x 1.414 pixels
        // gives the largest caliper 1.4 and the ratio 1.4 in kSquare.
        Click({200, 246}, Qt::RightButton);
        w.ActAngle->trigger();
        // The right angle is at (330, 100), the middle click: one arm runs 50 pixels right, the
        // other 60 up, so kAngle expects 90度.
        for (QPoint p : {QPoint(380, 100), QPoint(330, 100), QPoint(330, 40)})
            Click(p);
        w.ActInvertRect->trigger();
        // Waits for the window to settle so callers read the table with every row in it.
        w.WaitUntilIdle();
    }
};

// A row after its number as "kind|value|value...", a cell for every column
// but the colour's.
QString Row(const QString& kind, const std::map<QString, QString>& values) {
    QStringList names = SizeNames();
    names << QStringLiteral("文本");
    QStringList cells{kind};
    for (const QString& name : names)
        cells << (values.count(name) ? values.at(name) : QString());
    return cells.join(QLatin1Char('|'));
}

const QString kLine = Row(QStringLiteral("直线"), {{QStringLiteral("长度"), QStringLiteral("1.0厘米")}});
const QString kRect = Row(QStringLiteral("矩形"), {{QStringLiteral("周长"), QStringLiteral("3.0厘米")},
                                                   {QStringLiteral("面积"), QStringLiteral("0.5平方厘米")},
                                                   {QStringLiteral("宽"), QStringLiteral("1.0厘米")},
                                                   {QStringLiteral("高"), QStringLiteral("0.5厘米")}});
const QString kSquare = Row(QStringLiteral("多边形"), {{QStringLiteral("周长"), QStringLiteral("4.0厘米")},
                                                       {QStringLiteral("面积"), QStringLiteral("1.0平方厘米")},
                                                       {QStringLiteral("最大卡尺"), QStringLiteral("1.4厘米")},
                                                       {QStringLiteral("最小卡尺"), QStringLiteral("1.0厘米")},
                                                       {QStringLiteral("长宽比"), QStringLiteral("1.4")}});
const QString kAngle = Row(QStringLiteral("角度"), {{QStringLiteral("角度"), QStringLiteral("90度")},
                                                    {QStringLiteral("夹角"), QStringLiteral("90度")}});

} // namespace

TEST_F(MeasurementTable, IsHiddenUntilShownFromTheObjectsMenu) {
    TFrmMain& w = OpenWindow();
    EXPECT_FALSE(w.MeasurementPanel->isVisible());
    QAction* entry = nullptr;
    for (QAction* action : Menu(QStringLiteral("对象(&O)"))->actions())
        if (action->text() == QStringLiteral("测量结果"))
            entry = action;
    ASSERT_TRUE(entry);
    entry->trigger();
    EXPECT_TRUE(w.MeasurementPanel->isVisible());
    EXPECT_EQ(w.MeasurementPanel->windowTitle(), QStringLiteral("测量结果"));
}

TEST_F(MeasurementTable, FollowsDrawingUndoRedoDeleteRatioAndZoom) {
    TFrmMain& w = OpenPicture();
    DrawFour();
    const auto numbered = [](QStringList rows) {
        for (int i = 0; i < rows.size(); ++i)
            rows[i] = QString::number(i + 1) + QLatin1Char('|') + rows[i];
        return rows;
    };
    // numbered prefixes 1-based row numbers, so after a deletion the later rows renumber rather
    // than leave a gap.
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare, kAngle}));

    w.ActUndo->trigger(); // the picture operation
    // Undoing the picture operation leaves the rows alone because it made none.
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare, kAngle}));
    // The second undo removes the angle, the last object drawn.
    w.ActUndo->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare}));
    w.ActRedo->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare, kAngle}));

    w.ActSelect->trigger();
    // (50, 30) lies inside the rectangle spanning 10..106 by 10..58, so the selection tool picks
    // it and Delete removes the second row.
    Click({50, 30});
    w.ActDel->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kSquare, kAngle}));
    w.ActUndo->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare, kAngle})) << "undo brings the deleted one back in its place";
    w.ActRedo->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kSquare, kAngle}));

    // The scripted answer must exist before ActRulerSet opens its dialog; at 2:1 lengths double
    // and areas quadruple (1.0 to 4.0 平方厘米), while the ratio 1.4 and the angle stay.
    ScriptedDialog<TScaleChoice> ratio(TScaleChoice{QStringLiteral("2:1"), false});
    w.ActRulerSet->trigger();
    const QStringList doubled = numbered(
        {Row(QStringLiteral("直线"), {{QStringLiteral("长度"), QStringLiteral("2.0厘米")}}),
         Row(QStringLiteral("多边形"), {{QStringLiteral("周长"), QStringLiteral("8.0厘米")},
                                        {QStringLiteral("面积"), QStringLiteral("4.0平方厘米")},
                                        {QStringLiteral("最大卡尺"), QStringLiteral("2.8厘米")},
                                        {QStringLiteral("最小卡尺"), QStringLiteral("2.0厘米")},
                                        {QStringLiteral("长宽比"), QStringLiteral("1.4")}}),
         kAngle});
    EXPECT_EQ(Rows(), doubled);
    // Zoom changes only the display, so the doubled values stay as they were.
    w.ActZoomIn->trigger();
    ASSERT_DOUBLE_EQ(w.Document->Zoom, 2.0);
    EXPECT_EQ(Rows(), doubled);

    w.OpenDocument(pictureFile);
    EXPECT_EQ(Rows(), QStringList()) << "a new picture starts with an empty table";
}

TEST_F(MeasurementTable, ClickingARowSelectsItsObjectAndSelectingAnObjectMarksItsRow) {
    TFrmMain& w = OpenPicture();
    w.MeasurementPanel->show();
    DrawFour();
    w.ActLine->trigger();

    // Row 1 is the rectangle, History[1] after the line; the line tool chosen just before lets the
    // test see a row click hand over to the selection tool.
    ClickRow(1);
    TGraphics* rect = w.Document->History[1].get();
    EXPECT_EQ(w.SelectedObject, rect);
    EXPECT_TRUE(rect->Selected);
    EXPECT_EQ(w.CurrentTool, tcSelect) << "the selection tool takes over";
    // The value list shows the rectangle's perimeter, 3.0厘米, in its first row.
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("3.0厘米"));
    EXPECT_EQ(MarkedRows(), QList<int>{1});

    ClickRow(0);
    EXPECT_FALSE(rect->Selected) << "one object is selected at a time";
    EXPECT_EQ(w.SelectedObject, w.Document->History[0].get());
    EXPECT_TRUE(w.ActCalibrate->isEnabled());

    Click({250, 151}); // on the polygon's top edge
    EXPECT_EQ(w.SelectedObject, w.Document->History[2].get());
    EXPECT_EQ(MarkedRows(), QList<int>{2});
    w.ActRect->trigger();
    EXPECT_EQ(MarkedRows(), QList<int>{}) << "choosing a drawing tool unselects";
    w.ActSelect->trigger();
    Click({50, 30});
    EXPECT_EQ(MarkedRows(), QList<int>{1});
    Click({380, 20}); // nothing there
    EXPECT_EQ(MarkedRows(), QList<int>{});
}

TEST_F(MeasurementTable, StaysWhereTheUserPutItAfterARestart) {
    TFrmMain& w = OpenWindow();
    // The view action shows the panel and addDockWidget moves it to the left area; window.reset()
    // destroys the window, and the next OpenWindow must restore both visibility and area from what
    // was saved.
    w.MeasurementPanel->toggleViewAction()->trigger();
    w.addDockWidget(Qt::LeftDockWidgetArea, w.MeasurementPanel);
    ASSERT_TRUE(w.MeasurementPanel->isVisible());
    window.reset();

    TFrmMain& again = OpenWindow();
    EXPECT_TRUE(again.MeasurementPanel->isVisible());
    EXPECT_EQ(again.dockWidgetArea(again.MeasurementPanel), Qt::LeftDockWidgetArea);
    // Hidden before the second close, so the third window opens without the panel.
    again.MeasurementPanel->toggleViewAction()->trigger();
    window.reset();

    EXPECT_FALSE(OpenWindow().MeasurementPanel->isVisible());
}

TEST_F(MeasurementTable, AHandEditedLayoutIsIgnored) {
    QFile file(SettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The Docks entry under [Window] holds text that is no saved layout; the window must fall back
    // to a hidden panel in the right area.
    file.write("[Window]\nDocks=!!not a layout\n");
    file.close();
    TFrmMain& w = OpenWindow();
    EXPECT_FALSE(w.MeasurementPanel->isVisible());
    EXPECT_EQ(w.dockWidgetArea(w.MeasurementPanel), Qt::RightDockWidgetArea);
}
