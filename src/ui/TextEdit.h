#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;

// The text box's entry window: borderless, centred on the screen, a light-blue
// panel with the prompt "请输入文字：", a small cross that closes it, and a
// multi-line memo where Enter starts a new line and Escape closes the window.
// Every way of closing hands the memo's text back; there is no cancelling.
//
//     TFrmTextEdit window;
//     window.exec();
//     const QString typed = window.Memo1->toPlainText();
class TFrmTextEdit : public QDialog {
    Q_OBJECT

public:
    explicit TFrmTextEdit(QWidget* owner = nullptr);

    // The cross's click handler: closes the window.
    void Image1Click();
    // Closes the window on Escape; true when the key was used so.
    bool Memo1KeyPress(const QKeyEvent& key);

    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Image1;
    QFrame* Shape1;
    QPlainTextEdit* Memo1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// Lets the text box ask for its text through ITextEntry with this window.
void InstallTextEntry();
