#pragma once

#include "objects/PictureMeasurement.h"

#include <QStringList>
#include <atomic>
#include <functional>

// Reads one picture file and measures it; a file that cannot be read or
// measured gives its row with the reason.
TPictureRow MeasureFile(const QString& file, const TMeasureOptions& options);

struct TBatchCounts {
    int Measured = 0;
    int Failed = 0;
    // Stopped on request before every file was measured.
    bool Stopped = false;
};

// Measures the files on `jobs` threads, each holding one decoded picture at a
// time and working on it alone (fewer files share the threads out), and hands every row to `write` on the calling thread in the order of
// the files, whatever order they finish in; `written` follows each with the
// count written so far. Once `stop` is set no further file is begun: the
// files under way are finished and written, so the rows written are those of
// the list's first files. An exception from `write` ends the batch once the
// files under way are done, and goes to the caller.
TBatchCounts MeasureBatch(const QStringList& files, const TMeasureOptions& options, int jobs,
                          const std::function<void(const TPictureRow&)>& write,
                          const std::function<void(int written)>& written, const std::atomic<bool>& stop);
