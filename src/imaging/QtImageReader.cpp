#include "imaging/QtImageReader.h"

#include "imaging/PictureFile.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

// Qt's readers refuse images beyond their own allocation limit (in megabytes);
// ours is the picture limit at four bytes a pixel.
constexpr int AllocationLimitMb = static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024)) + 1;

// A GIF's screen is filled whatever its frames hold, so a 30-byte file could
// claim a screen of 200 million pixels. Like a metafile's frame, it may hold
// 16 million pixels plus 2,048 for each byte of the file: a real picture's
// data (12-bit codes of up to 4,096 pixels each) stays well within that.
constexpr qint64 GifBasePixels = 16'000'000;
constexpr qint64 GifPixelsPerByte = 2048;

// Whether the blocks of a GIF file reach the end of its first image's data.
// Qt draws whatever a cut-off file holds and reports nothing.
bool GifFirstImageComplete(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    auto colourTableBytes = [](uchar flags) {
        return (flags & 0x80) ? 3 * (qsizetype(2) << (flags & 0x07)) : 0;
    };
    // Sub-blocks, each led by its length, up to the empty one; false when cut off.
    auto skipSubBlocks = [&](qsizetype& at) {
        while (at < size) {
            const uchar length = data[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    if (size < 13)
        return false;
    qsizetype at = 13 + colourTableBytes(data[10]);
    while (at < size) {
        const uchar introducer = data[at++];
        if (introducer == 0x21) { // an extension: its label, then sub-blocks
            ++at;
            if (!skipSubBlocks(at))
                return false;
        } else if (introducer == 0x2C) { // an image: descriptor, colours, code size, data
            if (at + 9 > size)
                return false;
            at += 9 + colourTableBytes(data[at + 8]) + 1;
            return skipSubBlocks(at);
        } else {
            return true; // the trailer or something Qt will judge itself
        }
    }
    return false;
}

} // namespace

QImage DecodeWithQt(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(AllocationLimitMb);
    const QString kind = QString::fromLatin1(format).toUpper();
    if (!reader.canRead())
        FailPicture(QStringLiteral("不是有效的 %1 文件").arg(kind));
    const bool gif = qstrcmp(format, "gif") == 0;
    // Qt learns a GIF's size only while decoding; its header tells it first.
    if (gif && bytes.size() >= 10) {
        const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
        CheckPictureSize(header[6] | (header[7] << 8), header[8] | (header[9] << 8),
                         std::min(MaxPicturePixels, GifBasePixels + GifPixelsPerByte * bytes.size()));
    }
    if (gif && !GifFirstImageComplete(bytes))
        FailPicture(QStringLiteral("文件不完整"));
    const QSize size = reader.size();
    if (size.isValid())
        CheckPictureSize(size.width(), size.height());
    QImage image;
    if (!reader.read(&image))
        FailPicture(QStringLiteral("%1 解码失败：%2").arg(kind, reader.errorString()));
    CheckPictureSize(image.width(), image.height());
    return image;
}
