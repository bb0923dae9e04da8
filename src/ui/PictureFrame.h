#pragma once

#include "core/Picture.h"

#include <QImage>
#include <QWidget>

// A picture frame that shows its picture stretched to the frame's size, the
// aspect ratio not kept.
class TPictureFrame : public QWidget {
public:
    explicit TPictureFrame(QWidget* parent = nullptr);

    const Picture& GetPicture() const { return picture_; }
    void SetPicture(const Picture& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Restretch();

    Picture picture_;
    // The picture at the frame's size, made once per change, so a repaint
    // never scales a large picture again.
    QImage shown_;
};
