#include "imaging/Transforms.h"

#include "core/Errors.h"
#include "core/RowBands.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <immintrin.h>

namespace {

// A quarter turn as steps through the source: the source pixel of result
// pixel (x, y) lies at origin + x * xStep + y * yStep.
struct TTurnLayout {
    const uchar* origin;
    qsizetype xStep;
    qsizetype yStep;
    uchar* out;
    qsizetype outStride;
    int width; // of the result
};

void MovePixel(const uchar* from, uchar* to) { std::memcpy(to, from, 3); }

// Moves `count` blocks of 8 x 8 pixels that lie side by side in the result.
// Block b reads 8 runs of 8 source pixels (24 bytes each), run j at
// from + (8b + j) * fromStep, and writes pixel i of run j to pixel j of the
// result run at to + 24b + i * toStep. Unless `ahead` is 0, it meanwhile asks
// the cache for the same blocks of the next tile, `ahead` bytes on in the
// source and `outAhead` in the result: the processor's own prefetching does
// not follow runs a row apart, and waiting for them took most of the time.
using TBlockMover = void (*)(const uchar* from, qsizetype fromStep, uchar* to, qsizetype toStep, int count,
                             qsizetype ahead, qsizetype outAhead);

void PrefetchBlock(const uchar* from, qsizetype fromStep, const uchar* to, qsizetype toStep) {
    for (int j = 0; j < 8; ++j) {
        __builtin_prefetch(from + j * fromStep);
        __builtin_prefetch(to + j * toStep, 1);
    }
}

void MoveBlocksPlain(const uchar* from, qsizetype fromStep, uchar* to, qsizetype toStep, int count, qsizetype ahead,
                     qsizetype outAhead) {
    for (int b = 0; b < count; ++b, from += 8 * fromStep, to += 24) {
        if (ahead != 0)
            PrefetchBlock(from + ahead, fromStep, to + outAhead, toStep);
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i)
                MovePixel(from + j * fromStep + 3 * i, to + i * toStep + 3 * j);
    }
}

// Pixels 0 to 3 (half 0) or 4 to 7 (half 1) of two runs of 8, each pixel
// widened to a 32-bit word: the first run's in the low 128 bits, the second's
// in the high. Two 16-byte reads per run take its 24 bytes and nothing beyond.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i WidenHalves(const uchar* first, const uchar* second,
                                                                       int half) {
    const int at = 8 * half;
    const __m256i both = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + at))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + at)), 1);
    const int skip = 4 * half; // the second read starts 8 bytes in, its pixels 4 bytes after that
    return _mm256_shuffle_epi8(
        both, _mm256_setr_epi8(skip, skip + 1, skip + 2, -1, skip + 3, skip + 4, skip + 5, -1, skip + 6, skip + 7,
                               skip + 8, -1, skip + 9, skip + 10, skip + 11, -1, skip, skip + 1, skip + 2, -1,
                               skip + 3, skip + 4, skip + 5, -1, skip + 6, skip + 7, skip + 8, -1, skip + 9,
                               skip + 10, skip + 11, -1));
}

// Writes 8 pixels held as 32-bit words as the 24 bytes of a run, and nothing beyond.
[[gnu::target("avx2"), gnu::always_inline]] inline void NarrowRun(uchar* to, __m256i words) {
    const __m256i lanes = _mm256_shuffle_epi8(words, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1,
                                                                      -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13,
                                                                      14, -1, -1, -1, -1));
    const __m256i run = _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(run));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 16), _mm256_extracti128_si256(run, 1));
}

// Pixels 0-3 (half 0) or 4-7 (half 1) of runs j and j + 4 go into one
// register as 32-bit words; a 4 x 4 transpose within each 128-bit half then
// leaves in one register pixel i of all 8 runs, the result run.
[[gnu::target("avx2"), gnu::always_inline]] inline void TurnHalfBlock(const uchar* from, qsizetype fromStep, int half,
                                                                      uchar* to, qsizetype toStep) {
    const __m256i r0 = WidenHalves(from, from + 4 * fromStep, half);
    const __m256i r1 = WidenHalves(from + fromStep, from + 5 * fromStep, half);
    const __m256i r2 = WidenHalves(from + 2 * fromStep, from + 6 * fromStep, half);
    const __m256i r3 = WidenHalves(from + 3 * fromStep, from + 7 * fromStep, half);
    const __m256i r01Low = _mm256_unpacklo_epi32(r0, r1);
    const __m256i r01High = _mm256_unpackhi_epi32(r0, r1);
    const __m256i r23Low = _mm256_unpacklo_epi32(r2, r3);
    const __m256i r23High = _mm256_unpackhi_epi32(r2, r3);
    uchar* out = to + 4 * half * toStep;
    NarrowRun(out, _mm256_unpacklo_epi64(r01Low, r23Low));
    NarrowRun(out + toStep, _mm256_unpackhi_epi64(r01Low, r23Low));
    NarrowRun(out + 2 * toStep, _mm256_unpacklo_epi64(r01High, r23High));
    NarrowRun(out + 3 * toStep, _mm256_unpackhi_epi64(r01High, r23High));
}

