/*
 * Hosts the measurement table in a dock widget: a read-only, single-row-selection QTableView over
 * a TMeasurementModel the panel owns. ShowMeasurements replaces the model's rows. Highlight
 * selects and scrolls to the row of a given entry. A click on a row emits EntryClicked with that
 * row's entry, so selection flows both ways between the panel and its owner.
 */
#include "ui/MeasurementPanel.h"

#include "ui/MeasurementModel.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>

TMeasurementPanel::TMeasurementPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("测量结果"), parent), model_(new TMeasurementModel(this)) {
    setObjectName(QStringLiteral("MeasurementPanel"));
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("MeasurementTable"));
    Table->setModel(model_);
    Table->verticalHeader()->setVisible(false);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    setWidget(Table);
    // The row is checked against the model's vector before indexing, so a stale index emits
    // nothing.
    connect(Table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const auto& rows = model_->Measurements();
        if (index.isValid() && static_cast<size_t>(index.row()) < rows.size())
            emit EntryClicked(rows[static_cast<size_t>(index.row())].Entry);
    });
}

void TMeasurementPanel::ShowMeasurements(std::vector<TMeasurement> measurements, const TDisplayUnit& units) {
    // Blocking the table's signals keeps it from emitting any while the model resets.
    const QSignalBlocker quiet(Table);
    model_->SetMeasurements(std::move(measurements), units);
}

void TMeasurementPanel::Highlight(const TGraphics* entry) {
    const QSignalBlocker quiet(Table);
    // Clearing first means a null entry, or one with no row, leaves nothing selected.
    Table->clearSelection();
    const auto& rows = model_->Measurements();
    // Linear search; the first row whose entry matches is the one marked.
    const auto found =
        std::find_if(rows.begin(), rows.end(), [entry](const TMeasurement& m) { return m.Entry == entry; });
    if (!entry || found == rows.end())
        return;
    // Column 0 gives scrollTo an index in the found row.
    const QModelIndex index = model_->index(static_cast<int>(found - rows.begin()), 0);
    Table->selectRow(index.row());
    Table->scrollTo(index);
}
