#include "core/TextEntry.h"
#include "ui/TextEdit.h"

#include "ModalSupport.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Types each character as a key carrying its text, as the platform delivers
// characters that have no key of their own.
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Runs the installed entry window and answers it with the given steps.
QString Enter(std::function<void(TFrmTextEdit*)> answer) {
    InstallTextEntry();
    WhenModal<TFrmTextEdit>(std::move(answer));
    const QString typed = Platform::MakeTextEntry()->Execute(QString());
    Platform::SetTextEntryFactory({});
    return typed;
}

} // namespace

TEST(TextEntryWindow, BorderlessLightBluePanelWithPromptCrossAndMemo) {
    TFrmTextEdit window;
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.size(), QSize(353, 123));
    EXPECT_EQ(window.Panel1->geometry(), QRect(0, 0, 353, 123));
    EXPECT_EQ(window.Panel1->palette().color(QPalette::Window), QColor(144, 179, 221));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("请输入文字："));
    EXPECT_EQ(window.Image1->size(), QSize(13, 11));
    const QImage cross = window.Image1->pixmap().toImage();
    EXPECT_EQ(QColor(cross.pixel(0, 0)), QColor(212, 208, 200));
    EXPECT_EQ(QColor(cross.pixel(6, 5)), QColor(Qt::black));
    EXPECT_EQ(window.Memo1->size(), QSize(351, 101));
    EXPECT_EQ(window.Memo1->geometry().bottom() + 2, window.height()) << "aligned to the bottom, inside the border";
    EXPECT_EQ(window.Memo1->frameStyle(), QFrame::NoFrame);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    EXPECT_TRUE(window.Memo1->hasFocus());
}

TEST(TextEntryWindow, EnterStartsALineAndEscapeHandsTheTextBack) {
    const QString typed = Enter([](TFrmTextEdit* window) {
        Type(window->Memo1, QStringLiteral("第一行，"));
        QTest::keyClick(window->Memo1, Qt::Key_Return);
        QTest::keyClicks(window->Memo1, QStringLiteral("second"));
        QTest::keyClick(window->Memo1, Qt::Key_Escape);
    });
    EXPECT_EQ(typed, QStringLiteral("第一行，\r\nsecond"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(TextEntryWindow, TheCrossHandsTheTextBackToo) {
    const QString typed = Enter([](TFrmTextEdit* window) {
        Type(window->Memo1, QStringLiteral("宝石 3.2ct"));
        QTest::mouseClick(window->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(6, 5));
    });
    EXPECT_EQ(typed, QStringLiteral("宝石 3.2ct"));
}

TEST(TextEntryWindow, WithoutTheWindowNothingIsAskedAndTheTextIsEmpty) {
    EXPECT_EQ(Platform::MakeTextEntry()->Execute(QString()), QString());
}

TEST(TextEntryWindow, OpensWithTheGivenTextToCorrect) {
    InstallTextEntry();
    QString shown;
    WhenModal<TFrmTextEdit>([&shown](TFrmTextEdit* window) {
        shown = window->Memo1->toPlainText();
        Type(window->Memo1, QStringLiteral("2"));
        window->Image1Click();
    });
    const QString typed = Platform::MakeTextEntry()->Execute(QStringLiteral("重3.2克拉\r\n净度VS"));
    Platform::SetTextEntryFactory({});
    EXPECT_EQ(shown, QStringLiteral("重3.2克拉\n净度VS"));
    EXPECT_EQ(typed, QStringLiteral("重3.2克拉\r\n净度VS2")) << "typing goes on at the end";
}
