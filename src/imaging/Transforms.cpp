#include "imaging/Transforms.h"

#include "core/Errors.h"
#include "core/RowBands.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Writes the result rows [first, end) of a quarter turn of a 24-bit picture:
// result(x, y) = source(y, H - 1 - x) clockwise, source(W - 1 - y, x)
// counter-clockwise. Result rows read source columns, so the work goes in
// square tiles that keep those reads in the cache. A pixel moves as one
// 4-byte word whose last byte the next pixel overwrites, except where the
// word would reach past a row: the source's last column and the last pixel of
// a result row move byte by byte.
void TurnRows(const uchar* in, qsizetype inStride, uchar* out, qsizetype outStride, int width, int height,
              bool clockwise, int first, int end) {
    // Along a result row the source pixel moves one row up (clockwise) or down.
    const qsizetype step = clockwise ? -inStride : inStride;
    constexpr int Tile = 64;
    for (int top = first; top < end; top += Tile) {
        const int bottom = std::min(top + Tile, end);
        for (int left = 0; left < height; left += Tile) {
            const int count = std::min(left + Tile, height) - left;
            for (int y = top; y < bottom; ++y) {
                const int sourceX = clockwise ? y : width - 1 - y;
                const int sourceY = clockwise ? height - 1 - left : left;
                const uchar* from = in + sourceY * inStride + 3 * sourceX;
                uchar* to = out + y * outStride + 3 * left;
                const int words = sourceX == width - 1 ? 0 : left + count == height ? count - 1 : count;
                int x = 0;
                for (; x < words; ++x, from += step, to += 3) {
                    quint32 pixel;
                    std::memcpy(&pixel, from, 4);
                    std::memcpy(to, &pixel, 4);
                }
                for (; x < count; ++x, from += step, to += 3) {
                    to[0] = from[0];
                    to[1] = from[1];
                    to[2] = from[2];
                }
            }
        }
    }
}

// Turns a 24-bit picture by a quarter, its result rows split over the cores.
QImage QuarterTurn(const QImage& source, bool clockwise) {
    const int width = source.width();
    const int height = source.height();
    QImage result = NewImage(height, width, QImage::Format_BGR888);
    if (result.isNull())
        return result;
    const uchar* in = source.constBits();
    const qsizetype inStride = source.bytesPerLine();
    uchar* out = result.bits();
    const qsizetype outStride = result.bytesPerLine();
    ForEachRowBand(width, outStride, [=](int first, int end) {
        TurnRows(in, inStride, out, outStride, width, height, clockwise, first, end);
    });
    return result;
}

// The bytes that one row's pixels take. 1-bit pixels are packed eight to a
// byte, so a row of BytesPerPixel x W bytes would run past them.
int RowBytes(const Picture& picture) {
    const int pixelSize = BytesPerPixel(picture);
    return picture.PixelFormat() == pf1bit ? (picture.Width() + 7) / 8 : pixelSize * picture.Width();
}

// A picture of the same size, format and palette whose rows are still to be written.
QImage BlankLike(const QImage& image) {
    QImage blank = NewImage(image.width(), image.height(), image.format());
    blank.setColorTable(image.colorTable());
    return blank;
}

// Mirrors a row of 1-bit pixels, most significant bit first, within the row's
// own bytes; the unused bits of the last byte come out clear.
void MirrorBitRow(const uchar* in, uchar* out, int width) {
    std::memset(out, 0, static_cast<size_t>((width + 7) / 8));
    for (int x = 0; x < width; ++x) {
        const int from = width - 1 - x;
        if (in[from >> 3] & (0x80 >> (from & 7)))
            out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
    }
}

template <typename Word>
void MirrorWords(const uchar* in, uchar* out, int count) {
    for (int x = 0; x < count; ++x) {
        Word pixel;
        std::memcpy(&pixel, in + static_cast<qsizetype>(count - 1 - x) * sizeof(Word), sizeof(Word));
        std::memcpy(out + static_cast<qsizetype>(x) * sizeof(Word), &pixel, sizeof(Word));
    }
}

// A pixel moves as a 4-byte word whose last byte the next pixel overwrites,
// except where the word would reach past the row: the first pixel written
// (the row's last read) and the last one move byte by byte.
void MirrorThreeBytes(const uchar* in, uchar* out, int count) {
    for (int x = 0; x < count; ++x) {
        const uchar* from = in + 3 * static_cast<qsizetype>(count - 1 - x);
        uchar* to = out + 3 * static_cast<qsizetype>(x);
        if (x == 0 || x == count - 1) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        } else {
            quint32 pixel;
            std::memcpy(&pixel, from, 4);
            std::memcpy(to, &pixel, 4);
        }
    }
}

template <typename Word>
void XorRow(const Word* in, Word* out, int words, Word mask) {
    for (int x = 0; x < words; ++x)
        out[x] = in[x] ^ mask;
}

// Replaces the picture by one whose first `words` words of every row have the
// mask's bits flipped; size, format and palette stay.
template <typename Word>
void XorRows(Picture& picture, int words, Word mask) {
    const QImage& source = picture.Image();
    QImage result = BlankLike(source);
    uchar* bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    ForEachRowBand(source.height(), stride, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            XorRow(reinterpret_cast<const Word*>(source.constScanLine(y)), reinterpret_cast<Word*>(bits + y * stride),
                   words, mask);
        }
    });
    picture.SetImage(std::move(result), picture.PixelFormat());
}

