#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a camera RAW file's bytes (CR2, CR3, NEF, ARW, DNG, ORF, RAF, RW2
// and the other formats LibRaw knows) into a 24-bit (blue, green, red) image:
// demosaiced with the white balance the camera recorded, in sRGB with its own
// tone curve, and turned upright as the file's orientation says. Errors are
// EInvalidGraphic with the reason, EOutOfResources when memory runs out.
QImage DecodeRawFile(const QByteArray& bytes);
