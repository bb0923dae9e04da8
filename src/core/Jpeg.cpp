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

// The encoder's output, in memory that the encoder's state owns: an error
// jump back into a step's frame leaves nothing there to free. Held in the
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

// Each step below enters the library with a jump point of its own, and
// answers false after an error, whose message is in the manager. Nothing with
// a destructor lives in their frames, which the error jumps back to.
bool StartCompress(jpeg_compress_struct& info, int width, int height, int quality, JpegSink& sink,
                   JpegErrorManager& errors) {
    info.err = InstallJpegErrorManager(errors);
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    info.dest = &sink.base;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    return true;
}

bool CompressRows(jpeg_compress_struct& info, const uchar* first, qsizetype stride, int count,
                  JpegErrorManager& errors) {
    if (setjmp(errors.jump))
        return false;
    for (int i = 0; i < count; ++i) {
        JSAMPROW row = const_cast<JSAMPROW>(first + i * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    return true;
}

bool FinishCompress(jpeg_compress_struct& info, JpegErrorManager& errors) {
    if (setjmp(errors.jump))
        return false;
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

struct TJpegEncoder::State {
    jpeg_compress_struct info;
    JpegErrorManager errors;
    JpegSink sink;
};

TJpegEncoder::TJpegEncoder(int width, int height, int quality) : state_(std::make_unique<State>()) {
    state_->sink.base.init_destination = StartSink;
    state_->sink.base.empty_output_buffer = EmptySink;
    state_->sink.base.term_destination = TermSink;
    if (!StartCompress(state_->info, width, height, quality, state_->sink, state_->errors))
        Fail();
}

TJpegEncoder::~TJpegEncoder() {
    if (state_)
        jpeg_destroy_compress(&state_->info);
}

void TJpegEncoder::WriteRows(const uchar* first, qsizetype stride, int count) {
    if (!CompressRows(state_->info, first, stride, count, state_->errors))
        Fail();
}

QByteArray TJpegEncoder::Finish() {
    if (!FinishCompress(state_->info, state_->errors))
        Fail();
    return std::move(state_->sink.bytes);
}

void TJpegEncoder::Fail() {
    const QString message = QString::fromLocal8Bit(state_->errors.message);
    jpeg_destroy_compress(&state_->info);
    state_.reset();
    throw EInOutError(QStringLiteral("JPEG 编码失败：%1").arg(message));
}

QByteArray EncodeJpeg(const QImage& image, int quality) {
    const QImage bgr = To24Bit(image);
    TJpegEncoder encoder(bgr.width(), bgr.height(), quality);
    encoder.WriteRows(bgr.constBits(), bgr.bytesPerLine(), bgr.height());
    return encoder.Finish();
}
