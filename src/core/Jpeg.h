#pragma once

#include <QImage>
#include <QString>
#include <csetjmp>
#include <cstdio>
#include <memory>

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

// Encodes 24-bit (blue, green, red) rows as baseline JPEG of the given
// quality, a band of rows at a time from the top, so that rows can be encoded
// as soon as they are made. A failure raises EInOutError "JPEG 编码失败：...".
class TJpegEncoder {
public:
    TJpegEncoder(int width, int height, int quality);
    ~TJpegEncoder();
    TJpegEncoder(const TJpegEncoder&) = delete;
    TJpegEncoder& operator=(const TJpegEncoder&) = delete;

    // The next `count` rows, the first at `first` and each `stride` bytes on.
    void WriteRows(const uchar* first, qsizetype stride, int count);
    // Once every row is written: the file's bytes.
    QByteArray Finish();

private:
    struct State;
    [[noreturn]] void Fail();

    std::unique_ptr<State> state_;
};

// Encodes a 24-bit (blue, green, red) image as baseline JPEG of the given quality.
QByteArray EncodeJpeg(const QImage& bgr, int quality);
