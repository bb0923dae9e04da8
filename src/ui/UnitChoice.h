#pragma once

#include "core/Units.h"

class QComboBox;
class QSpinBox;
class QWidget;

// The unit drop-down and the decimals field the calibration and the scale
// dialogs share.
QComboBox* MakeUnitBox(QWidget* parent);
QSpinBox* MakeDecimalsBox(QWidget* parent);
void ShowUnits(QComboBox* unitBox, QSpinBox* decimalsBox, const TDisplayUnit& units);
TDisplayUnit ChosenUnits(const QComboBox* unitBox, const QSpinBox* decimalsBox);
