#include "ui/MeasurementPanel.h"

#include "core/NumberFormat.h"
#include "objects/Angle.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

namespace {

enum { NumberColumn, KindColumn, LengthColumn, PerimeterColumn, AreaColumn, AngleColumn, ColumnCount };

// The value with one decimal and its unit, as the property grid shows it.
QString ValueText(const std::optional<double>& value, const QString& unit) {
    return value ? FormatOneDecimal(*value) + unit : QString();
}

} // namespace

TMeasurementPanel::TMeasurementPanel(QWidget* parent) : QDockWidget(QStringLiteral("测量结果"), parent) {
    setObjectName(QStringLiteral("MeasurementPanel"));
    Table = new QTableWidget(0, ColumnCount, this);
    Table->setObjectName(QStringLiteral("MeasurementTable"));
    Table->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("类型"), QStringLiteral("长度"),
                                      QStringLiteral("周长"), QStringLiteral("面积"), QStringLiteral("角度")});
    Table->verticalHeader()->setVisible(false);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    setWidget(Table);
    connect(Table, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && static_cast<size_t>(row) < entries_.size())
            emit EntryClicked(entries_[row]);
    });
}

void TMeasurementPanel::ShowMeasurements(const std::vector<TMeasurement>& measurements) {
    const QSignalBlocker quiet(Table);
    entries_.clear();
    Table->setRowCount(static_cast<int>(measurements.size()));
    const QString cm = QStringLiteral("厘米");
    const QString squareCm = QStringLiteral("平方厘米");
    for (int row = 0; row < Table->rowCount(); ++row) {
        const TMeasurement& m = measurements[row];
        entries_.push_back(m.Entry);
        // Angles in whole degrees, as the marker and the grid show them.
        const QString angle = m.Angle ? QString::number(WholeDegrees(*m.Angle)) + QStringLiteral("度") : QString();
        const QString texts[ColumnCount] = {QString::number(row + 1),   m.Kind, ValueText(m.Length, cm),
                                            ValueText(m.Perimeter, cm), ValueText(m.Area, squareCm), angle};
        for (int column = 0; column < ColumnCount; ++column)
            Table->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
}

void TMeasurementPanel::Highlight(const TGraphics* entry) {
    const QSignalBlocker quiet(Table);
    Table->clearSelection();
    const auto found = std::find(entries_.begin(), entries_.end(), entry);
    if (!entry || found == entries_.end())
        return;
    const int row = static_cast<int>(found - entries_.begin());
    Table->selectRow(row);
    Table->scrollToItem(Table->item(row, 0));
}
