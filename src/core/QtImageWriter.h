#pragma once

#include <QByteArray>
#include <QImage>

// The picture as a file of a lossless format that Qt writes ("png", "tiff",
// the latter LZW-compressed). Throws EInOutError when Qt cannot encode it.
QByteArray EncodeWithQt(const QImage& image, const char* format);
