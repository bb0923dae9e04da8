#pragma once

#include <QByteArray>
#include <QImage>

// Metafiles played by our own record player (GdiPlayer) at their own size in
// pixels onto white. Errors are EInvalidGraphic with the reason.

// An enhanced metafile: the picture frame from the header at the screen's
// resolution, and the frame mapped onto the whole picture. EMF+ records are
// skipped; the plain records that writers put beside them are drawn.
QImage PlayEnhancedMetafile(const QByteArray& bytes);

// A Windows metafile: the placeable header's box at its units per inch, or
// without that header the first window extent in pixels.
QImage PlayWindowsMetafile(const QByteArray& bytes);
