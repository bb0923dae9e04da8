#pragma once

#include <QString>

// The progress bar of a batch on a terminal: the bar, files done of total,
// the rate, and the time left at that rate ("--:--" before the first file is
// done), as one line of at most 80 columns.
QString ProgressLine(int done, int total, double seconds);
