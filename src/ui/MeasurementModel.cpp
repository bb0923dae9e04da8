/*
 * Serves the measurement table to Qt views from a vector of measurements the model holds.
 * SetMeasurements swaps in new rows and units inside a model reset. data and headerData build
 * every cell's text on request. Columns are the row number, the kind, one column per entry of
 * MeasureValueNames, and the text last.
 */
#include "ui/MeasurementModel.h"

void TMeasurementModel::SetMeasurements(std::vector<TMeasurement> measurements, const TDisplayUnit& units) {
    beginResetModel();
    measurements_ = std::move(measurements);
    units_ = units;
    endResetModel();
}

int TMeasurementModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(measurements_.size());
}

int TMeasurementModel::columnCount(const QModelIndex& parent) const {
    // Three fixed columns (number, kind, text) wrap the value columns; with 4 value names that
    // makes 7.
    return parent.isValid() ? 0 : static_cast<int>(MeasureValueNames().size()) + 3;
}

QVariant TMeasurementModel::data(const QModelIndex& index, int role) const {
    // Only display text is offered; the row check keeps indices past the vector out.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const TMeasurement& m = measurements_[static_cast<size_t>(index.row())];
    const int column = index.column();
    if (column == 0)
        return QString::number(index.row() + 1);
    if (column == 1)
        return m.Kind;
    if (column == columnCount() - 1)
        return m.Text;
    // Value columns start at 2, so column 2 maps to the first value name. A measurement without
    // that value gets an empty cell.
    const TMeasureValue* value = m.ValueNamed(MeasureValueNames()[static_cast<size_t>(column - 2)]);
    return value ? ValueText(*value, units_) : QString();
}

QVariant TMeasurementModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Other roles, vertical headers and out-of-range sections fall back to Qt's default headers.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("序号");
    if (section == 1)
        return QStringLiteral("类型");
    if (section == columnCount() - 1)
        return QStringLiteral("文本");
    return MeasureValueNames()[static_cast<size_t>(section - 2)];
}
