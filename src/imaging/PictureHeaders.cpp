#include "imaging/PictureHeaders.h"

#include "imaging/PictureFile.h"

#include <webp/decode.h>

#include <algorithm>
#include <vector>

namespace {

[[noreturn]] void FailKind(const char* kind) {
    FailPicture(QStringLiteral("不是有效的 %1 文件").arg(QLatin1String(kind)));
}

[[noreturn]] void FailIncomplete() {
    FailPicture(QStringLiteral("文件不完整"));
}

// Qt decodes samples of more than 8 bits into 64 bits a pixel, and floating
// point samples of 32 bits into 128.
int DecodedBytesPerPixel(quint64 bitsPerSample) {
    return bitsPerSample > 16 ? 16 : bitsPerSample > 8 ? 8 : 4;
}

// Reads unsigned integers of 1 to 8 bytes inside the file; a field beyond its
// end means the file is cut off.
class FileFields {
public:
    FileFields(const QByteArray& bytes, bool bigEndian)
        : data_(reinterpret_cast<const uchar*>(bytes.constData())), size_(bytes.size()),
          bigEndian_(bigEndian) {}
    qint64 Size() const { return size_; }
    quint64 Get(quint64 at, int bytes) const {
        if (at > quint64(size_) || quint64(size_) - at < quint64(bytes))
            FailIncomplete();
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i) {
            const quint64 byte = data_[at + (bigEndian_ ? i : bytes - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }
    bool Holds(quint64 at, quint64 bytes) const {
        return at <= quint64(size_) && quint64(size_) - at >= bytes;
    }

private:
    const uchar* data_;
    qint64 size_;
    bool bigEndian_;
};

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

// The bytes of one value of a TIFF field type; 0 for types readers skip.
int TiffTypeBytes(quint64 type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1; // byte, ASCII, signed byte, undefined
    case 3:
    case 8:
        return 2; // short, signed short
    case 4:
    case 9:
    case 11:
    case 13:
        return 4; // long, signed long, float, IFD
    case 5:
    case 10:
    case 12:
    case 16:
    case 17:
    case 18:
        return 8; // rationals, double, 64-bit
    default:
        return 0;
    }
}

} // namespace

// Qt's reader decodes a GIF's first frame before it compares the screen with
// the limits, and for a file that is not quite a GIF it asks every other
// reader whether it is one of theirs.
PictureHeader ReadGifHeader(const QByteArray& bytes) {
    const QByteArray signature = bytes.left(6);
    if (signature != "GIF87a" && signature != "GIF89a")
        FailKind("GIF");
    if (bytes.size() < 13)
        FailIncomplete();
    if (!GifFirstImageComplete(bytes))
        FailIncomplete();
    const FileFields fields(bytes, false);
    return {qint64(fields.Get(6, 2)), qint64(fields.Get(8, 2))};
}

// libpng allocates each chunk's declared length before it reads the chunk, so
// every chunk up to the end must lie within the file.
PictureHeader ReadPngHeader(const QByteArray& bytes) {
    if (!bytes.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)))
        FailKind("PNG");
    const FileFields fields(bytes, true);
    if (fields.Get(8, 4) != 13 || bytes.mid(12, 4) != "IHDR")
        FailKind("PNG");
    const PictureHeader header{qint64(fields.Get(16, 4)), qint64(fields.Get(20, 4)),
                               DecodedBytesPerPixel(fields.Get(24, 1))};
    quint64 at = 8;
    for (;;) {
        const quint64 length = fields.Get(at, 4);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (!fields.Holds(at + 8, length + 4))
            FailPicture(QStringLiteral("文件不完整：数据块 %1 声明 %2 字节，文件只剩 %3 字节")
                            .arg(QString::fromLatin1(type.toPercentEncoding()))
                            .arg(length)
                            .arg(qMax<qint64>(0, fields.Size() - qint64(at) - 8)));
        if (type == "IEND")
            return header;
        at += 12 + length;
    }
}

// The first directory (the page Qt reads): every field's values and every
// strip or tile must lie within the file.
PictureHeader ReadTiffHeader(const QByteArray& bytes) {
    const QByteArray order = bytes.left(2);
    if (order != "II" && order != "MM")
        FailKind("TIFF");
    const FileFields fields(bytes, order == "MM");
    const quint64 version = fields.Get(2, 2);
    if (version != 42 && version != 43)
        FailKind("TIFF");
    // BigTIFF has offsets and counts of 8 bytes and directory entries of 20.
    const bool big = version == 43;
    const int offsetBytes = big ? 8 : 4;
    const int countBytes = big ? 8 : 2;
    const quint64 entryBytes = big ? 20 : 12;
    const quint64 directory = fields.Get(big ? 8 : 4, offsetBytes);
    const quint64 entries = fields.Get(directory, countBytes);
    if (entries > quint64(fields.Size()) ||
        !fields.Holds(directory + countBytes, entries * entryBytes))
        FailIncomplete();

    PictureHeader header;
    std::vector<quint64> dataOffsets;
    std::vector<quint64> dataBytes;
    for (quint64 i = 0; i < entries; ++i) {
        const quint64 entry = directory + countBytes + i * entryBytes;
        const quint64 tag = fields.Get(entry, 2);
        const int typeBytes = TiffTypeBytes(fields.Get(entry + 2, 2));
        const quint64 count = fields.Get(entry + 4, offsetBytes);
        if (typeBytes == 0 || count == 0)
            continue;
        if (count > quint64(fields.Size()))
            FailIncomplete();
        quint64 values = entry + 4 + offsetBytes;
        if (count * typeBytes > quint64(offsetBytes))
            values = fields.Get(values, offsetBytes);
        if (!fields.Holds(values, count * typeBytes))
            FailIncomplete();
        auto value = [&](quint64 index) {
            return fields.Get(values + index * typeBytes, typeBytes);
        };
        if (tag == 256)
            header.width = qint64(value(0));
        else if (tag == 257)
            header.height = qint64(value(0));
        else if (tag == 258)
            header.decodedBytesPerPixel = DecodedBytesPerPixel(value(0));
        else if (tag == 273 || tag == 324 || tag == 279 || tag == 325) {
            std::vector<quint64>& list = (tag == 273 || tag == 324) ? dataOffsets : dataBytes;
            list.resize(count);
            for (quint64 k = 0; k < count; ++k)
                list[k] = value(k);
        }
    }
    for (std::size_t k = 0; k < std::min(dataOffsets.size(), dataBytes.size()); ++k)
        if (!fields.Holds(dataOffsets[k], dataBytes[k]))
            FailIncomplete();
    return header;
}

// libwebp reads the size from the first chunks without decoding; the RIFF
// container's length must lie within the file.
PictureHeader ReadWebpHeader(const QByteArray& bytes) {
    if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WEBP")
        FailKind("WEBP");
    const FileFields fields(bytes, false);
    if (!fields.Holds(8, fields.Get(4, 4)))
        FailIncomplete();
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                        &features) != VP8_STATUS_OK)
        FailKind("WEBP");
    return {features.width, features.height};
}
