#include "imaging/JpegReader.h"

#include "core/Errors.h"
#include "core/Jpeg.h"
#include "core/Picture.h"
#include "imaging/ExifOrientation.h"
#include "imaging/PictureFile.h"

#include <jerror.h>

namespace {

// Every scan of a progressive file passes over the whole picture, and libjpeg
// only warns about scans that repeat: a small file with thousands of them
// decodes for minutes. Encoders write about ten; more than this is refused.
constexpr int MaxScans = 100;

struct JpegSession {
    JpegErrorManager errors;
    jpeg_progress_mgr progress;
    bool truncated = false;
    bool tooManyScans = false;
    bool tooLarge = false;
    bool outOfMemory = false;
    qint64 width = 0;
    qint64 height = 0;
    int orientation = 1;
};

// libjpeg only warns when the picture's data ends early, at the file's end or
// at a marker, and draws the rest grey: that file is incomplete here. Decoding
// stops at once, as a few bytes claiming a huge picture would otherwise be
// decoded whole from nothing. Other warnings (stray bytes between markers and
// the like, common in photographs that show fine) are let pass.
void NoteWarning(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
        auto* session = static_cast<JpegSession*>(info->client_data);
        session->truncated = true;
        std::longjmp(session->errors.jump, 1);
    }
}

void LimitScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxScans) {
        static_cast<JpegSession*>(info->client_data)->tooManyScans = true;
        std::longjmp(static_cast<JpegSession*>(info->client_data)->errors.jump, 1);
    }
}

void CmykRowToBgr(const JSAMPLE* in, uchar* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        // Adobe's writers store the inks inverted: 255 means no ink.
        const int c = inverted ? in[0] : 255 - in[0];
        const int m = inverted ? in[1] : 255 - in[1];
        const int y = inverted ? in[2] : 255 - in[2];
        const int k = inverted ? in[3] : 255 - in[3];
        out[0] = static_cast<uchar>(y * k / 255);
        out[1] = static_cast<uchar>(m * k / 255);
        out[2] = static_cast<uchar>(c * k / 255);
    }
}

// Runs the library; false when it gave up (the message is in the session).
// Only plain data and objects owned by the caller live in this frame, so the
// library's jump back skips no destructor.
bool Decompress(const QByteArray& bytes, JpegSession& session, QImage& image, const TRowsDecoded& rowsDecoded) {
    jpeg_decompress_struct info;
    info.err = InstallJpegErrorManager(session.errors);
    info.err->emit_message = NoteWarning;
    if (setjmp(session.errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.client_data = &session;
    session.progress.progress_monitor = LimitScans;
    info.progress = &session.progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);

    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && session.orientation == 1)
            session.orientation = ExifOrientation(marker->data, marker->data_length);

    session.width = info.image_width;
    session.height = info.image_height;
    if (session.width > MaxPictureSide || session.height > MaxPictureSide ||
        session.width * session.height > MaxPicturePixels) {
        session.tooLarge = true;
        jpeg_destroy_decompress(&info);
        return true;
    }

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    info.scale_num = 1;
    info.scale_denom = 1;
    info.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&info);

    // In picture memory: decoding fills it as fast as its pages come in.
    try {
        image = NewImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                         QImage::Format_BGR888);
    } catch (const EOutOfResources&) {
        image = QImage();
    }
    if (image.isNull()) {
        session.outOfMemory = true;
        jpeg_destroy_decompress(&info);
        return true;
    }
    // The library's own pool frees this row with the decompressor.
    JSAMPARRAY inks = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                       JPOOL_IMAGE, info.output_width * 4, 1)
                           : nullptr;
    while (info.output_scanline < info.output_height) {
        uchar* out = image.scanLine(static_cast<int>(info.output_scanline));
        JSAMPROW row = cmyk ? inks[0] : out;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk)
            CmykRowToBgr(inks[0], out, info.output_width, info.saw_Adobe_marker);
        if (rowsDecoded && session.orientation == 1)
            rowsDecoded(image, static_cast<int>(info.output_scanline));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpegFile(const QByteArray& bytes, const TRowsDecoded& rowsDecoded) {
    JpegSession session;
    QImage image;
    if (!Decompress(bytes, session, image, rowsDecoded)) {
        if (session.tooManyScans)
            FailPicture(QStringLiteral("JPEG 文件的扫描次数过多（超过 %1 次）").arg(MaxScans));
        FailPicture(session.truncated ? QStringLiteral("文件不完整")
                                      : QStringLiteral("JPEG 解码失败：%1")
                                            .arg(QString::fromLocal8Bit(session.errors.message)));
    }
    if (session.tooLarge)
        CheckPictureSize(session.width, session.height);
    if (session.outOfMemory)
        throw EOutOfResources();
    return Upright(image, session.orientation);
}
