#include "ui/MeasurementPanel.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

TMeasurementPanel::TMeasurementPanel(QWidget* parent) : QDockWidget(QStringLiteral("测量结果"), parent) {
    setObjectName(QStringLiteral("MeasurementPanel"));
    QStringList header{QStringLiteral("序号"), QStringLiteral("类型")};
    for (const QString& name : MeasureValueNames())
        header << name;
    header << QStringLiteral("文本");
    Table = new QTableWidget(0, static_cast<int>(header.size()), this);
    Table->setObjectName(QStringLiteral("MeasurementTable"));
    Table->setHorizontalHeaderLabels(header);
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

void TMeasurementPanel::ShowMeasurements(const std::vector<TMeasurement>& measurements,
                                         const TDisplayUnit& units) {
    const QSignalBlocker quiet(Table);
    entries_.clear();
    Table->setRowCount(static_cast<int>(measurements.size()));
    const std::vector<QString>& names = MeasureValueNames();
    for (int row = 0; row < Table->rowCount(); ++row) {
        const TMeasurement& m = measurements[row];
        entries_.push_back(m.Entry);
        Table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        Table->setItem(row, 1, new QTableWidgetItem(m.Kind));
        for (size_t column = 0; column < names.size(); ++column) {
            const TMeasureValue* value = m.ValueNamed(names[column]);
            Table->setItem(row, static_cast<int>(column) + 2,
                           new QTableWidgetItem(value ? ValueText(*value, units) : QString()));
        }
        Table->setItem(row, Table->columnCount() - 1, new QTableWidgetItem(m.Text));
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
