#pragma once

#include <QImage>

// The EXIF orientation (1 to 8) held in a JPEG's APP1 segment payload
// ("Exif\0\0" and a TIFF structure); 1 when there is none or it is damaged.
int ExifOrientation(const uchar* payload, qsizetype size);

// The 24-bit image turned and mirrored as the orientation says, so that it
// shows upright.
QImage Upright(const QImage& image, int orientation);
