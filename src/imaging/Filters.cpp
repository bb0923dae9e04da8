#include "imaging/Filters.h"

#include "core/RowBands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The sharpening kernel, rows top to bottom, columns left to right.
constexpr std::array<std::array<int, 3>, 3> Sharpen{{{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}}};

// One row inside the border: bytes 3 to lastByte - 1 of out from the rows
// above, at and below. The weights are constants, so the compiler keeps them
// in registers while bytes are written.
[[gnu::always_inline]] inline void SharpenBytes(const uchar* above, const uchar* row, const uchar* below, uchar* out,
                                                int lastByte) {
    const auto& k = Sharpen;
    for (int i = 3; i < lastByte; ++i) {
        const int sum = k[0][0] * above[i - 3] + k[0][1] * above[i] + k[0][2] * above[i + 3] + k[1][0] * row[i - 3] +
                        k[1][1] * row[i] + k[1][2] * row[i + 3] + k[2][0] * below[i - 3] + k[2][1] * below[i] +
                        k[2][2] * below[i + 3];
        out[i] = static_cast<uchar>(std::clamp(sum, 0, 255));
    }
}

// Each filter's rows, in a copy for processors with AVX2 (32-byte vectors) and
// one for all others, chosen when the program loads.
using TRowFilter = void (*)(const uchar*, const uchar*, const uchar*, uchar*, int);

[[gnu::target_clones("avx2", "default")]] void SharpenRow(const uchar* above, const uchar* row, const uchar* below,
                                                          uchar* out, int lastByte) {
    SharpenBytes(above, row, below, out, lastByte);
}

// The smoothing kernel, 1 2 1 / 2 4 2 / 1 2 1 over 16, is 1-2-1 down times
// 1-2-1 across: each sum down the three rows serves three bytes of the
// result, which halves the additions and gives the same sums.
[[gnu::target_clones("avx2", "default")]] void SmoothRow(const uchar* above, const uchar* row, const uchar* below,
                                                         uchar* out, int lastByte) {
    constexpr int Chunk = 1536;
    std::uint16_t down[Chunk + 6];
    for (int start = 3; start < lastByte; start += Chunk) {
        const int stop = std::min(start + Chunk, lastByte);
        // Down the rows for the bytes a pixel before to a pixel after the chunk.
        for (int i = start - 3; i < stop + 3; ++i)
            down[i - start + 3] = static_cast<std::uint16_t>(above[i] + 2 * row[i] + below[i]);
        for (int i = start; i < stop; ++i) {
            const std::uint16_t* d = down + (i - start);
            out[i] = static_cast<uchar>((d[0] + 2 * d[3] + d[6]) >> 4);
        }
    }
}

// Writes to a new picture so that no output feeds another. The border keeps
// the picture's pixels as converted to 24 bits.
void Convolve(Picture& picture, TRowFilter filterRow) {
    const QImage source = To24Bit(picture.Image());
    const int width = source.width();
    const int height = source.height();
    QImage destination = NewImage(width, height, QImage::Format_BGR888);
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    const int lastByte = 3 * (width - 1);
    uchar* bits = destination.bits();
    const qsizetype stride = destination.bytesPerLine();
    ForEachRowBand(height, stride, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uchar* row = source.constScanLine(y);
            uchar* out = bits + y * stride;
            // The whole row first: its ends are the border, the rest is overwritten.
            std::memcpy(out, row, rowBytes);
            if (y == 0 || y == height - 1)
                continue;
            filterRow(source.constScanLine(y - 1), row, source.constScanLine(y + 1), out, lastByte);
        }
    });
    picture.SetImage(std::move(destination), pf24bit);
}

} // namespace

QString TAcute::GetCaption() const { return QStringLiteral("锐化"); }

void TAcute::Paint(Picture& picture) { Convolve(picture, SharpenRow); }

QString TNoAcute::GetCaption() const { return QStringLiteral("平滑"); }

void TNoAcute::Paint(Picture& picture) { Convolve(picture, SmoothRow); }
