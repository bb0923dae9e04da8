#pragma once

#include <QtGlobal>

// Converts a row of 24-bit pixels (blue, green, red bytes) to opaque 32-bit
// ones (0xFFRRGGBB, Qt's RGB32).
void Bgr24ToRgb32(const uchar* in, quint32* out, int count);
