#pragma once

#include "core/Graphics.h"
#include "core/Picture.h"
#include "core/Platform.h"

#include <QWidget>

// The paint box the user draws on. Its pixels live in a picture of ours: the
// objects draw their rubber bands on it through SurfaceCanvas(), and a paint
// event only shows it, so nothing paints on the widget outside paint events.
class TDrawingSurface : public QWidget, public ISurface {
    Q_OBJECT
public:
    explicit TDrawingSurface(QWidget* parent = nullptr);

    int Width() const override { return width(); }
    int Height() const override { return height(); }
    Canvas& SurfaceCanvas() override { return picture_.GetCanvas(); }
    QPoint ClientToScreen(const QPoint& point) const override { return mapToGlobal(point); }
    void Invalidate() override { update(); }
    void Repaint() override { emit Paint(); }

    // Takes the picture's pixels and its size, and shows them.
    void ShowPicture(const Picture& picture);
    const Picture& Pixels() const { return picture_; }

signals:
    // The window answers by showing the document's composite picture.
    void Paint();
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Picture picture_;
};
