#pragma once

#include <QtGlobal>

// Converts a row of 24-bit pixels (blue, green, red bytes) to opaque 32-bit
// ones (0xFFRRGGBB, Qt's RGB32).
void Bgr24ToRgb32(const uchar* in, quint32* out, int count);

// Converts a row of 32-bit pixels to 24-bit ones, dropping the top byte.
void Rgb32ToBgr24(const quint32* in, uchar* out, int count);

// out[i] = pixels[index[i]] for an index that starts within the `available`
// pixels and rises by none or one per step: the columns of an enlargement.
void RepeatPixels(const quint32* pixels, int available, const int* index, quint32* out, int count);

// Asks the processor to start loading the bytes: a row that will be read
// next while this one is worked on. Rows of a large picture lie far apart,
// where the processor does not guess them by itself.
void PrefetchBytes(const uchar* from, qsizetype count);
