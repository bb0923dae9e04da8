#pragma once

#include "core/ChoiceDialogs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog "按直线标定": shows the selected line's length in picture pixels
// and asks for its real length in 厘米. "确定" accepts only a number greater
// than 0; anything else is refused with a message inside the dialog, which
// stays open.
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
    QLabel* LblError;
    QPushButton* btn_Ok;
    QPushButton* Btn_Close;

private:
    TLineCalibration chosen_;
    bool confirmed_ = false;
};
