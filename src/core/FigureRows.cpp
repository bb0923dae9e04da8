#include "core/FigureRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The first pixel of row y of the ellipse inscribed in a w x h box: the
// leftmost pixel whose centre lies inside it, moved to the middle column when
// none does. The row's last pixel mirrors it.
int EllipseRowStart(int w, int h, int y) {
    const double dy = (y + 0.5) - h / 2.0;
    const double across = 1 - (dy * dy) / (h * h / 4.0);
    const double halfWidth = w / 2.0 * std::sqrt(std::max(across, 0.0));
    const int start = static_cast<int>(std::ceil(w / 2.0 - halfWidth - 0.5));
    // The middle rows span the whole width, so a flat ellipse reaches the sides.
    if (std::abs(2 * y + 1 - h) <= 1)
        return 0;
    return std::min(start, (w - 1) / 2);
}

} // namespace

QRect BoxOf(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

namespace {

// The corner ellipse of a box, as sizes without sign and at most the box;
// below 2 pixels on either side the corners stay square.
struct TCorner {
    int Width;
    int Height;
    bool Rounded;
};

TCorner CornerOf(int width, int height, int cornerWidth, int cornerHeight) {
    const int cw = std::min(std::abs(cornerWidth), width);
    const int ch = std::min(std::abs(cornerHeight), height);
    return {cw, ch, cw >= 2 && ch >= 2};
}

} // namespace

std::vector<TRowRun> RoundRectRows(int width, int height, int cornerWidth, int cornerHeight) {
    std::vector<TRowRun> rows;
    if (width <= 0 || height <= 0)
        return rows;
    rows.reserve(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows.push_back(RoundRectRow(width, height, cornerWidth, cornerHeight, y));
    return rows;
}

TRowRun RoundRectRow(int width, int height, int cornerWidth, int cornerHeight, int y) {
    const TCorner corner = CornerOf(width, height, cornerWidth, cornerHeight);
    // The corner ellipse's upper half cuts the top rows, its lower half the
    // bottom rows; the rows between them are straight.
    const int topRows = corner.Height / 2;
    const int bottomRows = corner.Height - topRows;
    int inset = 0;
    if (corner.Rounded && y < topRows)
        inset = EllipseRowStart(corner.Width, corner.Height, y);
    else if (corner.Rounded && y >= height - bottomRows)
        inset = EllipseRowStart(corner.Width, corner.Height, y - (height - corner.Height));
    return {inset, width - 1 - inset};
}

TRowRange StraightRows(int width, int height, int cornerWidth, int cornerHeight) {
    const TCorner corner = CornerOf(width, height, cornerWidth, cornerHeight);
    if (!corner.Rounded)
        return {0, height - 1};
    return {corner.Height / 2, height - (corner.Height - corner.Height / 2) - 1};
}
