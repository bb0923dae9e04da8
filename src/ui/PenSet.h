#pragma once

#include "core/ChoiceDialogs.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TColorBox;
class TSpinEdit;

// The pen dialog "画笔属性设置": a colour list and a width of 1 to 6 pixels.
//
//     TFrmPenSet dialog(mainWindow);
//     dialog.SetChoice({width, colour});  // a width outside 1..6 is clamped
//     dialog.exec();
//     if (dialog.IsConfirmed())
//         use(dialog.Chosen());
//
// Tag() is 0 until "确定" is pressed, then 999; every other way of closing
// leaves it as it was.
class TFrmPenSet : public QDialog {
    Q_OBJECT
public:
    static constexpr int Confirmed = 999;

    explicit TFrmPenSet(QWidget* owner = nullptr);

    int Tag() const { return tag_; }
    bool IsConfirmed() const { return tag_ == Confirmed; }
    TPenChoice Chosen() const;
    void SetChoice(const TPenChoice& pen);

    void btn_OkClick();

    QGroupBox* GroupBox2;
    QLabel* Label4;
    TColorBox* PenColorBox;
    QLabel* Label5;
    TSpinEdit* EdtPenWidth;
    QPushButton* btn_Ok;
    QPushButton* Btn_Close;

private:
    int tag_ = 0;
};
