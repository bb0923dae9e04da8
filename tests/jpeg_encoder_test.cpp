#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Jpeg.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// libjpeg's own memory destination gives the reference bytes.
QByteArray ReferenceJpeg(const QImage& bgr, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(bgr.width());
    info.image_height = static_cast<JDIMENSION>(bgr.height());
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bgr.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

} // namespace

// Memory that runs out while the output grows used to be freed twice after the
// error jump, which ended the program with all unsaved work. The child process
// may grow by 24 MB: the encoder's tables and the first megabytes of output
// fit, the whole file of a noisy 6-megapixel picture does not.
TEST(JpegEncoderDeathTest, RunningOutOfMemoryPartWayIsAnError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const Picture noise = RandomPicture(3000, 2000, 7);
            const AddressSpaceLimit limit(24 * 1024 * 1024);
            try {
                EncodeJpeg(noise.Image(), 99);
            } catch (const EError& error) {
                std::_Exit(error.Message().startsWith(QStringLiteral("JPEG 编码失败：")) ? 0 : 2);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

// From far less than the first 64 KB of output to many times that, in noise
// and in smooth pictures, the bytes are the ones libjpeg writes itself.
TEST(JpegEncoder, WritesTheBytesLibjpegsOwnDestinationWrites) {
    for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(150, 150), QSize(400, 300), QSize(1200, 900),
                             QSize(3001, 17)}) {
        for (const bool noisy : {true, false}) {
            Picture picture = noisy ? RandomPicture(size.width(), size.height(), 3)
                                    : Picture(size.width(), size.height(), pf24bit);
            if (!noisy)
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width() * 3; ++x)
                        picture.ScanLine(y)[x] = static_cast<uchar>(x / 3 + y);
            const QByteArray bytes = EncodeJpeg(picture.Image(), 99);
            EXPECT_EQ(bytes, ReferenceJpeg(picture.Image(), 99)) << size.width() << " x " << size.height();
        }
    }
}
