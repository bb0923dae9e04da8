/*
 * Decodes device-independent bitmaps, from a file or from memory, into a QImage and its platform
 * pixel format. ReadDibHeader checks the info header, finds the colour masks and palette and
 * rejects unsupported kinds; NewBitmap then picks the image format, and the pixels are filled
 * either by the run-length decoder or, row by row, by RowConverter. A file is read in two steps: a
 * block sized for the largest header, then a seek to the pixel offset, with uncompressed rows read
 * straight into the image. Data that runs short fails as an incomplete file.
 */
#include "imaging/BmpReader.h"

#include "core/Errors.h"
#include "core/Picture.h"
#include "imaging/PictureFile.h"

#include <QFile>
#include <QList>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr quint32 BiRgb = 0;
constexpr quint32 BiRle8 = 1;
constexpr quint32 BiRle4 = 2;
constexpr quint32 BiBitFields = 3;
constexpr quint32 BiAlphaBitFields = 6;

// Little-endian reads byte by byte, so the data needs no alignment and the host's byte order does
// not matter.
quint16 U16(const uchar* p) {
    return static_cast<quint16>(p[0] | (p[1] << 8));
}
quint32 U32(const uchar* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
}

[[noreturn]] void FailTruncated() {
    FailPicture(QStringLiteral("文件不完整"));
}

struct DibHeader {
    // The sides are kept wide, so the header's 32-bit values and their negation cannot overflow
    // before the size check.
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = BiRgb;
    quint32 masks[3] = {0, 0, 0}; // red, green, blue
    QList<QRgb> palette;          // always 2^bitCount entries for palette formats
    qsizetype end = 0;            // bytes of header, masks and palette
};

// One colour channel given by a bit mask, scaled to 0..255.
struct Channel {
    // A mask of 0xF800 gives shift 11 and max 31; a zero mask gives max 0.
    explicit Channel(quint32 mask)
        : mask(mask), shift(mask ? std::countr_zero(mask) : 0), max(mask ? (mask >> shift) : 0) {}
    int Of(quint32 pixel) const {
        // Scales the field to 0..255 by the mask's largest value: with max 31, a field of 16 gives
        // 16 * 255 / 31 = 131. A zero mask always reads as 0.
        return max ? static_cast<int>(static_cast<quint64>((pixel & mask) >> shift) * 255 / max)
                   : 0;
    }
    quint32 mask;
    int shift;
    quint32 max;
};

DibHeader ReadDibHeader(const uchar* p, qsizetype available, qint64 maxPixels = MaxPicturePixels) {
    if (available < 12)
        FailTruncated();
    DibHeader h;
    const quint32 size = U32(p);
    int paletteEntryBytes = 4;
    quint32 coloursUsed = 0;
    if (size == 12) { // the old OS/2 core header
        h.width = U16(p + 4);
        h.height = U16(p + 6);
        h.bitCount = U16(p + 10);
        paletteEntryBytes = 3;
    } else if (size >= 40 && size <= 1024) {
        if (available < 40)
            FailTruncated();
        h.width = static_cast<qint32>(U32(p + 4));
        h.height = static_cast<qint32>(U32(p + 8));
        h.bitCount = U16(p + 14);
        h.compression = U32(p + 16);
        coloursUsed = U32(p + 32);
    } else {
        FailPicture(QStringLiteral("不是有效的 BMP 文件（信息头长度 %1）").arg(size));
    }
    // Flipping the sign keeps heights positive from here on; a negative width is not changed here.
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }

    const int bpp = h.bitCount;
    const quint32 c = h.compression;
    // Only these pairs are decoded: uncompressed at 1, 4, 8, 16, 24 or 32 bits, run-length codes
    // at their own depth, and bit fields at 16 or 32 bits.
    const bool supported =
        (c == BiRgb && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) ||
        (c == BiRle8 && bpp == 8) || (c == BiRle4 && bpp == 4) ||
        ((c == BiBitFields || c == BiAlphaBitFields) && (bpp == 16 || bpp == 32));
    if (!supported)
        FailPicture(
            QStringLiteral("不支持的 BMP 格式（每像素 %1 位，压缩方式 %2）").arg(bpp).arg(c));
    CheckPictureSize(h.width, h.height, maxPixels);

    qsizetype at = size;
    if (c == BiBitFields || c == BiAlphaBitFields) {
        // Version 2 and later headers hold the masks; the plain one is followed by them.
        const qsizetype masksAt = size >= 52 ? 40 : size;
        if (size < 52)
            at += c == BiBitFields ? 12 : 16;
        if (available < masksAt + 12)
            FailTruncated();
        for (int i = 0; i < 3; ++i)
            h.masks[i] = U32(p + masksAt + 4 * i);
    } else if (bpp == 16) {
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    } else {
        h.masks[0] = 0xFF0000;
        h.masks[1] = 0x00FF00;
        h.masks[2] = 0x0000FF;
    }

    if (bpp <= 8) {
        // A colours-used count of zero or above 2^bitCount means the full palette: an 8-bit header
        // that says 300 reads 256 entries.
        const quint32 full = 1u << bpp;
        const quint32 count = coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
        if (available < at + static_cast<qsizetype>(count) * paletteEntryBytes)
            FailTruncated();
        for (quint32 i = 0; i < count; ++i) {
            const uchar* e = p + at + i * paletteEntryBytes;
            h.palette.append(qRgb(e[2], e[1], e[0]));
        }
        at += count * paletteEntryBytes;
        // Indices beyond a short palette then still name a colour.
        while (h.palette.size() < static_cast<qsizetype>(full))
            h.palette.append(qRgb(0, 0, 0));
    }
    if (at > available)
        FailTruncated();
    h.end = at;
    return h;
}

