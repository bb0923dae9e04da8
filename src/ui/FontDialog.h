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
//     dialog.SetChoice(surfaceFont);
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
    TFont Chosen() const;
    void SetChoice(const TFont& font);

    QFontDialog* Fonts;
    QLabel* ColorLabel;
    TColorBox* ColorBox;
    QDialogButtonBox* Buttons;

private:
    TFont initial_;
    QString initialFamily_;
};
