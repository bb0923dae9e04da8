#pragma once

#include "core/Colors.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

class Canvas;
class QColor;
class TGraphics;
struct TFont;

// The letters' size, in display pixels, of what an entry writes on the
// picture in its font: the font's own size when labels are fixed; else a
// fiftieth of the picture's shorter side at the zoom, never below the font.
int LabelPixelSize(const TGraphics& entry, const TFont& font);

// The same share of a picture of that size, in picture pixels.
int AutoLabelPixelSize(const QSize& picture);

// Black for light text, white for dark: the halo around the letters.
QColor HaloColour(TColor text);

// The box a label takes with its halo in the canvas's font, relative to the
// top-left of its text.
QRect LabelBox(const Canvas& canvas, const QString& text);

// Writes the text with its top-left at `at` in the canvas's font and colour,
// with a thin halo of the contrasting colour. Only whole pixels are set, so
// a view of the composite shows exactly the pixels of the whole.
void DrawLabel(Canvas& canvas, const QPoint& at, const QString& text);

// How far a label's box reaches from its centre in a direction of length 1.
double LabelReach(const QRect& box, const QPointF& direction);

// Where a label's text goes so that its box is centred on the point.
QPoint LabelCentredAt(const QRect& box, const QPointF& centre);

// Where a label's text goes so that its box lies beside `anchor`, `gap`
// pixels away from it in `direction` and wholly on that side of it.
QPoint PlaceLabel(const Canvas& canvas, const QString& text, const QPointF& anchor, const QPointF& direction,
                  int gap);
