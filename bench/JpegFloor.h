#pragma once

#include "core/Jpeg.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

// The floor: read the file and let libjpeg decode it with the floating-point
// inverse DCT into blue, green, red rows of `pixels`, as many rows a call as
// the library hands out. Kept from call to call, `pixels` is memory already
// in use.
inline void DecodeWithLibjpeg(const QString& fileName, std::vector<JSAMPLE>& pixels) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the photograph");
    const QByteArray bytes = file.readAll();
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    info.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&info);
    const size_t stride = (info.output_width * 3 + 3) & ~3u;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION count =
            std::min<JDIMENSION>(16, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = pixels.data() + (info.output_scanline + i) * stride;
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
}

// The same into this thread's own buffer, kept from call to call.
inline void DecodeWithLibjpeg(const QString& fileName) {
    thread_local std::vector<JSAMPLE> pixels;
    DecodeWithLibjpeg(fileName, pixels);
}