// Palette pictures invert the index within their palette: of N colours, index
// i becomes N - 1 - i (255 - i for a full palette, 15 - i for sixteen colours),
// so every index still names a colour of the palette. An empty palette stands
// for 256 greys. An index already beyond the palette is left as it is.
void InvertIndices(Picture& picture) {
    const QImage& source = picture.Image();
    const int count = source.colorCount() > 0 ? std::min(source.colorCount(), 256) : 256;
    std::array<uchar, 256> inverse;
    for (int i = 0; i < 256; ++i)
        inverse[i] = static_cast<uchar>(i < count ? count - 1 - i : i);
    QImage result = BlankLike(source);
    uchar* bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    const int width = source.width();
    ForEachRowBand(source.height(), stride, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            std::transform(source.constScanLine(y), source.constScanLine(y) + width, bits + y * stride,
                           [&inverse](uchar index) { return inverse[index]; });
        }
    });
    picture.SetImage(std::move(result), picture.PixelFormat());
}

} // namespace

int BytesPerPixel(const Picture& picture) {
    switch (picture.PixelFormat()) {
    case pfDevice:
        // A device picture is held in the platform's own layout: its depth is
        // what a scan line holds, whatever the screen's depth.
        return (picture.Image().depth() + 7) / 8;
    case pf1bit:
    case pf4bit:
    case pf8bit:
        return 1;
    case pf15bit:
    case pf16bit:
        return 2;
    case pf24bit:
        return 3;
    case pf32bit:
        return 4;
    case pfCustom:
        break;
    }
    throw EInvalidPixelFormat(QStringLiteral("Bitmap pixelformat is unknown."));
}

void MirrorPixels(const uchar* in, uchar* out, int length, int pixelSize) {
    if (pixelSize <= 0)
        return;
    const int count = length / pixelSize;
    // The usual sizes are fixed at compile time, so each pixel moves in one go.
    switch (pixelSize) {
    case 1:
        std::reverse_copy(in, in + count, out);
        return;
    case 2:
        return MirrorWords<quint16>(in, out, count);
    case 3:
        return MirrorThreeBytes(in, out, count);
    case 4:
        return MirrorWords<quint32>(in, out, count);
    }
    for (int x = 0; x < count; ++x)
        std::memcpy(out + static_cast<qsizetype>(x) * pixelSize,
                    in + static_cast<qsizetype>(count - 1 - x) * pixelSize, static_cast<size_t>(pixelSize));
}

QString TRotate::GetCaption() const { return QStringLiteral("顺90旋转"); }

void TRotate::Paint(Picture& picture) {
    picture.SetImage(QuarterTurn(To24Bit(picture.Image()), true), pf24bit);
}

QString TRotate270::GetCaption() const { return QStringLiteral("逆90旋转"); }

void TRotate270::Paint(Picture& picture) {
    picture.SetImage(QuarterTurn(To24Bit(picture.Image()), false), pf24bit);
}

QString TImageFlipH::GetCaption() const { return QStringLiteral("水平镜像"); }

void TImageFlipH::Paint(Picture& picture) {
    const int rowBytes = RowBytes(picture);
    const QImage& source = picture.Image();
    QImage result = BlankLike(source);
    uchar* bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    const int height = source.height();
    ForEachRowBand(height, stride, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            std::memcpy(bits + y * stride, source.constScanLine(height - 1 - y), rowBytes);
    });
    picture.SetImage(std::move(result), picture.PixelFormat());
}

QString TImageFlipV::GetCaption() const { return QStringLiteral("垂直镜像"); }

void TImageFlipV::Paint(Picture& picture) {
    const int pixelSize = BytesPerPixel(picture);
    const int rowBytes = RowBytes(picture);
    const QImage& source = picture.Image();
    QImage result = BlankLike(source);
    uchar* bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    const bool packed = picture.PixelFormat() == pf1bit;
    ForEachRowBand(source.height(), stride, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar* out = bits + y * stride;
            if (packed)
                MirrorBitRow(source.constScanLine(y), out, source.width());
            else
                MirrorPixels(source.constScanLine(y), out, rowBytes, pixelSize);
        }
    });
    picture.SetImage(std::move(result), picture.PixelFormat());
}

QString TInvertRect::GetCaption() const { return QStringLiteral("反色"); }

void TInvertRect::Paint(Picture& picture) {
    const int width = picture.Width();
    switch (picture.PixelFormat()) {
    case pf1bit:
        XorRows<quint8>(picture, (width + 7) / 8, 0xFF);
        break;
    case pf4bit:
    case pf8bit:
        InvertIndices(picture);
        break;
    case pf15bit:
        XorRows<quint16>(picture, width, 0x7FFF);
        break;
    case pf16bit:
        XorRows<quint16>(picture, width, 0xFFFF);
        break;
    case pf24bit:
        XorRows<quint8>(picture, 3 * width, 0xFF);
        break;
    case pfDevice:
    case pf32bit:
    case pfCustom:
        // Held as 32-bit words whose top byte must stay 0xFF.
        XorRows<quint32>(picture, width, 0x00FFFFFF);
        break;
    }
}
