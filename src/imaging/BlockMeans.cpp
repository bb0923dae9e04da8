#include "imaging/BlockMeans.h"

#include "core/RowBands.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// A sum of a block's bytes divided by the block's area, rounded to nearest,
// by a multiply and a shift: a division for each of a million reduced pixels
// costs as much as the summing. With the shift 25 + 17 bits and the factor
// rounded up, the quotient is exact for every sum below 2^25 and every area
// up to 2^17 (Granlund and Montgomery).
class TRoundedDivision {
public:
    explicit TRoundedDivision(std::uint32_t area)
        : half_(area / 2), factor_(((std::uint64_t(1) << kShift) + area - 1) / area) {}
    std::uint32_t operator()(std::uint32_t sum) const {
        return static_cast<std::uint32_t>((std::uint64_t(sum + half_) * factor_) >> kShift);
    }

private:
    static constexpr int kShift = 42;
    static_assert(MaxBlockScale * MaxBlockScale < (1 << 17) &&
                  255 * MaxBlockScale * MaxBlockScale + MaxBlockScale * MaxBlockScale / 2 < (1 << 25));
    std::uint32_t half_;
    std::uint64_t factor_;
};

// One reduced row from the column sums of its block row: each reduced pixel
// adds up `scale` pixels' sums across. A scale known when compiling (the
// common ones: 24 megapixels take 5) lets the compiler unroll the adding.
template <int Scale>
void ReduceRow(const std::uint16_t* column, int width, int scale, const TRoundedDivision& divide, uchar* out) {
    const int step = Scale > 0 ? Scale : scale;
    for (int x = 0; x < width; ++x, column += 3 * step, out += 3) {
        std::uint32_t blue = 0, green = 0, red = 0;
        for (int dx = 0; dx < step; ++dx) {
            blue += column[3 * dx];
            green += column[3 * dx + 1];
            red += column[3 * dx + 2];
        }
        out[0] = static_cast<uchar>(divide(blue));
        out[1] = static_cast<uchar>(divide(green));
        out[2] = static_cast<uchar>(divide(red));
    }
}

using TReduceRow = void (*)(const std::uint16_t*, int, int, const TRoundedDivision&, uchar*);

TReduceRow RowReducer(int scale) {
    switch (scale) {
    case 2: return ReduceRow<2>;
    case 3: return ReduceRow<3>;
    case 4: return ReduceRow<4>;
    case 5: return ReduceRow<5>;
    case 6: return ReduceRow<6>;
    case 7: return ReduceRow<7>;
    case 8: return ReduceRow<8>;
    default: return ReduceRow<0>;
    }
}

} // namespace

TBlockMeans::TBlockMeans(int width, int height, int scale)
    : scale_(scale), means_(width / scale, height / scale, QImage::Format_BGR888) {
    if (means_.isNull())
        throw std::bad_alloc();
}

// The columns of a block row are summed first, a run the compiler
// vectorises, then the blocks across; the block rows are split over the cores.
void TBlockMeans::AddRows(const QImage& picture, int rows) {
    const int scale = scale_;
    const int first = done_;
    const int end = std::min(rows / scale, means_.height());
    if (end <= first)
        return;
    const int width = means_.width();
    const TRoundedDivision divide(std::uint32_t(scale) * std::uint32_t(scale));
    const TReduceRow reduceRow = RowReducer(scale);
    const int bytes = 3 * width * scale;
    ForEachRowBand(end - first, qsizetype(bytes) * scale, [&](int bandFirst, int bandEnd) {
        std::vector<std::uint16_t> columns(static_cast<size_t>(bytes));
        std::uint16_t* sums = columns.data();
        for (int y = first + bandFirst; y < first + bandEnd; ++y) {
            const uchar* top = picture.constScanLine(y * scale);
            for (int i = 0; i < bytes; ++i)
                sums[i] = top[i];
            for (int dy = 1; dy < scale; ++dy) {
                const uchar* in = picture.constScanLine(y * scale + dy);
                for (int i = 0; i < bytes; ++i)
                    sums[i] = static_cast<std::uint16_t>(sums[i] + in[i]);
            }
            reduceRow(sums, width, scale, divide, means_.scanLine(y));
        }
    });
    done_ = end;
}

QImage BlockMeans(const QImage& picture, int scale) {
    TBlockMeans means(picture.width(), picture.height(), scale);
    means.AddRows(picture, picture.height());
    return means.Means();
}
