#include "imaging/QtImageReader.h"

#include "imaging/PictureFile.h"
#include "imaging/PictureHeaders.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

// Qt's readers refuse images beyond their own allocation limit (in megabytes);
// ours is the picture limit at four bytes a pixel.
constexpr qint64 AllocationLimitBytes = MaxPicturePixels * 4;
constexpr int AllocationLimitMb = static_cast<int>(AllocationLimitBytes / (1024 * 1024)) + 1;

// Pixels a byte of the file may stand for. A GIF's screen is filled whatever
// its frames hold, and its frame's 12-bit codes stand for up to 4,096 pixels
// each. Deflate (PNG, TIFF) packs at most about 1,000 bytes into one, and only
// for data that is all alike; a photograph takes a byte or more for a few
// pixels, so 64 a byte admits any real picture and a 24-megapixel one from
// 125 KB on.
constexpr qint64 GifPixelsPerByte = 2048;
constexpr qint64 PixelsPerByte = 64;

struct Format {
    const char* name;
    PictureHeader (*readHeader)(const QByteArray&);
    qint64 pixelsPerByte;
};

constexpr Format Formats[] = {{"gif", ReadGifHeader, GifPixelsPerByte},
                              {"png", ReadPngHeader, PixelsPerByte},
                              {"tiff", ReadTiffHeader, PixelsPerByte},
                              {"webp", ReadWebpHeader, PixelsPerByte}};

// Refuses, with the size error, a picture that the file cannot justify or
// whose decoded pixels would pass Qt's allocation limit (16-bit samples take
// twice the memory of 8-bit ones).
void CheckHeader(const QByteArray& bytes, const char* format) {
    for (const Format& f : Formats) {
        if (qstrcmp(f.name, format) != 0)
            continue;
        const PictureHeader header = f.readHeader(bytes);
        CheckPictureSize(header.width, header.height,
                         std::min(PixelBudget(bytes.size(), f.pixelsPerByte),
                                  AllocationLimitBytes / header.decodedBytesPerPixel));
    }
}

} // namespace

QImage DecodeWithQt(const QByteArray& bytes, const char* format) {
    const QString kind = QString::fromLatin1(format).toUpper();
    CheckHeader(bytes, format);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only the named reader: another one guessing at damaged data could
    // decode it as something else, of any size.
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(AllocationLimitMb);
    if (!reader.canRead())
        FailPicture(QStringLiteral("不是有效的 %1 文件").arg(kind));
    const QSize size = reader.size();
    if (size.isValid())
        CheckPictureSize(size.width(), size.height());
    QImage image;
    // Qt's reasons are English and say no more than this.
    if (!reader.read(&image))
        FailPicture(QStringLiteral("%1 图像数据已损坏，无法解码").arg(kind));
    CheckPictureSize(image.width(), image.height());
    return image;
}
