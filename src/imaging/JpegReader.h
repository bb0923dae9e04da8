#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG file's bytes with libjpeg into a 24-bit (blue, green, red)
// image at full size with the floating-point inverse DCT. Greyscale and CMYK
// files come out in colour; an EXIF orientation is applied so the picture
// stands upright. Errors are EInvalidGraphic with the reason.
QImage DecodeJpegFile(const QByteArray& bytes);
