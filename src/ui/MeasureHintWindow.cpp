/*
 * Draws a tooltip-style hint window that takes no focus and lets mouse events pass through.
 * ActivateHint stores the text, sizes the window and shows it if it is hidden. paintEvent then
 * draws that text in a pale yellow box with a black border.
 */
#include "ui/MeasureHintWindow.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kMargin = 2;
}

TMeasureHintWindow::TMeasureHintWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TMeasureHintWindow::ActivateHint(const QRect& screenRect, const QString& text) {
    text_ = text;
    const QFontMetrics metrics(font());
    // Width is the text plus a margin on each side and two pixels for the border. For example,
    // text 100 pixels wide needs 100 + 2×2 + 2 = 106.
    const QSize needed(metrics.horizontalAdvance(text) + 2 * kMargin + 2, metrics.height() + 2);
    // expandedTo only grows the rectangle, so a screen rectangle wider than the text keeps its
    // size.
    setGeometry(QRect(screenRect.topLeft(), screenRect.size().expandedTo(needed)));
    if (!isVisible())
        show();
    update();
}

void TMeasureHintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 225));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect().adjusted(kMargin + 1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, text_);
}
