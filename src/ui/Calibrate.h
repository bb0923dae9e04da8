#pragma once

#include "core/ChoiceDialogs.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The dialog "按直线标定": shows the selected line's length in picture pixels
// and asks for its real length in a unit (毫米 unless chosen otherwise), the
// decimals to show, and optionally a name to save the calibration under
// ("保存为"). "确定" accepts only a length greater than 0 and an empty name
// or one the settings file can keep; anything else is refused with a message
// inside the dialog, which stays open.
class TFrmCalibrate : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCalibrate(QWidget* owner = nullptr);

    bool IsConfirmed() const { return confirmed_; }
    TLineCalibration Chosen() const { return chosen_; }
    void SetChoice(const TLineCalibration& calibration);

    void btn_OkClick();

    QLabel* LblPixels;
    QLineEdit* EdtLength;
    QComboBox* CmbUnit;
    QSpinBox* SpnDecimals;
    QLineEdit* EdtName;
    QLabel* LblError;
    QPushButton* btn_Ok;
    QPushButton* Btn_Close;

private:
    TLineCalibration chosen_;
    bool confirmed_ = false;
};
