#pragma once

#include <QImage>
#include <QString>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// libjpeg's default error handler ends the process; this one jumps back to the
// caller's setjmp point with the library's message, so a damaged file or a
// failed write becomes an error the user sees.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Installs the jumping handler into the manager and returns the base to give
// to the codec.
jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager& manager);

// Encodes a 24-bit (blue, green, red) image as baseline JPEG of the given quality.
QByteArray EncodeJpeg(const QImage& bgr, int quality);
