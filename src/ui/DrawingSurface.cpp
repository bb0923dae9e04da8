#include "ui/DrawingSurface.h"

#include "core/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <cstring>
#include <optional>

namespace {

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

void TDrawingSurface::ShowPicture(const Picture& picture) {
    // Copy into the surface's own memory when the size still fits: sharing the
    // document's composite would make the next composition copy it afresh,
    // and fresh pages of a large photograph cost more than the copy.
    const QImage& source = picture.Image();
    if (picture_.Image().size() == source.size() && picture_.Image().format() == source.format() &&
        !source.isNull()) {
        std::memcpy(picture_.ScanLine(0), source.constBits(), static_cast<size_t>(source.sizeInBytes()));
    } else {
        picture_.SetImage(source.copy(), picture.PixelFormat());
    }
    SurfaceCanvas().Font = FontOf(font());
    setFixedSize(picture.Width(), picture.Height());
    update();
}

void TDrawingSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    const QRect shown = exposed & picture_.Image().rect();
    if (shown != exposed)
        painter.fillRect(exposed, palette().window());
    if (!shown.isEmpty())
        painter.drawImage(shown.topLeft(), picture_.Image(), shown);
}

void TDrawingSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (const auto button = ButtonOf(event->button()))
        emit MouseDown(*button, ShiftOf(*event), p.x(), p.y());
}

void TDrawingSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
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
