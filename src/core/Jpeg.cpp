#include "core/Jpeg.h"

#include "core/Errors.h"
#include "core/Picture.h"

#include <cstdlib>
#include <cstring>

namespace {

void JumpOnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void SilenceWarnings(j_common_ptr, int) {}

} // namespace

jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager& manager) {
    jpeg_error_mgr* base = jpeg_std_error(&manager.base);
    base->error_exit = JumpOnError;
    base->emit_message = SilenceWarnings;
    manager.message[0] = '\0';
    return base;
}

QByteArray EncodeJpeg(const QImage& image, int quality) {
    const QImage bgr = To24Bit(image);
    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = InstallJpegErrorManager(errors);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Nothing with a destructor lives between here and the jump target.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw EInOutError(QStringLiteral("JPEG 编码失败：%1").arg(QString::fromLocal8Bit(errors.message)));
    }
    jpeg_create_compress(&info);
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
