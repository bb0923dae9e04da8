#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class Canvas;

// The drawing surface as the objects see it: a picture of the surface's pixels
// that rubber bands are drawn on, its size, and its place on the screen.
class ISurface {
public:
    virtual ~ISurface() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual Canvas& SurfaceCanvas() = 0;
    virtual QPoint ClientToScreen(const QPoint& point) const = 0;
    // Shows the surface's pixels again after objects drew on its canvas.
    virtual void Invalidate() = 0;
    // Rebuilds the surface's pixels from the document's composite picture.
    virtual void Repaint() = 0;
};

// A small floating window that shows a text at a screen rectangle.
class IHintWindow {
public:
    virtual ~IHintWindow() = default;
    virtual void ActivateHint(const QRect& screenRect, const QString& text) = 0;
    virtual void ReleaseHandle() = 0;
};

namespace Platform {
using HintWindowFactory = std::function<std::unique_ptr<IHintWindow>()>;
// The shell installs the real hint window; without it hints go nowhere.
void SetHintWindowFactory(HintWindowFactory factory);
std::unique_ptr<IHintWindow> MakeHintWindow();
} // namespace Platform
