#pragma once

#include "core/ChoiceDialogs.h"

#include <QDialog>

class QDialogButtonBox;
class QFontDialog;
class QLabel;
class TColorBox;

// The font dialog: Qt's font chooser with its effects (underline,
// strike-out) and a colour list beside them.
//
//     TFontDialog dialog(mainWindow);
//     dialog.SetChosenFont(surfaceFont);
//     if (dialog.exec() == QDialog::Accepted)
//         use(dialog.ChosenFont());
//
// The chosen font keeps the character set of the font it opened on; its face
// keeps the given name and pitch while the user leaves the face as it was shown.
class TFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* owner = nullptr);

    TFont ChosenFont() const;
    void SetChosenFont(const TFont& font);

    QFontDialog* Fonts;
    QLabel* ColorLabel;
    TColorBox* ColorBox;
    QDialogButtonBox* Buttons;

private:
    TFont initial_;
    QString initialFamily_;
};

// Lets the font command ask through IFontDialog.
void InstallFontDialog();