QImage NewBitmapImage(const DibHeader& h, QImage::Format format) {
    QImage image = NewImage(static_cast<int>(h.width), static_cast<int>(h.height), format);
    if (image.isNull())
        throw EOutOfResources();
    if (!h.palette.isEmpty())
        image.setColorTable(h.palette);
    return image;
}

// The image row that the n-th row stored in the file fills.
int RowOf(const DibHeader& h, qint64 n) {
    // Bottom-up files store the bottom row first: with height 10, stored row 0 fills image row 9.
    return static_cast<int>(h.topDown ? n : h.height - 1 - n);
}

// Stored rows are padded to whole 32-bit words, but the last one need not be.
qint64 Stride(const DibHeader& h) {
    // Three pixels at 24 bits take 72 bits, padded to 96, so each stored row is 12 bytes while the
    // last one needs only 9.
    return (h.width * h.bitCount + 31) / 32 * 4;
}
qint64 LastRowBytes(const DibHeader& h) {
    return (h.width * h.bitCount + 7) / 8;
}
qint64 PixelBytes(const DibHeader& h) {
    return Stride(h) * (h.height - 1) + LastRowBytes(h);
}

// Turns one stored row of an uncompressed bitmap into its image row.
class RowConverter {
public:
    // The standard flags choose the plain copy when the masks are exactly the layout the image
    // format holds: 5-6-5 or 5-5-5 for 16 bits, 8-8-8 for 32.
    RowConverter(const DibHeader& h, const QImage& image)
        : h_(h), red_(h.masks[0]), green_(h.masks[1]), blue_(h.masks[2]),
          is565_(image.format() == QImage::Format_RGB16),
          standard16_(h.masks[2] == 0x1F && (is565_ ? h.masks[1] == 0x7E0 && h.masks[0] == 0xF800
                                                    : h.masks[1] == 0x3E0 && h.masks[0] == 0x7C00)),
          standard32_(h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF) {}

    // 1-, 8- and 24-bit rows are stored as the image holds them.
    bool Copies() const { return h_.bitCount == 1 || h_.bitCount == 8 || h_.bitCount == 24; }

