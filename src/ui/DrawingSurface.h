#pragma once

#include "core/Graphics.h"
#include "core/Picture.h"
#include "core/Platform.h"

#include <QWidget>
#include <functional>

// The paint box the user draws on. It has the composite's full size, for
// scrolling and coordinates, but keeps pixels only for the part of it that the
// scroll box shows: a 32-bit picture of that part, reused, that the objects
// draw their rubber bands on through SurfaceCanvas(). A paint event shows it
// and composes only what scrolling brought into sight, so nothing paints on
// the widget outside paint events.
class TDrawingSurface : public QWidget, public ISurface {
    Q_OBJECT
public:
    explicit TDrawingSurface(QWidget* parent = nullptr);

    // Composes a rectangle of the surface into a picture that shows part of it.
    using Composer = std::function<void(const QRect& rect, Picture& target)>;

    int Width() const override { return width(); }
    int Height() const override { return height(); }
    Canvas& SurfaceCanvas() override { return picture_.GetCanvas(); }
    QPoint ClientToScreen(const QPoint& point) const override { return mapToGlobal(point); }
    // Shows again what the objects drew on the canvas since the last time.
    void Invalidate() override;
    void Repaint() override { emit Paint(); }

    void SetComposer(Composer composer) { composer_ = std::move(composer); }
    // Takes the composite's size and composes the part in sight afresh.
    void ShowComposition(const QSize& size);
    // Composes one rectangle afresh (what a magnifier square covered).
    void Recompose(const QRect& rect);
    // The pixels in sight; their origin is their place on the surface.
    const Picture& Pixels() const { return picture_; }
    // The part of the surface that the scroll box shows.
    QRect ViewRect() const;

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
    // Moves the pixels to the part in sight and composes what they lack: all
    // of it, or what was not in sight before when the pixels are kept.
    void FollowView(bool keepPixels);
    void ComposeInto(const QRect& rect);

    Picture picture_;
    QImage spare_;
    Composer composer_;
};
