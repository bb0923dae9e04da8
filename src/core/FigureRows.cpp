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

std::vector<TRowRun> RoundRectRows(int width, int height, int cornerWidth, int cornerHeight) {
    return RoundRectRows(width, height, cornerWidth, cornerHeight, 0, height - 1);
}

std::vector<TRowRun> RoundRectRows(int width, int height, int cornerWidth, int cornerHeight, int firstRow,
                                   int lastRow) {
    std::vector<TRowRun> rows;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, height - 1);
    if (width <= 0 || height <= 0 || firstRow > lastRow)
        return rows;
    const int cw = std::min(std::abs(cornerWidth), width);
    const int ch = std::min(std::abs(cornerHeight), height);
    const bool rounded = cw >= 2 && ch >= 2;
    // The corner ellipse's upper half cuts the top rows, its lower half the
    // bottom rows; the rows between them are straight.
    const int topRows = ch / 2;
    const int bottomRows = ch - topRows;
    rows.reserve(static_cast<size_t>(lastRow - firstRow + 1));
    for (int y = firstRow; y <= lastRow; ++y) {
        int inset = 0;
        if (rounded && y < topRows)
            inset = EllipseRowStart(cw, ch, y);
        else if (rounded && y >= height - bottomRows)
            inset = EllipseRowStart(cw, ch, y - (height - ch));
        rows.push_back({inset, width - 1 - inset});
    }
    return rows;
}