[[gnu::target("avx2")]] void MoveBlocksAvx2(const uchar* from, qsizetype fromStep, uchar* to, qsizetype toStep,
                                            int count, qsizetype ahead, qsizetype outAhead) {
    for (int b = 0; b < count; ++b, from += 8 * fromStep, to += 24) {
        if (ahead != 0)
            PrefetchBlock(from + ahead, fromStep, to + outAhead, toStep);
        TurnHalfBlock(from, fromStep, 0, to, toStep);
        TurnHalfBlock(from, fromStep, 1, to, toStep);
    }
}

std::atomic<bool> vectorTurns{true};

// Tiles of this many result rows and columns, measured against 32 to 256 each
// way. A strip of tiles goes down the band, so that each tile reads on along
// the source rows where the tile before it stopped.
constexpr int TileRows = 64;
constexpr int TileColumns = 128;

// Writes the result rows [first, end) in tiles, strip by strip, each tile in
// 8 x 8 blocks; rows and columns short of a block move a pixel at a time.
void TurnRows(const TTurnLayout& turn, int first, int end, TBlockMover moveBlocks) {
    const auto source = [&](int x, int y) { return turn.origin + x * turn.xStep + y * turn.yStep; };
    const auto result = [&](int x, int y) { return turn.out + y * turn.outStride + 3 * x; };
    // A block's source runs start at its top row's pixels, or its bottom row's
    // when the source runs the other way, whose result runs then go upwards.
    const int lead = turn.yStep > 0 ? 0 : 7;
    const qsizetype toStep = turn.yStep > 0 ? turn.outStride : -turn.outStride;
    for (int left = 0; left < turn.width; left += TileColumns) {
        const int right = std::min(left + TileColumns, turn.width);
        const int blocks = (right - left) / 8;
        const int blockEnd = left + 8 * blocks;
        for (int top = first; top < end; top += TileRows) {
            const int bottom = std::min(top + TileRows, end);
            int y = top;
            for (; y + 8 <= bottom; y += 8) {
                const bool next = y + TileRows + 8 <= end;
                moveBlocks(source(left, y + lead), turn.xStep, result(left, y + lead), toStep, blocks,
                           next ? TileRows * turn.yStep : 0, TileRows * turn.outStride);
                for (int x = blockEnd; x < right; ++x)
                    for (int i = 0; i < 8; ++i)
                        MovePixel(source(x, y + i), result(x, y + i));
            }
            for (; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    MovePixel(source(x, y), result(x, y));
        }
    }
}

// Turns a 24-bit picture by a quarter, its result rows split over the cores.
// result(x, y) = source(y, H - 1 - x) clockwise, source(W - 1 - y, x)
// counter-clockwise.
QImage QuarterTurn(const QImage& source, bool clockwise) {
    const int width = source.width();
    const int height = source.height();
    QImage result = NewImage(height, width, QImage::Format_BGR888);
    if (result.isNull())
        return result;
    const uchar* in = source.constBits();
    const qsizetype inStride = source.bytesPerLine();
    const TTurnLayout turn =
        clockwise ? TTurnLayout{in + (height - 1) * inStride, -inStride, 3, result.bits(), result.bytesPerLine(), height}
                  : TTurnLayout{in + 3 * (width - 1), inStride, -3, result.bits(), result.bytesPerLine(), height};
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const TBlockMover moveBlocks = avx2 && vectorTurns ? MoveBlocksAvx2 : MoveBlocksPlain;
    ForEachRowBand(width, turn.outStride, [&](int first, int end) { TurnRows(turn, first, end, moveBlocks); });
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

// Reverses 16 pixels of 3 bytes (48 bytes, three vectors) at a time: result
// byte k is source byte 3 * (15 - k / 3) + k % 3, and each result vector
// gathers its bytes from the source vectors by shuffles that leave the bytes
// of other vectors zero.
struct TReverseMasks {
    alignas(16) std::array<std::array<std::array<char, 16>, 3>, 3> Take{}; // [result vector][source vector]
};

constexpr TReverseMasks ReverseMasks() {
    TReverseMasks masks;
    for (int k = 0; k < 48; ++k) {
        const int source = 3 * (15 - k / 3) + k % 3;
        for (int v = 0; v < 3; ++v)
            masks.Take[k / 16][v][k % 16] = static_cast<char>(source / 16 == v ? source % 16 : -1);
    }
    return masks;
}

[[gnu::target("ssse3")]] int MirrorSixteenPixelRuns(const uchar* in, uchar* out, int count) {
    static constexpr TReverseMasks masks = ReverseMasks();
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const uchar* from = in + 3 * static_cast<qsizetype>(count - 16 - x);
        const __m128i source[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32))};
        for (int r = 0; r < 3; ++r) {
            __m128i result = _mm_setzero_si128();
            for (int v = 0; v < 3; ++v)
                result = _mm_or_si128(result, _mm_shuffle_epi8(source[v], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                                              masks.Take[r][v].data()))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * static_cast<qsizetype>(x) + 16 * r), result);
        }
    }
    return x;
}

// Runs of sixteen pixels go by shuffles where the processor has them. Past
// them, a pixel moves as a 4-byte word whose last byte the next pixel
// overwrites, except where the word would reach past the row: the first
// pixel written (the row's last read) and the last one move byte by byte.
void MirrorThreeBytes(const uchar* in, uchar* out, int count) {
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    const int done = shuffles ? MirrorSixteenPixelRuns(in, out, count) : 0;
    for (int x = done; x < count; ++x) {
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

void SetVectorTurns(bool on) { vectorTurns = on; }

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
