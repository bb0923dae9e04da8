#include "imaging/RawReader.h"

#include "core/Errors.h"
#include "core/Picture.h"
#include "imaging/PictureFile.h"

#include <libraw/libraw.h>
#include <memory>

namespace {

// Pixels a byte of the file may stand for. Raw data takes 10 to 16 bits a
// pixel, lossless coding somewhat less and lossy coding (lossy DNG, compact
// CR3) a few bits: 16 pixels a byte admits any of them, while a small file
// claiming a huge sensor is refused before LibRaw allocates for it.
constexpr qint64 RawPixelsPerByte = 16;

// LibRaw writes what it finds wrong in the data to the console; the reason
// comes back as its error code instead.
void IgnoreDataError(void*, const char*, const int) {}

void Check(int code) {
    switch (code) {
    case LIBRAW_SUCCESS:
        return;
    case LIBRAW_UNSUFFICIENT_MEMORY:
        throw EOutOfResources();
    case LIBRAW_FILE_UNSUPPORTED:
        FailPicture(QStringLiteral("不是可识别的相机 RAW 文件"));
    case LIBRAW_IO_ERROR:
        // The pixels run past the end of the file.
        FailPicture(QStringLiteral("文件不完整"));
    case LIBRAW_TOO_BIG:
        FailPicture(QStringLiteral("相机 RAW 文件的数据超出限制"));
    default:
        FailPicture(QStringLiteral("相机 RAW 文件已损坏，无法解码"));
    }
}

} // namespace

QImage DecodeRawFile(const QByteArray& bytes) {
    // LibRaw's working data is large for a stack frame.
    auto raw = std::make_unique<LibRaw>();
    raw->set_dataerror_handler(IgnoreDataError, nullptr);
    libraw_output_params_t& params = raw->imgdata.params;
    params.use_camera_wb = 1;
    params.output_color = 1; // sRGB
    params.output_bps = 8;
    // sRGB's own tone curve, which colour measurements assume when they take
    // the picture's bytes back to light.
    params.gamm[0] = 1 / 2.4;
    params.gamm[1] = 12.92;
    // Every picture at the exposure the camera recorded: brightening each by
    // its own histogram would change a stone's colour with what lies beside it.
    params.no_auto_bright = 1;

    // LibRaw only reads the buffer. Opening reads the file's directories: a
    // file too short for them is no camera's either.
    const int opened = raw->open_buffer(const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    Check(opened == LIBRAW_IO_ERROR ? LIBRAW_FILE_UNSUPPORTED : opened);
    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    CheckPictureSize(sizes.raw_width, sizes.raw_height, PixelBudget(bytes.size(), RawPixelsPerByte));
    CheckPictureSize(sizes.width, sizes.height);
    Check(raw->unpack());
    Check(raw->dcraw_process());

    // The size after the orientation is applied; LibRaw turns the pixels as it
    // copies them.
    int width = 0, height = 0, colors = 0, bits = 0;
    raw->get_mem_image_format(&width, &height, &colors, &bits);
    CheckPictureSize(width, height);
    if (bits != 8 || (colors != 1 && colors != 3))
        FailPicture(QStringLiteral("相机 RAW 文件已损坏，无法解码"));
    // Monochrome sensors give one sample a pixel.
    QImage image = NewImage(width, height, colors == 1 ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
    Check(raw->copy_mem_image(image.bits(), static_cast<int>(image.bytesPerLine()), 1));
    return colors == 1 ? To24Bit(image) : image;
}
