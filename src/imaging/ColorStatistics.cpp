#include "imaging/ColorStatistics.h"

#include "core/Picture.h"
#include "core/RowBands.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// LabF on a fine grid of 0..1 with straight lines between: the cube root for
// every pixel would cost more than decoding the picture. The error in L* stays
// below 1e-4.
constexpr int FSteps = 16384;

const std::vector<float>& FTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(FSteps + 2);
        for (int i = 0; i <= FSteps + 1; ++i)
            t[i] = static_cast<float>(LabF(static_cast<double>(i) / FSteps));
        return t;
    }();
    return table;
}

inline double FastF(const float* table, double t) {
    const double at = std::clamp(t, 0.0, 1.0) * FSteps;
    const int i = static_cast<int>(at);
    const double fraction = at - i;
    return table[i] + (table[i + 1] - table[i]) * fraction;
}

constexpr double LabBin = 0.01;
// Multiplied, not divided by LabBin: a division for each new colour costs more than its conversion.
constexpr double BinsPerUnit = 100;
constexpr double ABLow = -128;
constexpr int LBins = 10001;
constexpr int ABBins = 25601;

inline int BinOf(double value, double low, int bins) {
    // Values below the range come out negative or as 0, and are clamped.
    return std::clamp(static_cast<int>((value - low) * BinsPerUnit + 0.5), 0, bins - 1);
}

// The L*a*b* of one colour with its bins. A photograph repeats its colours,
// neighbours most of all: a small table keyed by colour spares most pixels
// the conversion.
struct LabEntry {
    std::uint32_t Key = ~0u;
    float L = 0;
    float A = 0;
    float B = 0;
    std::uint16_t LBin = 0;
    std::uint16_t ABin = 0;
    std::uint16_t BBin = 0;
};
constexpr int CacheBits = 15;

inline std::uint32_t CacheSlot(std::uint32_t key) { return (key * 2654435761u) >> (32 - CacheBits); }

// The value that halves the counts; between two middle values, their mean.
double MedianOf(const THistogram& histogram, std::int64_t total) {
    const std::int64_t lowRank = (total - 1) / 2;
    const std::int64_t highRank = total / 2;
    double low = 0;
    double high = 0;
    std::int64_t seen = 0;
    bool lowFound = false;
    for (std::size_t i = 0; i < histogram.Counts.size(); ++i) {
        seen += histogram.Counts[i];
        const double value = histogram.Low + histogram.Width * static_cast<double>(i);
        if (!lowFound && seen > lowRank) {
            low = value;
            lowFound = true;
        }
        if (seen > highRank) {
            high = value;
            break;
        }
    }
    return (low + high) / 2;
}

TChannelStatistics Summarise(double sum, double squares, const THistogram& histogram, std::int64_t total) {
    const double mean = sum / static_cast<double>(total);
    const double variance = std::max(0.0, squares / static_cast<double>(total) - mean * mean);
    return {mean, MedianOf(histogram, total), std::sqrt(variance)};
}

// What one band of rows counts. The sums of L*, a*, b* and their squares are
// kept per row and added up in row order afterwards, so that the result is the
// same however the rows were split over the cores.
using TCounts = std::array<std::vector<std::uint32_t>, 6>;

TCounts NoCounts() {
    TCounts counts;
    for (int c = ccRed; c <= ccBlue; ++c)
        counts[c].assign(256, 0);
    counts[ccL].assign(LBins, 0);
    counts[ccA].assign(ABBins, 0);
    counts[ccB].assign(ABBins, 0);
    return counts;
}

struct TBandCounts {
    TCounts Counts = NoCounts();
    std::vector<LabEntry> Cache = std::vector<LabEntry>(std::size_t(1) << CacheBits);
};

using TRowSums = std::array<double, 6>;

// The conversion of sRGB bytes to L*a*b* with the tables it needs: each
// byte's linear value already multiplied by its column of the sRGB matrix
// (each row divided by its white component), so that X, Y and Z are three
// look-ups added, the same sums as the matrix product.
class TLabConversion {
public:
    TLabConversion() : f_(FTable().data()) {
        for (int v = 0; v < 256; ++v) {
            const double linear = SrgbToLinear(v);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    times_[i][j][v] = SrgbToXyz[i][j] / WhiteXyz[i] * linear;
        }
    }

    const LabEntry& Of(std::vector<LabEntry>& cache, int red, int green, int blue) const {
        const std::uint32_t key = std::uint32_t(red << 16 | green << 8 | blue);
        LabEntry& entry = cache[CacheSlot(key)];
        if (entry.Key == key)
            return entry;
        const double fx = FastF(f_, times_[0][0][red] + times_[0][1][green] + times_[0][2][blue]);
        const double fy = FastF(f_, times_[1][0][red] + times_[1][1][green] + times_[1][2][blue]);
        const double fz = FastF(f_, times_[2][0][red] + times_[2][1][green] + times_[2][2][blue]);
        const double l = 116.0 * fy - 16.0;
        const double a = 500.0 * (fx - fy);
        const double bb = 200.0 * (fy - fz);
        entry = {key,
                 static_cast<float>(l),
                 static_cast<float>(a),
                 static_cast<float>(bb),
                 static_cast<std::uint16_t>(BinOf(l, 0, LBins)),
                 static_cast<std::uint16_t>(BinOf(a, ABLow, ABBins)),
                 static_cast<std::uint16_t>(BinOf(bb, ABLow, ABBins))};
        return entry;
    }

private:
    const float* f_;
    double times_[3][3][256]{};
};

