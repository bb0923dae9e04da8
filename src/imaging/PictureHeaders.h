#pragma once

#include <QByteArray>
#include <QtGlobal>

// The headers of the GIF, PNG, TIFF and WebP files that Qt's readers decode,
// read by hand before those run: the readers allocate what a header or a chunk
// claims before they find that the file cannot hold it (a 44-byte PNG with a
// text chunk of 2 GB), and some learn the size only while decoding. Each reader
// checks the structure up to the first picture against the file's size and
// throws EInvalidGraphic with the reason: not a file of that kind, or cut off.
struct PictureHeader {
    qint64 width = 0;
    qint64 height = 0;
    // Bytes a pixel as Qt decodes it: 8 for 16-bit samples, else 4.
    int decodedBytesPerPixel = 4;
};

PictureHeader ReadGifHeader(const QByteArray& bytes);
PictureHeader ReadPngHeader(const QByteArray& bytes);
PictureHeader ReadTiffHeader(const QByteArray& bytes);
PictureHeader ReadWebpHeader(const QByteArray& bytes);