    void operator()(const uchar* in, uchar* out) const {
        const qint64 width = h_.width;
        switch (h_.bitCount) {
        case 1:
        case 8:
            // A 1-bit or 8-bit row copies only its pixel bytes, leaving the word padding out.
            std::memcpy(out, in, static_cast<size_t>(LastRowBytes(h_)));
            break;
        case 24:
            std::memcpy(out, in, static_cast<size_t>(width * 3));
            break;
        case 4:
            for (qint64 x = 0; x < width; ++x)
                out[x] = (x & 1) ? (in[x / 2] & 0x0F) : (in[x / 2] >> 4);
            break;
        case 16: {
            auto* row = reinterpret_cast<quint16*>(out);
            for (qint64 x = 0; x < width; ++x) {
                const quint16 v = U16(in + 2 * x);
                // Masks that match the image's own layout copy the value; any others scale each
                // channel to 8 bits and keep its top bits.
                if (standard16_) {
                    row[x] = v;
                } else {
                    const int r = red_.Of(v), g = green_.Of(v), b = blue_.Of(v);
                    row[x] =
                        is565_
                            ? static_cast<quint16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                            : static_cast<quint16>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                }
            }
            break;
        }
        case 32: {
            auto* row = reinterpret_cast<QRgb*>(out);
            for (qint64 x = 0; x < width; ++x) {
                const quint32 v = U32(in + 4 * x);
                // The standard layout keeps the low 24 bits and forces alpha opaque; the top byte
                // of the stored pixel is dropped.
                row[x] = standard32_ ? (0xFF000000u | (v & 0xFFFFFFu))
                                     : qRgb(red_.Of(v), green_.Of(v), blue_.Of(v));
            }
            break;
        }
        }
    }

private:
    const DibHeader& h_;
    const Channel red_, green_, blue_;
    const bool is565_;
    const bool standard16_;
    const bool standard32_;
};

void ReadUncompressed(const DibHeader& h, const uchar* bits, qsizetype bitsBytes, QImage& image) {
    if (PixelBytes(h) > bitsBytes)
        FailTruncated();
    const RowConverter convert(h, image);
    for (qint64 n = 0; n < h.height; ++n)
        convert(bits + n * Stride(h), image.scanLine(RowOf(h, n)));
}

// Reads the rows from the file's current position one at a time, straight
// into the image where they are stored as it holds them: no copy of the
// file's pixels is ever held.
void ReadUncompressed(const DibHeader& h, QFile& file, QImage& image) {
    // The rest of the file must hold every row before reading starts; a file cut while it is read
    // is still caught below.
    if (PixelBytes(h) > file.size() - file.pos())
        FailTruncated();
    const RowConverter convert(h, image);
    const qint64 stride = Stride(h);
    // Rows go straight into the image when they need no conversion and the image row is as wide as
    // a padded stored row; otherwise one stride-sized buffer is reused for every row.
    const bool direct = convert.Copies() && image.bytesPerLine() >= stride;
    std::vector<uchar> stored(direct ? 0 : static_cast<size_t>(stride));
    for (qint64 n = 0; n < h.height; ++n) {
        uchar* out = image.scanLine(RowOf(h, n));
        uchar* in = direct ? out : stored.data();
        const qint64 bytes = n == h.height - 1 ? LastRowBytes(h) : stride;
        const qint64 read = file.read(reinterpret_cast<char*>(in), bytes);
        if (read < 0)
            throw EInOutError(file.errorString());
        // The file was cut while it was read.
        if (read < bytes)
            FailTruncated();
        if (!direct)
            convert(in, out);
    }
}

// Run-length coded 4- and 8-bit pixels; pixels the codes skip keep index 0.
void ReadRunLength(const DibHeader& h, const uchar* bits, qsizetype bitsBytes, QImage& image) {
    image.fill(0);
    const bool four = h.compression == BiRle4;
    qint64 x = 0;
    qint64 y = 0;
    qsizetype p = 0;
    // Pixels past the right edge or the last row are counted but not stored, so codes that run
    // over the edges write nothing outside the image.
    auto put = [&](int index) {
        if (x < h.width && y < h.height)
            image.scanLine(RowOf(h, y))[x] = static_cast<uchar>(index);
        ++x;
    };
    while (y < h.height) {
        if (p + 2 > bitsBytes)
            FailTruncated();
        // Each code is two bytes: a nonzero count repeats the value, and a zero count makes the
        // second byte an escape.
        const int count = bits[p];
        const int value = bits[p + 1];
        p += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < h.width; ++i)
                put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return;
        } else if (value == 2) { // move right and up
            if (p + 2 > bitsBytes)
                FailTruncated();
            // A delta moves right and on to later stored rows; a move past the last row ends the
            // loop.
            x += bits[p];
            y += bits[p + 1];
            p += 2;
        } else { // a literal run, padded to an even number of bytes
            // A literal run of 5 four-bit pixels takes 3 bytes and, padded to an even count,
            // advances 4.
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            if (p + bytes > bitsBytes)
                FailTruncated();
            for (int i = 0; i < value; ++i) {
                const uchar b = bits[p + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            p += (bytes + 1) & ~qsizetype(1);
        }
    }
}

