#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;

// The text box's entry window "输入文字": the prompt "请输入文字：", a
// multi-line memo where Enter starts a new line, and 确定 and 取消. 确定 or
// Ctrl+Enter accepts the text; 取消, Escape or the window's close button
// abandons it. It opens beside the text box it asks for, and takes no text
// longer than MaxTextLength.
//
//     TFrmTextEdit window;
//     window.SetNear(boxOnScreen);
//     if (window.exec() == QDialog::Accepted)
//         use(window.Memo1->toPlainText());
class TFrmTextEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTextEdit(QWidget* owner = nullptr);
    // The screen rectangle to open beside; an empty one leaves the place to
    // the window system.
    void SetNear(const QRect& near) { near_ = near; }
    // Accepts on Ctrl+Enter; true when the key was used so.
    bool Memo1KeyPress(const QKeyEvent& key);

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QLabel* LblError;
    QDialogButtonBox* Buttons;

    // Keeps the window open, saying why, over a text longer than a text box
    // holds.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect near_;
};

// The top-left of a window of that size beside a rectangle and inside the
// screen's area: right of it, else left of it, else below or above it;
// pushed inside the area when it fits nowhere.
QPoint PlaceBeside(const QRect& near, const QSize& window, const QRect& area);

// Lets the text box ask for its text through ITextEntry with this window.
void InstallTextEntry();
