/*
 * Turns Qt mouse events into the program's button and shift-state signals, and keeps a picture
 * that covers only the visible part of the surface. FollowView moves that picture to the current
 * view by swapping it with a spare image and copying the rows that stay in sight. ComposeInto
 * fills the rest through the composer callback, or with white when there is none. Each paint event
 * follows the view first and then copies the held picture to the widget, while Invalidate repaints
 * only what the canvas reports as touched since the last call.
 */
#include "ui/DrawingSurface.h"

#include "core/Canvas.h"

#include <QRegion>

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <cstring>
#include <optional>

namespace {

// Buttons other than left, right and middle have no code, so their presses, double clicks and
// releases emit nothing.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return std::nullopt;
    }
}

// Combines the keyboard modifiers with the buttons held at the event. For a press, Qt's buttons()
// already includes the pressed button; for a release it no longer does.
TShiftState ShiftOf(const QMouseEvent& event) {
    TShiftState shift = 0;
    const Qt::KeyboardModifiers keys = event.modifiers();
    if (keys & Qt::ShiftModifier)
        shift |= ssShift;
    if (keys & Qt::AltModifier)
        shift |= ssAlt;
    if (keys & Qt::ControlModifier)
        shift |= ssCtrl;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

// The surface canvas's font follows the window's font, as a paint box's does.
TFont FontOf(const QFont& font) {
    TFont result;
    result.Name = font.family();
    // A pixel-sized font becomes a negative Height (the window's 11-pixel font gives -11). A
    // point-sized font is rounded to whole points for SetSize.
    if (font.pixelSize() > 0)
        result.Height = -font.pixelSize();
    else
        result.SetSize(qRound(font.pointSizeF()));
    return result;
}

} // namespace

TDrawingSurface::TDrawingSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held reach the objects too (click, move, click).
    setMouseTracking(true);
    resize(467, 307);
}

QRect TDrawingSurface::ViewRect() const {
    const QWidget* port = parentWidget();
    // The surface rect intersected with the viewport's area, moved into surface coordinates.
    // Example: a surface at (-40,-10) in a 300x200 viewport shows (40,10) to (339,209).
    return port ? rect() & QRect(-pos(), port->size()) : rect();
}

void TDrawingSurface::ComposeInto(const QRect& rect) {
    // Only the part covered by the held pixels can be composed; anything outside is ignored.
    const QRect area = rect & picture_.Clip();
    if (area.isEmpty())
        return;
    if (composer_) {
        composer_(area, picture_);
    } else {
        Canvas& canvas = picture_.GetCanvas();
        CanvasStyleGuard keep(canvas);
        canvas.Pen.Mode = pmCopy;
        canvas.Brush.SetColor(clWhite);
        canvas.FillRect(area);
        // Takes the white fill out of the touched region, so the next Invalidate does not repaint
        // it again.
        canvas.TakeTouched();
    }
}

void TDrawingSurface::FollowView(bool keepPixels) {
    const QRect wanted = ViewRect();
    const QRect held = picture_.Clip();
    // The view has not moved and pixels are held, so nothing is copied. Without keepPixels, all of
    // it is composed afresh.
    if (wanted == held && !picture_.Empty()) {
        if (!keepPixels)
            ComposeInto(wanted);
        return;
    }
    // Into the spare buffer, which then changes places with the shown one: a
    // scroll step copies what stays in sight and allocates nothing.
    if (spare_.size() != wanted.size())
        spare_ = NewImage(wanted.width(), wanted.height(), QImage::Format_RGB32);
    // Only the rows and columns shared by the old and new view are kept; with no held pixels, or
    // keepPixels false, nothing is kept. Example: scrolling a 200-row view down by 30 keeps 170
    // rows and composes only the 30 new ones.
    const QRect kept = picture_.Empty() || !keepPixels ? QRect() : wanted & held;
    // Four bytes per pixel in the 32-bit format. Each kept row is copied from its place in the
    // held image to its place in the spare one, each offset by its own origin.
    for (int y = kept.top(); y <= kept.bottom(); ++y)
        std::memcpy(spare_.scanLine(y - wanted.top()) + 4 * (kept.left() - wanted.left()),
                    picture_.ScanLine(y - held.top()) + 4 * (kept.left() - held.left()),
                    static_cast<size_t>(kept.width()) * 4);
    QImage shown = picture_.Image();
    picture_.SetImage(std::move(spare_), pf32bit);
    spare_ = std::move(shown);
    picture_.ShowDisplayPart(wanted.topLeft(), size(), wanted);
    // QRegion splits what was not kept into rectangles, and each one is composed on its own.
    for (const QRect& part : QRegion(wanted).subtracted(kept))
        ComposeInto(part);
}

void TDrawingSurface::ShowComposition(const QSize& size) {
    SurfaceCanvas().Font = FontOf(font());
    setFixedSize(size);
    // A new size or composition makes every held pixel stale, so nothing is kept.
    FollowView(false);
    update();
}

void TDrawingSurface::Recompose(const QRect& rect) {
    // Following the view first makes the rectangle land in pixels that match what is in sight now.
    FollowView(true);
    ComposeInto(rect);
    update(rect);
}

void TDrawingSurface::Invalidate() {
    const QRect touched = SurfaceCanvas().TakeTouched();
    if (!touched.isEmpty())
        update(touched);
}

void TDrawingSurface::paintEvent(QPaintEvent* event) {
    // The scroll box may have moved the surface since the last paint. Following here composes
    // whatever came into sight before anything is drawn.
    FollowView(true);
    QPainter painter(this);
    const QRect exposed = event->rect();
    const QRect shown = exposed & picture_.Clip();
    // WA_OpaquePaintEvent leaves no background, so exposed parts outside the held pixels are
    // filled with the window colour.
    if (shown != exposed)
        painter.fillRect(exposed, palette().window());
    if (!shown.isEmpty())
        painter.drawImage(shown.topLeft(), picture_.Image(), shown.translated(-picture_.Origin()));
}

void TDrawingSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (const auto button = ButtonOf(event->button()))
        emit MouseDown(*button, ShiftOf(*event), p.x(), p.y());
}

void TDrawingSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // A double click is sent as a press with ssDouble added.
    if (const auto button = ButtonOf(event->button()))
        emit MouseDown(*button, ShiftOf(*event) | ssDouble, p.x(), p.y());
}

void TDrawingSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit MouseMove(ShiftOf(*event), p.x(), p.y());
}

void TDrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (const auto button = ButtonOf(event->button()))
        emit MouseUp(*button, ShiftOf(*event), p.x(), p.y());
}