// The picture's format and an image of it with the header's palette, its
// pixels not yet set.
DecodedBitmap NewBitmap(const DibHeader& h) {
    DecodedBitmap result;
    QImage::Format format = QImage::Format_RGB32;
    switch (h.bitCount) {
    case 1:
        format = QImage::Format_Mono;
        result.format = pf1bit;
        break;
    case 4:
        format = QImage::Format_Indexed8;
        result.format = pf4bit;
        break;
    case 8:
        format = QImage::Format_Indexed8;
        result.format = pf8bit;
        break;
    case 16:
        // A 16-bit green mask of 0x07E0 means 5-6-5; any other 16-bit mask is held as 5-5-5.
        result.format = h.masks[1] == 0x07E0 ? pf16bit : pf15bit;
        format = QtFormatOf(result.format);
        break;
    case 24:
        format = QImage::Format_BGR888;
        result.format = pf24bit;
        break;
    default:
        format = QImage::Format_RGB32;
        result.format = pf32bit;
        break;
    }
    result.image = NewBitmapImage(h, format);
    return result;
}

bool RunLength(const DibHeader& h) {
    return h.compression == BiRle4 || h.compression == BiRle8;
}

DecodedBitmap DecodePixels(const DibHeader& h, const uchar* bits, qsizetype bitsBytes) {
    DecodedBitmap result = NewBitmap(h);
    if (RunLength(h))
        ReadRunLength(h, bits, bitsBytes, result.image);
    else
        ReadUncompressed(h, bits, bitsBytes, result.image);
    return result;
}

} // namespace

DecodedBitmap DecodeDib(const uchar* header, qsizetype headerBytes, const uchar* bits,
                        qsizetype bitsBytes, qint64 maxPixels) {
    const DibHeader h = ReadDibHeader(header, headerBytes, maxPixels);
    return DecodePixels(h, bits, bitsBytes);
}

DecodedBitmap DecodePackedDib(const uchar* dib, qsizetype bytes, qint64 maxPixels) {
    const DibHeader h = ReadDibHeader(dib, bytes, maxPixels);
    // A packed DIB holds its pixels right after the header, masks and palette, so they start at
    // the header's end.
    return DecodePixels(h, dib + h.end, bytes - h.end);
}

DecodedBitmap ReadBmpFile(const QString& fileName) {
    QFile file(fileName);
    OpenPictureFile(file);
    // File header, info header, masks and the largest palette.
    constexpr qint64 MostHeaderBytes = 14 + 1024 + 16 + 256 * 4;
    const QByteArray head = file.read(MostHeaderBytes);
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(file.errorString());
    const auto* data = reinterpret_cast<const uchar*>(head.constData());
    const qsizetype size = head.size();
    if (size < 2 || data[0] != 'B' || data[1] != 'M')
        FailPicture(QStringLiteral("不是有效的 BMP 文件"));
    if (size < 14)
        FailTruncated();
    const DibHeader h = ReadDibHeader(data + 14, size - 14);
    // Bytes 10 to 13 give the pixels' offset; zero means they directly follow the header, masks
    // and palette.
    qint64 offset = U32(data + 10);
    if (offset == 0)
        offset = 14 + h.end;
    if (offset > file.size() || !file.seek(offset))
        FailTruncated();
    // Run-length codes are read whole: they are no larger than the file.
    if (RunLength(h)) {
        const QByteArray bits = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EInOutError(file.errorString());
        return DecodePixels(h, reinterpret_cast<const uchar*>(bits.constData()), bits.size());
    }
    DecodedBitmap result = NewBitmap(h);
    ReadUncompressed(h, file, result.image);
    return result;
}
