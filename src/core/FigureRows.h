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
// The same figure's rows from firstRow to lastRow only (kept inside the box):
// the rows that a view of a large figure shows.
std::vector<TRowRun> RoundRectRows(int width, int height, int cornerWidth, int cornerHeight, int firstRow,
                                   int lastRow);
