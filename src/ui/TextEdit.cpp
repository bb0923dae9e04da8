#include "ui/TextEdit.h"

#include "core/Colors.h"
#include "core/TextEntry.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>

namespace {

constexpr TColor kPanelColour = 14529424; // light blue: red 144, green 179, blue 221

// The close button's picture: a small black cross on light grey.
QPixmap CrossPicture() {
    QImage image(13, 11, QImage::Format_RGB32);
    image.fill(QColor(212, 208, 200));
    for (int i = 0; i < 7; ++i) {
        image.setPixel(3 + i, 2 + i, qRgb(0, 0, 0));
        image.setPixel(9 - i, 2 + i, qRgb(0, 0, 0));
    }
    return QPixmap::fromImage(image);
}

class TTextEditEntry : public ITextEntry {
public:
    QString Execute(const QString& text) override {
        TFrmTextEdit window(QApplication::activeWindow());
        window.Memo1->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        window.Memo1->moveCursor(QTextCursor::End);
        window.exec();
        return window.Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
};

} // namespace

TFrmTextEdit::TFrmTextEdit(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(353, 123);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 353, 123);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setLineWidth(1);
    QPalette panelColours = Panel1->palette();
    panelColours.setColor(QPalette::Window, ToQColor(kPanelColour));
    panelColours.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(panelColours);
    Panel1->setAutoFillBackground(true);

    // Child places are in the panel's client area, inside its one-pixel border.
    Label1 = new QLabel(QStringLiteral("请输入文字："), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(1 + 3, 1 + 3, 84, 13);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(CrossPicture());
    Image1->setGeometry(1 + 334, 1 + 4, 13, 11);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    Shape1 = new QFrame(Panel1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(1 + 2, 1 + 19, 349, 6);
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setLineWidth(1);
    QPalette shapeColours = Shape1->palette();
    shapeColours.setColor(QPalette::Window, Qt::white);
    shapeColours.setColor(QPalette::WindowText, Qt::black);
    Shape1->setPalette(shapeColours);
    Shape1->setAutoFillBackground(true);

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(1 + 0, 1 + 20, 351, 101);
    Memo1->setFrameStyle(QFrame::NoFrame);
    // The face the text boxes draw with, which has the Chinese characters.
    Memo1->setFont(QFont(QStringLiteral("宋体"), 9));
    Memo1->installEventFilter(this);
    Memo1->setFocus();
}

void TFrmTextEdit::Image1Click() { accept(); }

bool TFrmTextEdit::Memo1KeyPress(const QKeyEvent& key) {
    if (key.key() != Qt::Key_Escape)
        return false;
    accept();
    return true;
}

bool TFrmTextEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress)
        return Memo1KeyPress(static_cast<const QKeyEvent&>(*event));
    return QDialog::eventFilter(watched, event);
}

void TFrmTextEdit::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void InstallTextEntry() {
    Platform::SetTextEntryFactory([] { return std::make_unique<TTextEditEntry>(); });
}
