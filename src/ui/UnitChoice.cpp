/*
 * Each unit item carries its enum value as int data. ShowUnits finds the item by that data, and
 * ChosenUnits casts the data back.
 */
#include "ui/UnitChoice.h"

#include <QComboBox>
#include <QSpinBox>

QComboBox* MakeUnitBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const TLengthUnit unit : AllLengthUnits)
        box->addItem(UnitName(unit), static_cast<int>(unit));
    return box;
}

QSpinBox* MakeDecimalsBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, MaxDecimals);
    return box;
}

void ShowUnits(QComboBox* unitBox, QSpinBox* decimalsBox, const TDisplayUnit& units) {
    // A unit missing from the list makes findData return -1, which leaves the box with no current
    // item.
    unitBox->setCurrentIndex(unitBox->findData(static_cast<int>(units.Unit)));
    decimalsBox->setValue(units.Decimals);
}

TDisplayUnit ChosenUnits(const QComboBox* unitBox, const QSpinBox* decimalsBox) {
    return {static_cast<TLengthUnit>(unitBox->currentData().toInt()), decimalsBox->value()};
}
