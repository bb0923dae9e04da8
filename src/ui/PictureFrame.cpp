/*
 * Keeps a picture together with a copy scaled to the widget's current size. The copy is rebuilt on
 * each SetPicture and each resize, so painting only draws the prepared copy at the top-left
 * corner.
 */
#include "ui/PictureFrame.h"

#include <QPainter>

TPictureFrame::TPictureFrame(QWidget* parent) : QWidget(parent) {}

void TPictureFrame::SetPicture(const Picture& picture) {
    picture_ = picture;
    Restretch();
    update();
}

void TPictureFrame::resizeEvent(QResizeEvent*) {
    Restretch();
}

void TPictureFrame::Restretch() {
    // An empty picture or a frame with no area leaves shown_ null, and paintEvent then draws
    // nothing.
    shown_ = picture_.Empty() || width() <= 0 || height() <= 0
                 ? QImage()
                 : StretchNearest(picture_.Image(), width(), height());
}

void TPictureFrame::paintEvent(QPaintEvent*) {
    if (shown_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, shown_);
}
