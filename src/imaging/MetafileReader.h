#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Metafiles played by our own record player (GdiPlayer) at their own size in
// pixels. Each is played over a 32-bit canvas of that size, so what it leaves
// undrawn keeps the canvas's pixels. Errors are EInvalidGraphic with the reason.

// An enhanced metafile: the picture frame from the header at the screen's
// resolution, and the frame mapped onto the whole canvas. EMF+ records are
// skipped; the plain records that writers put beside them are drawn.
QSize EnhancedMetafileSize(const QByteArray& bytes);
void PlayEnhancedMetafile(const QByteArray& bytes, QImage& canvas);

// A Windows metafile: the placeable header's box at its units per inch, or
// without that header the first window extent in pixels.
QSize WindowsMetafileSize(const QByteArray& bytes);
void PlayWindowsMetafile(const QByteArray& bytes, QImage& canvas);
