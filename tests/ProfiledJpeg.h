#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdio>
#include <jpeglib.h>

// A JPEG of quality 100 kept in RGB (no YCbCr rounding, no subsampling), so
// that what is read back differs from the pixels by the DCT's rounding alone;
// the profile in APP2.
inline bool WriteJpeg(const QString& name, const QImage& image, const QByteArray& icc) {
    FILE* file = std::fopen(name.toLocal8Bit().constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_RGB);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc.constData()), static_cast<unsigned>(icc.size()));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}
