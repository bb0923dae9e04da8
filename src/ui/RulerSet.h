#pragma once

#include "core/ChoiceDialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The scale dialog "输入图像比例尺": the ratio text and whether the scale bar
// shows.
//
//     TFrmRulerSet dialog(mainWindow);
//     dialog.SetChoice({document.ScaleText, document.ShowScaleBar});
//     dialog.exec();
//     if (dialog.IsConfirmed())
//         use(dialog.Chosen());
//
// Showing it puts the focus into the ratio and Tag() to 0. "确定" accepts only
// two numbers greater than 0 joined by a colon and sets Tag() to 1; any other
// text is refused with "比例值格式不正确" and the dialog stays open.
//
// The unit and decimals measurements show in are chosen beside the ratio.
//
// Below, the saved calibrations of the settings file: choosing one puts its
// ratio, unit and decimals into the fields, and confirming them unchanged
// makes it the document's calibration; a ratio typed or changed is no
// calibration. "保存..." stores the ratio, unit and decimals in the fields
// under a name the user gives, and "删除" forgets the chosen one.
class TFrmRulerSet : public QDialog {
    Q_OBJECT
public:
    static constexpr int Confirmed = 1;

    explicit TFrmRulerSet(QWidget* owner = nullptr);

    int Tag() const { return tag_; }
    bool IsConfirmed() const { return tag_ == Confirmed; }
    TScaleChoice Chosen() const;
    void SetChoice(const TScaleChoice& scale);

    void btn_OkClick();
    void CmbCalibrationsActivated(int index);
    void BtnSaveCalibrationClick();
    void BtnDeleteCalibrationClick();

    QGroupBox* GroupBox2;
    QLabel* Label5;
    QLineEdit* EdtRuler;
    QCheckBox* CheckBox1;
    QLabel* LblUnit;
    QComboBox* CmbUnit;
    QSpinBox* SpnDecimals;
    QPushButton* btn_Ok;
    QPushButton* Btn_Close;
    QGroupBox* GroupBox3;
    QComboBox* CmbCalibrations;
    QPushButton* BtnSaveCalibration;
    QPushButton* BtnDeleteCalibration;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Refills the list from the settings file and chooses the named one.
    void ListCalibrations(const QString& chosen);
    void Warn(const QString& message);

    int tag_ = 0;
    // The calibration shown and the ratio it came with.
    std::optional<QString> calibration_;
    QString calibrationRatio_;
};
