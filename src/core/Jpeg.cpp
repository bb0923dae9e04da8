#include "core/Jpeg.h"

#include "core/Errors.h"
#include "core/Picture.h"

#include <jerror.h>
#include <new>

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

namespace {

// The encoder's output, in memory that the caller's frame owns: an error jump
// back into the encoder's frame leaves nothing there to free. Held in the
// array that is handed back: it grows without clearing its new bytes, a large
// one in place where the system can, and is never copied.
struct JpegSink {
    jpeg_destination_mgr base;
    QByteArray bytes;
};

constexpr size_t kFirstSinkSize = 64 * 1024;

JpegSink& SinkOf(j_compress_ptr info) { return *reinterpret_cast<JpegSink*>(info->dest); }

// Grows the output to the size and points the encoder past the bytes it has
// used. Never throws: running out of memory becomes libjpeg's own error.
void GrowSink(j_compress_ptr info, size_t size, size_t used) {
    JpegSink& sink = SinkOf(info);
    bool grown = true;
    try {
        sink.bytes.resize(static_cast<qsizetype>(size));
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    sink.base.next_output_byte = reinterpret_cast<JOCTET*>(sink.bytes.data()) + used;
    sink.base.free_in_buffer = size - used;
}

void StartSink(j_compress_ptr info) { GrowSink(info, kFirstSinkSize, 0); }

// Called when the whole buffer is full; the encoder's own count of free bytes
// may be stale at this point, so it is not consulted.
boolean EmptySink(j_compress_ptr info) {
    const auto full = static_cast<size_t>(SinkOf(info).bytes.size());
    GrowSink(info, full * 2, full);
    return TRUE;
}

void TermSink(j_compress_ptr info) {
    JpegSink& sink = SinkOf(info);
    sink.bytes.truncate(sink.bytes.size() - static_cast<qsizetype>(sink.base.free_in_buffer));
}

// Encodes into the sink; false after an error, whose message is in the manager.
// Nothing with a destructor lives in this frame, which the error jumps back to.
bool Compress(const QImage& bgr, int quality, JpegSink& sink, JpegErrorManager& errors) {
    jpeg_compress_struct info;
    info.err = InstallJpegErrorManager(errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &sink.base;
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
    return true;
}

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality) {
    const QImage bgr = To24Bit(image);
    JpegSink sink{};
    sink.base.init_destination = StartSink;
    sink.base.empty_output_buffer = EmptySink;
    sink.base.term_destination = TermSink;
    JpegErrorManager errors;
    if (!Compress(bgr, quality, sink, errors))
        throw EInOutError(QStringLiteral("JPEG 编码失败：%1").arg(QString::fromLocal8Bit(errors.message)));
    return sink.bytes;
}
