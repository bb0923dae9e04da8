#pragma once

#include <QImage>

// Pixels of pictures at least this large get memory of their own (see
// LargeImage); smaller ones come from the ordinary heap.
constexpr qsizetype LargePictureBytes = qsizetype(4) << 20;

// Bytes of one row of a picture of the format as Qt lays it out: a whole
// number of 32-bit words.
qsizetype RowBytes(int width, QImage::Format format);

// An image whose pixels lie in memory of their own, aligned to 2 MB and
// offered to the kernel for huge pages: a fresh photograph then faults its
// pages in 2 MB at a time instead of 4 kB, which costs several times the
// copying it is made for. When the last image that shares it goes, the memory
// is kept for the next picture of its size (two at most) or goes back to the
// system. A null image when the system has no memory to give.
QImage LargeImage(int width, int height, QImage::Format format);

// Gives the memory kept for reuse back to the system.
void ReleaseSparePictureMemory();
