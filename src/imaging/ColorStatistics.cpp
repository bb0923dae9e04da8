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
constexpr double ABLow = -128;
constexpr int LBins = 10001;
constexpr int ABBins = 25601;

// L*a*b* are counted in whole units of 1/65536: sums of whole numbers come
// out the same in any order, so any split of the rows over the cores gives
// the same figures, and a colour met n times is added once, times n.
constexpr double FixedUnit = 65536;
using TFixed = std::int32_t;
__extension__ using TWide = __int128;

inline TFixed FixedOf(double value) {
    return static_cast<TFixed>(value * FixedUnit + (value >= 0 ? 0.5 : -0.5));
}

// The bin of hundredths from `low` up that a value in fixed units falls in.
inline int BinOf(TFixed value, int low, int bins) {
    const std::int64_t hundredths = (std::int64_t(value) - std::int64_t(low) * 65536) * 100 + 32768;
    // Values below the range come out negative and are clamped.
    return static_cast<int>(std::clamp<std::int64_t>(hundredths >> 16, 0, bins - 1));
}

// A colour and how many pixels have met it since its L*a*b* were last added
// up. A photograph repeats its colours, neighbours most of all: a small table
// keyed by colour spares most pixels the conversion and the adding up. The
// L*a*b* lie in a table of their own beside it, read only when a colour
// leaves, so that the table every pixel looks into stays in the cache.
struct TColorSlot {
    std::uint32_t Key = ~0u;
    std::uint32_t Count = 0;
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

// What one band of rows counts.
struct TBandCounts {
    TCounts Counts = NoCounts();
    std::array<std::int64_t, 3> Sums{};
    std::array<TWide, 3> Squares{};
    std::vector<TColorSlot> Slots = std::vector<TColorSlot>(std::size_t(1) << CacheBits);
    std::vector<std::array<TFixed, 3>> Labs = std::vector<std::array<TFixed, 3>>(std::size_t(1) << CacheBits);

    void AddUp(std::uint32_t slot) {
        TColorSlot& entry = Slots[slot];
        if (entry.Count == 0)
            return;
        static constexpr int lows[3] = {0, int(ABLow), int(ABLow)};
        static constexpr int bins[3] = {LBins, ABBins, ABBins};
        for (int c = 0; c < 3; ++c) {
            const TFixed value = Labs[slot][c];
            Counts[ccL + c][static_cast<std::size_t>(BinOf(value, lows[c], bins[c]))] += entry.Count;
            Sums[c] += std::int64_t(value) * entry.Count;
            Squares[c] += TWide(std::int64_t(value) * value) * entry.Count;
        }
        entry.Count = 0;
    }
};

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

    std::array<TFixed, 3> Of(int red, int green, int blue) const {
        const double fx = FastF(f_, times_[0][0][red] + times_[0][1][green] + times_[0][2][blue]);
        const double fy = FastF(f_, times_[1][0][red] + times_[1][1][green] + times_[1][2][blue]);
        const double fz = FastF(f_, times_[2][0][red] + times_[2][1][green] + times_[2][2][blue]);
        return {FixedOf(116.0 * fy - 16.0), FixedOf(500.0 * (fx - fy)), FixedOf(200.0 * (fy - fz))};
    }

private:
    const float* f_;
    double times_[3][3][256]{};
};

// Counts the pixels of the region's rectangles on the rows [first, end).
// Whether a pixel's colour is in the table is as good as random on a grainy
// photograph, so a row is counted in two passes: the first counts the colours
// found without a branch on the outcome and lists the pixels not found, the
// second brings those in. Counts are only tallies per colour, so a pixel
// counted before or after another's colour comes in adds up the same.
void CountRows(const QImage& image, const QRegion& inside, int first, int end, const TLabConversion& conversion,
               TBandCounts& band) {
    std::uint32_t* red = band.Counts[ccRed].data();
    std::uint32_t* green = band.Counts[ccGreen].data();
    std::uint32_t* blue = band.Counts[ccBlue].data();
    TColorSlot* colors = band.Slots.data();
    const auto keyOf = [](const uchar* p) { return std::uint32_t(p[2] << 16 | p[1] << 8 | p[0]); };
    std::vector<int> missed;
    for (const QRect& rect : inside) {
        missed.resize(static_cast<std::size_t>(rect.width()));
        for (int y = std::max(rect.top(), first); y <= std::min(rect.bottom(), end - 1); ++y) {
            const uchar* row = image.constScanLine(y) + 3 * rect.left();
            int misses = 0;
            for (int x = 0; x < rect.width(); ++x) {
                const uchar* p = row + 3 * x;
                ++blue[p[0]];
                ++green[p[1]];
                ++red[p[2]];
                const std::uint32_t key = keyOf(p);
                TColorSlot& entry = colors[CacheSlot(key)];
                const bool found = entry.Key == key;
                entry.Count += found;
                missed[static_cast<std::size_t>(misses)] = x;
                misses += !found;
            }
            for (int m = 0; m < misses; ++m) {
                const uchar* p = row + 3 * missed[static_cast<std::size_t>(m)];
                const std::uint32_t key = keyOf(p);
                const std::uint32_t slot = CacheSlot(key);
                TColorSlot& entry = colors[slot];
                if (entry.Key != key) {
                    band.AddUp(slot);
                    entry.Key = key;
                    band.Labs[slot] = conversion.Of(p[2], p[1], p[0]);
                }
                ++entry.Count;
            }
        }
    }
    for (std::uint32_t slot = 0; slot < band.Slots.size(); ++slot)
        band.AddUp(slot);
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
    std::vector<TBandCounts> bands;
    std::mutex bandsMutex;
    ForEachRowBand(bounds.height(), qsizetype(3) * bounds.width(), [&](int first, int end) {
        TBandCounts band;
        CountRows(image, inside, bounds.top() + first, bounds.top() + end, conversion, band);
        const std::lock_guard lock(bandsMutex);
        bands.push_back(std::move(band));
    });

    std::array<std::int64_t, 3> sums{};
    std::array<TWide, 3> squares{};
    for (const TBandCounts& band : bands) {
        for (int c = 0; c < 6; ++c) {
            std::vector<std::uint32_t>& total = result.Histograms[c].Counts;
            for (std::size_t v = 0; v < total.size(); ++v)
                total[v] += band.Counts[c][v];
        }
        for (int c = 0; c < 3; ++c) {
            sums[c] += band.Sums[c];
            squares[c] += band.Squares[c];
        }
    }

    std::int64_t pixels = 0;
    for (const std::uint32_t count : result.Histograms[ccRed].Counts)
        pixels += count;
    result.Pixels = pixels;
    for (int c = ccRed; c <= ccBlue; ++c) {
        const std::vector<std::uint32_t>& counts = result.Histograms[c].Counts;
        double sum = 0;
        double squareSum = 0;
        for (int v = 0; v < 256; ++v) {
            sum += static_cast<double>(counts[v]) * v;
            squareSum += static_cast<double>(counts[v]) * v * v;
        }
        result.Channels[c] = Summarise(sum, squareSum, result.Histograms[c], pixels);
    }
    for (int c = 0; c < 3; ++c)
        result.Channels[ccL + c] = Summarise(static_cast<double>(sums[c]) / FixedUnit,
                                             static_cast<double>(squares[c]) / (FixedUnit * FixedUnit),
                                             result.Histograms[ccL + c], pixels);
    return result;
}