// Counts the pixels of the region's rectangles on the rows [first, end) of
// the picture, each row's sums into rowSums[row - top].
void CountRows(const QImage& image, const QRegion& inside, int first, int end, int top,
               const TLabConversion& conversion, TBandCounts& band, std::vector<TRowSums>& rowSums) {
    std::uint32_t* counts[6];
    for (int c = 0; c < 6; ++c)
        counts[c] = band.Counts[c].data();
    for (const QRect& rect : inside) {
        for (int y = std::max(rect.top(), first); y <= std::min(rect.bottom(), end - 1); ++y) {
            double sums[6] = {};
            const uchar* p = image.constScanLine(y) + 3 * rect.left();
            for (int x = rect.left(); x <= rect.right(); ++x, p += 3) {
                const int blue = p[0];
                const int green = p[1];
                const int red = p[2];
                ++counts[ccRed][red];
                ++counts[ccGreen][green];
                ++counts[ccBlue][blue];
                const LabEntry& lab = conversion.Of(band.Cache, red, green, blue);
                ++counts[ccL][lab.LBin];
                ++counts[ccA][lab.ABin];
                ++counts[ccB][lab.BBin];
                sums[0] += lab.L;
                sums[1] += lab.A;
                sums[2] += lab.B;
                sums[3] += double(lab.L) * lab.L;
                sums[4] += double(lab.A) * lab.A;
                sums[5] += double(lab.B) * lab.B;
            }
            TRowSums& row = rowSums[static_cast<std::size_t>(y - top)];
            for (int c = 0; c < 6; ++c)
                row[c] += sums[c];
        }
    }
}

} // namespace

TColorStatistics ColorStatistics(const Picture& picture, const QRegion& region) {
    TColorStatistics result;
    TCounts none = NoCounts();
    for (int c = ccRed; c <= ccBlue; ++c)
        result.Histograms[c] = {0, 1, std::move(none[c])};
    result.Histograms[ccL] = {0, LabBin, std::move(none[ccL])};
    result.Histograms[ccA] = {ABLow, LabBin, std::move(none[ccA])};
    result.Histograms[ccB] = {ABLow, LabBin, std::move(none[ccB])};
    const QRegion inside = region & QRect(0, 0, picture.Width(), picture.Height());
    if (inside.isEmpty() || picture.Empty())
        return result;

    // Pictures other than 24-bit (a BMP kept in its own format) are read as 24-bit.
    const QImage converted =
        picture.PixelFormat() == pf24bit ? QImage() : To24Bit(picture.Image());
    const QImage& image = picture.PixelFormat() == pf24bit ? picture.Image() : converted;

    const TLabConversion conversion;
    const QRect bounds = inside.boundingRect();
    std::vector<TRowSums> rowSums(static_cast<std::size_t>(bounds.height()), TRowSums{});
    std::vector<TBandCounts> bands;
    std::mutex bandsMutex;
    ForEachRowBand(bounds.height(), qsizetype(3) * bounds.width(), [&](int first, int end) {
        TBandCounts band;
        CountRows(image, inside, bounds.top() + first, bounds.top() + end, bounds.top(), conversion, band, rowSums);
        const std::lock_guard lock(bandsMutex);
        bands.push_back(std::move(band));
    });

    // Counts add up alike in any order.
    for (int c = 0; c < 6; ++c) {
        std::vector<std::uint32_t>& total = result.Histograms[c].Counts;
        for (const TBandCounts& band : bands)
            for (std::size_t v = 0; v < total.size(); ++v)
                total[v] += band.Counts[c][v];
    }
    double labSums[6] = {};
    for (const TRowSums& row : rowSums)
        for (int c = 0; c < 6; ++c)
            labSums[c] += row[c];

    std::int64_t pixels = 0;
    for (const std::uint32_t count : result.Histograms[ccRed].Counts)
        pixels += count;
    result.Pixels = pixels;
    for (int c = ccRed; c <= ccBlue; ++c) {
        const std::vector<std::uint32_t>& counts = result.Histograms[c].Counts;
        double sum = 0;
        double squares = 0;
        for (int v = 0; v < 256; ++v) {
            sum += static_cast<double>(counts[v]) * v;
            squares += static_cast<double>(counts[v]) * v * v;
        }
        result.Channels[c] = Summarise(sum, squares, result.Histograms[c], pixels);
    }
    for (int c = 0; c < 3; ++c)
        result.Channels[ccL + c] = Summarise(labSums[c], labSums[3 + c], result.Histograms[ccL + c], pixels);
    return result;
}
