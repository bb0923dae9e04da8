#pragma once

#include "core/Picture.h"
#include "core/Tint.h"

#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class TPictureFrame;

// The colour tint dialog "伪彩设置": three bars, twenty presets and a
// before/after preview. Each bar runs 0..510 and opens at 255; its offset is
// its position minus 255. The top bar sRed changes the blue byte and is
// labelled blue, the middle bar sBlue changes the red byte and is labelled red.
//
// Running it:
//
//     TFrmPseudo dialog(mainWindow, &document.Compose()); // or (owner) for the sample
//     dialog.exec();
//     if (dialog.Tag() == TFrmPseudo::Confirmed)
//         useTheTriple(dialog.Offsets());
//
// The picture is copied; both frames show it, and the preview tints the copy at
// full size. Without one the frames show the dialog's own 32 x 32 sample.
// Tag() is 0 until "确定" succeeds; then it is 999 and the triple is already
// stored in the settings file. Every other way of closing leaves it 0.
// A failed settings write is shown in a message box and keeps the dialog open.
class TFrmPseudo : public QDialog {
    Q_OBJECT

public:
    static constexpr int Confirmed = 999;
    static constexpr int Neutral = 255;

    explicit TFrmPseudo(QWidget* owner = nullptr, const Picture* picture = nullptr);

    int Tag() const { return tag_; }
    // The triple of the bars' positions: Red from sRed, Green from sGreen,
    // Blue from sBlue, each minus 255.
    TTintOffsets Offsets() const;

    // The controls' handlers. sRedScroll serves all three bars.
    void sRedScroll();
    void ListBox1Click();
    void ListBox1DblClick();
    void Button3Click(); // "无伪彩"
    void Button2Click(); // "确定"
    void Button1Click(); // "取消"

    QFrame* Panel5;
    TPictureFrame* Image1; // the untinted picture
    QFrame* Panel6;
    TPictureFrame* Image2; // the tinted preview
    QLabel* Label2;
    QScrollBar* sRed;
    QLabel* Label3;
    QScrollBar* sBlue;
    QLabel* Label1;
    QScrollBar* sGreen;
    QListWidget* ListBox1;
    QPushButton* Button3;
    QPushButton* Button2;
    QPushButton* Button1;

private:
    void SetBars(int red, int green, int blue);
    void UpdatePreview();

    // Image1's picture at 24 bits, converted once so that a preview update
    // only copies and tints.
    Picture untinted_;
    int tag_ = 0;
};

// The dialog's built-in sample: a small cut gem on a 256-colour palette.
Picture PseudoSamplePicture();

// Lets the closed shapes ask for a triple through ITintDialog; they get this
// dialog over its sample picture.
void InstallTintDialog();
