#pragma once

#include "core/ChoiceDialogs.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QFontDialog;
class QLabel;
class TColorBox;

// The font dialog: Qt's font chooser with its effects (underline,
// strike-out) and a colour list beside them, and below them how the labels
// on the picture are sized ("标注字号") and what closed shapes show ("图上显示").
//
//     TFontDialog dialog(mainWindow);
//     dialog.SetChoice({surfaceFont, document.Labels});
//     dialog.exec();
//     if (dialog.IsConfirmed())
//         use(dialog.Chosen());
//
// The chosen font keeps the character set of the font it opened on; its face
// keeps the given name and pitch while the user leaves the face as it was shown.
class TFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* owner = nullptr);

    bool IsConfirmed() const { return result() == Accepted; }
    TFontChoice Chosen() const;
    void SetChoice(const TFontChoice& choice);

    QFontDialog* Fonts;
    QLabel* ColorLabel;
    TColorBox* ColorBox;
    // 自动, 固定.
    QComboBox* CmbLabelSize;
    // 无, 尺寸, 尺寸和面积.
    QComboBox* CmbShapeValues;
    QDialogButtonBox* Buttons;

private:
    TFont ChosenFont() const;
    TFont initial_;
    QString initialFamily_;
};
