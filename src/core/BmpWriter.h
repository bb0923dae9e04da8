#pragma once

#include "core/SafeFileWriter.h"

#include <QString>

// Writes an uncompressed 24-bit Windows BMP through the safe writer, its rows
// given top first in bands of any size as they are made: each band goes to
// its place in the file, which holds the bottom row first. The file is in
// place only after Commit, once every row was given.
class TBmpWriter {
public:
    TBmpWriter(const QString& fileName, int width, int height);

    // Rows [top, top + count) of 24-bit (blue, green, red) pixels, the first
    // at `first` and each `stride` bytes on.
    void WriteRows(int top, const uchar* first, qsizetype stride, int count);
    void Commit() { file_.Commit(); }

private:
    TSafeFileWriter file_;
    int width_;
    int height_;
    qint64 rowBytes_;
};
