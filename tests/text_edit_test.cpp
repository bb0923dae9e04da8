/*
 * Tests the modal text-entry window: its title, labels and focus, which keys and buttons accept or
 * abandon the text, the length limit, the conversion of line ends, and where the window opens
 * beside a rectangle. Enter installs the real entry window, schedules the test's steps to run once
 * that window is modal, asks through the platform factory, and then clears the factory.
 * PlaceBeside is also tested on its own with a fixed screen area, so each position can be worked
 * out by hand.
 */
#include "core/TextEntry.h"
#include "ui/TextEdit.h"

#include "ModalSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Types each character as a key carrying its text, as the platform delivers
// characters that have no key of their own.
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // sendEvent delivers the press and the release at once, so the text is in the memo when
        // Type returns.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Runs the installed entry window beside a rectangle and answers it with the given steps.
std::optional<QString> Enter(std::function<void(TFrmTextEdit*)> answer, const QString& text = QString(),
                             const QRect& near = QRect()) {
    InstallTextEntry();
    WhenModal<TFrmTextEdit>(std::move(answer));
    // The answer steps run while Execute waits on the modal window; the result is the accepted
    // text, or nullopt when the text is abandoned.
    const std::optional<QString> typed = Platform::MakeTextEntry()->Execute(text, near);
    Platform::SetTextEntryFactory({});
    return typed;
}

} // namespace

