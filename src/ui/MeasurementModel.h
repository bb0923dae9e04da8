#pragma once

#include "objects/Measurements.h"

#include <QAbstractTableModel>
#include <vector>

// The rows of the measurement table: the number, the kind, a column for
// every value name and a text box's text. Texts are made only for the rows
// the view shows, so a history of 100 000 entries refills at once.
class TMeasurementModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetMeasurements(std::vector<TMeasurement> measurements, const TDisplayUnit& units);
    const std::vector<TMeasurement>& Measurements() const { return measurements_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TMeasurement> measurements_;
    TDisplayUnit units_;
};
