#pragma once

#include "core/ChoiceDialogs.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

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

    QGroupBox* GroupBox2;
    QLabel* Label5;
    QLineEdit* EdtRuler;
    QCheckBox* CheckBox1;
    QPushButton* btn_Ok;
    QPushButton* Btn_Close;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int tag_ = 0;
};
