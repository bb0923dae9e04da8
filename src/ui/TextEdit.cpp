/*
 * Gives text boxes a multi-line entry window. InstallTextEntry registers a factory whose
 * TTextEditEntry opens TFrmTextEdit beside the box. That entry turns the caller's CR LF line ends
 * into the memo's LF and back, and returns nothing when the window is cancelled. The window checks
 * the length in accept, which both 确定 and Ctrl+Enter go through. An event filter on the memo
 * catches Ctrl+Enter before the memo can insert a line. On showing, the window places itself with
 * PlaceBeside inside the screen the box is on.
 */
#include "ui/TextEdit.h"

#include "core/TextEntry.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Between the text box and the window, in screen pixels.
constexpr int kGap = 8;

class TTextEditEntry : public ITextEntry {
public:
    // "a\r\nb" is shown as "a\nb" and comes back as "a\r\nb".
    std::optional<QString> Execute(const QString& text, const QRect& near) override {
        TFrmTextEdit window(QApplication::activeWindow());
        window.SetNear(near);
        window.Memo1->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        window.Memo1->moveCursor(QTextCursor::End);
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
        return window.Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
};

} // namespace

TFrmTextEdit::TFrmTextEdit(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("输入文字"));
    Label1 = new QLabel(QStringLiteral("请输入文字："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The face the text boxes draw with, which has the Chinese characters.
    Memo1->setFont(QFont(QStringLiteral("宋体"), 9));
    Memo1->setMinimumSize(351, 101);
    // The dialog sees the memo's key presses before the memo does, which lets Ctrl+Enter accept
    // instead of starting a line.
    Memo1->installEventFilter(this);
    Label1->setBuddy(Memo1);
    LblError = new QLabel(this);
    LblError->setObjectName(QStringLiteral("LblError"));
    LblError->setStyleSheet(QStringLiteral("color: #b00000"));
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // Enter belongs to the memo: no button takes it.
    for (QAbstractButton* button : Buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setAutoDefault(false);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Memo1);
    layout->addWidget(LblError);
    layout->addWidget(Buttons);
    Memo1->setFocus();
}

void TFrmTextEdit::accept() {
    // Counted as kept: each line end is two characters there.
    const QString text = Memo1->toPlainText();
    // A line end is one character in the memo but two once stored. "ab\ncd" is 5 characters here
    // and counts as 6, so with a MaxTextLength of 5 it is refused.
    if (text.size() + text.count(QLatin1Char('\n')) > MaxTextLength) {
        LblError->setText(QStringLiteral("文字太长：最多 %1 个字符").arg(MaxTextLength));
        Memo1->setFocus();
        return;
    }
    QDialog::accept();
}

bool TFrmTextEdit::Memo1KeyPress(const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Plain Enter and every other key return false, so the memo handles them as usual.
    if (!enter || !(key.modifiers() & Qt::ControlModifier))
        return false;
    accept();
    return true;
}

bool TFrmTextEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress)
        return Memo1KeyPress(static_cast<const QKeyEvent&>(*event));
    return QDialog::eventFilter(watched, event);
}

void TFrmTextEdit::showEvent(QShowEvent* event) {
    // An empty rectangle leaves the placement to the window system. When the box's centre lies on
    // no screen, the primary screen is used.
    if (!near_.isEmpty()) {
        const QScreen* screen = QGuiApplication::screenAt(near_.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            move(PlaceBeside(near_, frameGeometry().size().expandedTo(size()), screen->availableGeometry()));
    }
    QDialog::showEvent(event);
}

// Tries right, left, below and above in that order, each kGap pixels from the rectangle. The +1 is
// needed because QRect's right() and bottom() are its last pixel inside. For a rectangle spanning
// x 100..199, a window 300 wide and an area ending at 1919: 199+8+300 ≤ 1919, so the window goes
// at x 208 and at the rectangle's top.
QPoint PlaceBeside(const QRect& near, const QSize& window, const QRect& area) {
    QPoint at;
    if (near.right() + kGap + window.width() <= area.right())
        at = QPoint(near.right() + 1 + kGap, near.top());
    else if (near.left() - kGap - window.width() >= area.left())
        at = QPoint(near.left() - kGap - window.width(), near.top());
    else if (near.bottom() + kGap + window.height() <= area.bottom())
        at = QPoint(near.left(), near.bottom() + 1 + kGap);
    else
        at = QPoint(near.left(), near.top() - kGap - window.height());
    // Inside the area, its top-left first where the window is larger.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - window.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - window.height())));
    return at;
}

// Each text request builds a fresh TTextEditEntry through this factory.
void InstallTextEntry() {
    Platform::SetTextEntryFactory([] { return std::make_unique<TTextEditEntry>(); });
}
