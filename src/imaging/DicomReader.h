#pragma once

#include <QByteArray>
#include <QImage>

// Decodes the first frame of a DICOM file's bytes with DCMTK into a 24-bit
// (blue, green, red) image. Monochrome pictures are mapped onto 256 greys
// through the file's first window (centre and width) when it has one, else
// over the range of their values; colour pictures come out as they are.
// Uncompressed, RLE, JPEG and JPEG-LS transfer syntaxes are read. DCMTK writes
// nothing to the console. Errors are EInvalidGraphic with the reason.
QImage DecodeDicomFile(const QByteArray& bytes);