TEST(TextEntryWindow, TitledWithPromptMemoAndBothButtons) {
    TFrmTextEdit window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("输入文字"));
    EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint) << "a title and a close button";
    EXPECT_EQ(window.Label1->text(), QStringLiteral("请输入文字："));
    EXPECT_EQ(window.Buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(window.Buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The memo has focus once the window is shown, so typing goes straight into it.
    EXPECT_TRUE(window.Memo1->hasFocus());
}

TEST(TextEntryWindow, EnterStartsALineAndOkOrCtrlEnterAcceptsTheText) {
    const std::function<void(TFrmTextEdit*)> accepts[] = {
        [](TFrmTextEdit* window) { window->Buttons->button(QDialogButtonBox::Ok)->click(); },
        [](TFrmTextEdit* window) { QTest::keyClick(window->Memo1, Qt::Key_Return, Qt::ControlModifier); },
        [](TFrmTextEdit* window) { QTest::keyClick(window->Memo1, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier); }};
    for (const auto& accept : accepts) {
        const std::optional<QString> typed = Enter([&accept](TFrmTextEdit* window) {
            Type(window->Memo1, QStringLiteral("第一行，"));
            // A plain Return adds a line break instead of accepting.
            QTest::keyClick(window->Memo1, Qt::Key_Return);
            QTest::keyClicks(window->Memo1, QStringLiteral("second"));
            accept(window);
        });
        // The memo's line break comes back as CR LF.
        EXPECT_EQ(typed, QStringLiteral("第一行，\r\nsecond"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(TextEntryWindow, CancelEscapeAndTheCloseButtonAbandonTheText) {
    const std::function<void(TFrmTextEdit*)> abandons[] = {
        [](TFrmTextEdit* window) { window->Buttons->button(QDialogButtonBox::Cancel)->click(); },
        [](TFrmTextEdit* window) { QTest::keyClick(window->Memo1, Qt::Key_Escape); },
        [](TFrmTextEdit* window) { window->close(); }};
    for (const auto& abandon : abandons) {
        const std::optional<QString> typed = Enter([&abandon](TFrmTextEdit* window) {
            Type(window->Memo1, QStringLiteral("宝石 3.2ct"));
            abandon(window);
        });
        EXPECT_EQ(typed, std::nullopt);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The longest text the annotation file keeps is taken, counted with its CR LF
// line ends; one character more keeps the window open with the reason.
TEST(TextEntryWindow, TakesTextUpToTheLongestATextBoxKeeps) {
    // Each side has M/2 − 1 characters, plus the two-character CR LF: (M/2 − 1) × 2 + 2 = M,
    // exactly the limit.
    const QString lines = QString(MaxTextLength / 2 - 1, QLatin1Char('x')) + QStringLiteral("\r\n") +
                          QString(MaxTextLength / 2 - 1, QLatin1Char('y'));
    ASSERT_EQ(lines.size(), MaxTextLength);
    for (const bool tooLong : {false, true}) {
        SCOPED_TRACE(tooLong);
        QString reason;
        const std::optional<QString> typed = Enter(
            [&](TFrmTextEdit* window) {
                // One more character makes M + 1; Ok then leaves the window open with LblError
                // set, so the steps have to cancel it themselves.
                if (tooLong)
                    Type(window->Memo1, QStringLiteral("z"));
                window->Buttons->button(QDialogButtonBox::Ok)->click();
                reason = window->LblError->text();
                if (window->isVisible())
                    window->Buttons->button(QDialogButtonBox::Cancel)->click();
            },
            lines);
        EXPECT_EQ(typed, tooLong ? std::nullopt : std::optional<QString>(lines));
        EXPECT_EQ(reason, tooLong ? QStringLiteral("文字太长：最多 100000 个字符") : QString());
    }
}

TEST(TextEntryWindow, WithoutTheWindowNothingIsAskedAndTheRequestIsAbandoned) {
    EXPECT_EQ(Platform::MakeTextEntry()->Execute(QStringLiteral("净度VS"), QRect()), std::nullopt);
}

TEST(TextEntryWindow, OpensBesideTheBoxWithTheGivenTextToCorrect) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect box(area.left() + 20, area.top() + 30, 200, 100);
    QString shown;
    QRect placed;
    const std::optional<QString> typed = Enter(
        [&](TFrmTextEdit* window) {
            shown = window->Memo1->toPlainText();
            placed = window->frameGeometry();
            Type(window->Memo1, QStringLiteral("2"));
            window->Buttons->button(QDialogButtonBox::Ok)->click();
        },
        QStringLiteral("重3.2克拉\r\n净度VS"), box);
    // The memo shows plain LF line ends, and the returned text has CR LF again.
    EXPECT_EQ(shown, QStringLiteral("重3.2克拉\n净度VS"));
    EXPECT_EQ(typed, QStringLiteral("重3.2克拉\r\n净度VS2")) << "typing goes on at the end";
    EXPECT_FALSE(placed.intersects(box));
    EXPECT_LT(placed.left() - box.right(), 40) << "beside the box, not at the screen's centre";
}

TEST(TextEntryWindow, PlacedRightOfTheBoxElseLeftElseBelowAndAlwaysOnTheScreen) {
    // A fixed 1600×1000 area and a 400×200 window make each expected position computable.
    const QRect area(0, 0, 1600, 1000);
    const QSize window(400, 200);
    struct Case {
        QRect near;
        QPoint at;
    };
    // Right is the box's right edge 400 plus an 8-pixel gap, 408; left is 1000 − 8 − 400 = 592;
    // failing both, below is 100 + 300 + 8 = 408, else above is 700 − 8 − 200 = 492; off-area
    // positions are clamped, so x −50 becomes 0 and y 950 becomes 1000 − 200 = 800.
    for (const Case c : {Case{{100, 100, 300, 200}, {408, 100}},      // right
                         Case{{1000, 100, 500, 200}, {592, 100}},     // left
                         Case{{100, 100, 1400, 300}, {100, 408}},     // below
                         Case{{100, 700, 1400, 250}, {100, 492}},     // above
                         Case{{-50, 900, 1700, 300}, {0, 692}},       // above, pushed inside
                         Case{{1300, 950, 200, 200}, {892, 800}}}) {  // left, pushed up
        EXPECT_EQ(PlaceBeside(c.near, window, area), c.at) << c.near.x() << "," << c.near.y();
    }
}
