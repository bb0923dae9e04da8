#pragma once

#include <QtGlobal>
#include <functional>

// Runs work(first, end) over bands of the rows [0, rows) that together cover
// each row once, the bands at once on the machine's cores. The work must
// write only its own rows' pixels, so that the result is the same however the
// rows are split. A picture too small to be worth the threads is one band.
// An exception from any band is raised here once all bands have stopped.
void ForEachRowBand(int rows, qsizetype rowBytes, const std::function<void(int first, int end)>& work);

// How many threads the bands run on (the cores, at first) and the fewest bytes
// a band holds. Tests set them to compare splits, down to a band per row.
void SetRowBanding(int threads, qsizetype minimumBandBytes);
int RowThreads();
qsizetype MinimumBandBytes();
