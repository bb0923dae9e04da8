#pragma once

#include <QByteArray>
#include <QImage>

// The first image of a GIF ("gif") or icon ("ico") file through Qt's readers,
// with its transparency. The size in the header is checked against the limits
// before the pixels are read. Errors are EInvalidGraphic with the reason.
QImage DecodeWithQt(const QByteArray& bytes, const char* format);
