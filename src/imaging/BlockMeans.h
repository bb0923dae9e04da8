#pragma once

#include <QImage>

// Blocks are summed in 16 bits: up to this scale no sum can overflow.
constexpr int MaxBlockScale = 65535 / 255;

// The mean of each whole scale x scale block of a 24-bit picture, rounded,
// as a 24-bit picture: the block average of OpenCV's area resize, at a third
// of its cost. The columns and rows past the last whole block are left out.
// The scale lies between 2 and MaxBlockScale, and within the picture's sides.
QImage BlockMeans(const QImage& picture, int scale);

// The same means built while the picture is decoded: the decoder hands over
// its rows as they come, still in the processor's cache, and the picture is
// not read from memory a second time.
class TBlockMeans {
public:
    TBlockMeans(int width, int height, int scale);

    // Adds the block rows that the picture's first `rows` rows complete; the
    // rows before those of earlier calls were added then.
    void AddRows(const QImage& picture, int rows);
    // The means of the block rows added so far, and of none after.
    const QImage& Means() const { return means_; }

private:
    int scale_;
    int done_ = 0;
    QImage means_;
};
