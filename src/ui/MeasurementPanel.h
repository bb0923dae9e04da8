#pragma once

#include "objects/Measurements.h"

#include <QDockWidget>
#include <vector>

class QTableView;
class TMeasurementModel;

// The dock panel "测量结果": one row per measuring entry of the history, with
// its number, its kind, its values as the property grid shows them and a
// text box's text; a column for every value name.
class TMeasurementPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit TMeasurementPanel(QWidget* parent = nullptr);

    // Replaces the rows.
    void ShowMeasurements(std::vector<TMeasurement> measurements, const TDisplayUnit& units);
    // Marks the row of the entry; none, or an entry without a row, marks none.
    void Highlight(const TGraphics* entry);

    QTableView* Table;

signals:
    // The user clicked the row of this entry.
    void EntryClicked(TGraphics* entry);

private:
    TMeasurementModel* model_;
};
