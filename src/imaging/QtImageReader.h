#pragma once

#include <QByteArray>
#include <QImage>

// The first image of a GIF ("gif"), icon ("ico"), PNG ("png"), TIFF ("tiff")
// or WebP ("webp") file through Qt's readers, with its transparency. Except
// for icons, the header is read first and the picture's size checked against
// the limits and against what a file of its size can hold, before Qt decodes
// anything. Errors are EInvalidGraphic with the reason.
QImage DecodeWithQt(const QByteArray& bytes, const char* format);
