#pragma once

#include <QRect>
#include <vector>

// The pixels of the box between two corners whose right and bottom lie just
// outside, whichever corner comes first; empty when the corners share a row
// or a column.
QRect BoxOf(int x1, int y1, int x2, int y2);

// One run of pixels of a row, from Left to Right inclusive.
struct TRowRun {
    int Left;
    int Right;
    bool operator==(const TRowRun&) const = default;
};

// The rounded rectangle that fills a box of width x height pixels, as one run
// per row relative to the box's top-left corner. Its corners are cut by the
// ellipse of cornerWidth x cornerHeight pixels (taken without sign and at most
// the box; below 2 the corner stays square); with the whole box as corner it
// is the ellipse inscribed in the box. Every pixel lies inside the box, and
// every row and every column of the box holds at least one pixel, so the
// figure touches all four sides however flat or thin it is.
std::vector<TRowRun> RoundRectRows(int width, int height, int cornerWidth, int cornerHeight);
// Row y (0 to height - 1) of the same figure: a view of a large figure lays
// out only the rows it shows.
TRowRun RoundRectRow(int width, int height, int cornerWidth, int cornerHeight, int y);
// The rows from First to Last of the same figure that its corners leave
// whole, from the box's left to its right; First > Last when there are none.
struct TRowRange {
    int First;
    int Last;
};
TRowRange StraightRows(int width, int height, int cornerWidth, int cornerHeight);
