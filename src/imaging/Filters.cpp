#include "imaging/Filters.h"

#include "core/RowBands.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct TKernel {
    std::array<std::array<int, 3>, 3> Weight; // rows top to bottom, columns left to right
    int Divisor;
};

constexpr TKernel SharpenKernel{{{{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}}}, 1};
constexpr TKernel SmoothKernel{{{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}}, 16};

constexpr bool NoNegativeWeight(const TKernel& kernel) {
    for (const auto& row : kernel.Weight)
        for (const int weight : row)
            if (weight < 0)
                return false;
    return true;
}

// One row inside the border: bytes 3 to lastByte - 1 of out from the rows
// above, at and below. Everything comes by value, so the compiler keeps it in
// registers while bytes are written. A kernel without negative weights sums
// without sign, and its divisor keeps the sum within a byte: the compiler
// then works on 16-bit lanes, twice as many a vector as 32-bit ones. A
// processor with AVX2 runs a copy built for its 32-byte vectors, chosen when
// the program loads.
template <const TKernel& Kernel>
__attribute__((target_clones("avx2", "default"))) void ConvolveRow(const uchar* above, const uchar* row,
                                                                   const uchar* below, uchar* out, int lastByte) {
    const auto& k = Kernel.Weight;
    for (int i = 3; i < lastByte; ++i) {
        if constexpr (NoNegativeWeight(Kernel)) {
            const unsigned sum = k[0][0] * above[i - 3] + k[0][1] * above[i] + k[0][2] * above[i + 3] +
                                 k[1][0] * row[i - 3] + k[1][1] * row[i] + k[1][2] * row[i + 3] +
                                 k[2][0] * below[i - 3] + k[2][1] * below[i] + k[2][2] * below[i + 3];
            out[i] = static_cast<uchar>(sum / unsigned(Kernel.Divisor));
        } else {
            const int sum = k[0][0] * above[i - 3] + k[0][1] * above[i] + k[0][2] * above[i + 3] +
                            k[1][0] * row[i - 3] + k[1][1] * row[i] + k[1][2] * row[i + 3] +
                            k[2][0] * below[i - 3] + k[2][1] * below[i] + k[2][2] * below[i + 3];
            out[i] = static_cast<uchar>(std::clamp(sum / Kernel.Divisor, 0, 255));
        }
    }
}

// Writes to a new picture so that no output feeds another. The border keeps
// the picture's pixels as converted to 24 bits. The kernel is a template
// argument so that its weights and divisor are constants the compiler folds
// (the build lets it run this loop on vectors).
template <const TKernel& Kernel>
void Convolve(Picture& picture) {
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
            ConvolveRow<Kernel>(source.constScanLine(y - 1), row, source.constScanLine(y + 1), out, lastByte);
        }
    });
    picture.SetImage(std::move(destination), pf24bit);
}

} // namespace

QString TAcute::GetCaption() const { return QStringLiteral("锐化"); }

void TAcute::Paint(Picture& picture) { Convolve<SharpenKernel>(picture); }

QString TNoAcute::GetCaption() const { return QStringLiteral("平滑"); }

void TNoAcute::Paint(Picture& picture) { Convolve<SmoothKernel>(picture); }
