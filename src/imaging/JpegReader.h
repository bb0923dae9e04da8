#pragma once

#include "imaging/RowsDecoded.h"

#include <QByteArray>
#include <QImage>

// Decodes a JPEG file's bytes with libjpeg into a 24-bit (blue, green, red)
// image at full size with the floating-point inverse DCT. Greyscale and CMYK
// files come out in colour; an EXIF orientation is applied so the picture
// stands upright. Errors are EInvalidGraphic with the reason. `rowsDecoded`,
// when given, hears of the rows as they come when the picture needs no turn.
QImage DecodeJpegFile(const QByteArray& bytes, const TRowsDecoded& rowsDecoded = {});
