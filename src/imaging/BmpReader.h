#pragma once

#include "core/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A Windows bitmap keeps its own pixel format: 1-bit (Mono), 4-bit (Indexed8
// with 16 palette entries), 8-bit (Indexed8), 16-bit (RGB555, or RGB16 for
// 5-6-5 masks), 24-bit (BGR888) and 32-bit (RGB32). Uncompressed, RLE4, RLE8
// and bit-field files are read; errors are EInvalidGraphic with the reason.

struct DecodedBitmap {
    QImage image;
    TPixelFormat format = pf24bit;
};

// A .bmp file, read with the checks of OpenPictureFile. Uncompressed pixels
// go from the file straight into the picture, a row at a time.
DecodedBitmap ReadBmpFile(const QString& fileName);

// A device-independent bitmap as metafiles hold it: the info header with its
// masks and palette, and the pixel bits, each with the bytes available. A
// bitmap of more than maxPixels pixels is refused with the size error.
DecodedBitmap DecodeDib(const uchar* header, qsizetype headerBytes, const uchar* bits,
                        qsizetype bitsBytes, qint64 maxPixels);
// A packed one: the bits follow the header, masks and palette.
DecodedBitmap DecodePackedDib(const uchar* dib, qsizetype bytes, qint64 maxPixels);
