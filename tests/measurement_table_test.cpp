#include "MainWindowFixture.h"
#include "ScriptedDialog.h"

#include "ui/MeasurementPanel.h"

#include <QTableWidget>

namespace {

struct MeasurementTable : MainWindowFixture {
    QTableWidget* Table() { return window->MeasurementPanel->Table; }
    // Each row as "number|kind|length|perimeter|area|angle".
    QStringList Rows() {
        QStringList rows;
        for (int row = 0; row < Table()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < Table()->columnCount(); ++column)
                cells << Table()->item(row, column)->text();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QList<int> MarkedRows() {
        QList<int> rows;
        for (const QModelIndex& index : Table()->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }
    void ClickRow(int row) {
        const QRect cell = Table()->visualRect(Table()->model()->index(row, 1));
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // A 96-pixel line, a 96 x 48 rectangle, a square polygon of 96 and a
    // right angle, then a picture operation, which is no measurement.
    void DrawFour() {
        TFrmMain& w = *window;
        w.ActLine->trigger();
        Drag({10, 250}, {106, 250});
        w.ActRect->trigger();
        Drag({10, 10}, {106, 58});
        w.ActPolygon->trigger();
        Click({200, 150});
        Click({296, 150});
        Click({296, 246});
        Click({200, 246}, Qt::RightButton);
        w.ActAngle->trigger();
        for (QPoint p : {QPoint(380, 100), QPoint(330, 100), QPoint(330, 40)})
            Click(p);
        w.ActInvertRect->trigger();
    }
};

const QString kLine = QStringLiteral("直线|1.0厘米|||");
const QString kRect = QStringLiteral("矩形||3.0厘米|0.5平方厘米|");
const QString kSquare = QStringLiteral("多边形||4.0厘米|1.0平方厘米|");
const QString kAngle = QStringLiteral("角度||||90度");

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
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare, kAngle}));

    w.ActUndo->trigger(); // the picture operation
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare, kAngle}));
    w.ActUndo->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare}));
    w.ActRedo->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare, kAngle}));

    w.ActSelect->trigger();
    Click({50, 30});
    w.ActDel->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kSquare, kAngle}));
    w.ActUndo->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kRect, kSquare, kAngle})) << "undo brings the deleted one back in its place";
    w.ActRedo->trigger();
    EXPECT_EQ(Rows(), numbered({kLine, kSquare, kAngle}));

    ScriptedDialog<TScaleChoice> ratio(TScaleChoice{QStringLiteral("2:1"), false});
    w.ActRulerSet->trigger();
    const QStringList doubled = numbered({QStringLiteral("直线|2.0厘米|||"),
                                          QStringLiteral("多边形||8.0厘米|4.0平方厘米|"), kAngle});
    EXPECT_EQ(Rows(), doubled);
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

    ClickRow(1);
    TGraphics* rect = w.Document->History[1].get();
    EXPECT_EQ(w.SelectedObject, rect);
    EXPECT_TRUE(rect->Selected);
    EXPECT_EQ(w.CurrentTool, tcSelect) << "the selection tool takes over";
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
