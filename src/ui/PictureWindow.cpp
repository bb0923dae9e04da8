/*
 * Shows a document's composite picture. Each repaint fills the damaged area with the window
 * colour, then draws the image from Compose() at the top-left.
 */
#include "ui/PictureWindow.h"

#include <QPainter>
#include <QPaintEvent>

TPictureWindow::TPictureWindow(QWidget* parent) : QWidget(parent), document_(nullptr, QString()) {
    setWindowTitle(QStringLiteral("Torvane"));
}

void TPictureWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    painter.drawImage(0, 0, document_.Compose().Image());
}
