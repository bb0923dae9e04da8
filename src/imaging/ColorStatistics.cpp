#include "imaging/ColorStatistics.h"

#include "core/Picture.h"

#include <QImage>
#include <algorithm>
#include <cmath>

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

inline int BinOf(double value, double low, int bins) {
    // Values below the range come out negative or as 0, and are clamped.
    return std::clamp(static_cast<int>((value - low) / LabBin + 0.5), 0, bins - 1);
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

} // namespace

TColorStatistics ColorStatistics(const Picture& picture, const QRegion& region) {
    TColorStatistics result;
    for (int c = ccRed; c <= ccBlue; ++c)
        result.Histograms[c] = {0, 1, std::vector<std::uint32_t>(256)};
    result.Histograms[ccL] = {0, LabBin, std::vector<std::uint32_t>(LBins)};
    result.Histograms[ccA] = {ABLow, LabBin, std::vector<std::uint32_t>(ABBins)};
    result.Histograms[ccB] = {ABLow, LabBin, std::vector<std::uint32_t>(ABBins)};
    const QRegion inside = region & QRect(0, 0, picture.Width(), picture.Height());
    if (inside.isEmpty() || picture.Empty())
        return result;

    // Pictures other than 24-bit (a BMP kept in its own format) are read as 24-bit.
    const QImage converted =
        picture.PixelFormat() == pf24bit ? QImage() : To24Bit(picture.Image());
    const QImage& image = picture.PixelFormat() == pf24bit ? picture.Image() : converted;

    std::array<double, 256> linear{};
    for (int v = 0; v < 256; ++v)
        linear[v] = SrgbToLinear(v);
    const float* f = FTable().data();
    // The sRGB matrix, each row divided by its white component.
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = SrgbToXyz[i][j] / WhiteXyz[i];
    std::uint32_t* counts[6];
    for (int c = 0; c < 6; ++c)
        counts[c] = result.Histograms[c].Counts.data();

    std::vector<LabEntry> cache(std::size_t(1) << CacheBits);
    const auto labOf = [&](std::uint32_t key, int red, int green, int blue) -> const LabEntry& {
        LabEntry& entry = cache[CacheSlot(key)];
        if (entry.Key == key)
            return entry;
        const double r = linear[red];
        const double g = linear[green];
        const double b = linear[blue];
        const double fx = FastF(f, m[0][0] * r + m[0][1] * g + m[0][2] * b);
        const double fy = FastF(f, m[1][0] * r + m[1][1] * g + m[1][2] * b);
        const double fz = FastF(f, m[2][0] * r + m[2][1] * g + m[2][2] * b);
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
    };

    double labSum[3] = {};
    double labSquares[3] = {};
    std::int64_t pixels = 0;
    for (const QRect& rect : inside) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const uchar* p = image.constScanLine(y) + 3 * rect.left();
            for (int x = rect.left(); x <= rect.right(); ++x, p += 3) {
                const int blue = p[0];
                const int green = p[1];
                const int red = p[2];
                ++counts[ccRed][red];
                ++counts[ccGreen][green];
                ++counts[ccBlue][blue];
                const LabEntry& lab = labOf(std::uint32_t(red << 16 | green << 8 | blue), red, green, blue);
                ++counts[ccL][lab.LBin];
                ++counts[ccA][lab.ABin];
                ++counts[ccB][lab.BBin];
                labSum[0] += lab.L;
                labSum[1] += lab.A;
                labSum[2] += lab.B;
                labSquares[0] += double(lab.L) * lab.L;
                labSquares[1] += double(lab.A) * lab.A;
                labSquares[2] += double(lab.B) * lab.B;
            }
            pixels += rect.width();
        }
    }
    result.Pixels = pixels;
    for (int c = ccRed; c <= ccBlue; ++c) {
        double sum = 0;
        double squares = 0;
        for (int v = 0; v < 256; ++v) {
            sum += static_cast<double>(counts[c][v]) * v;
            squares += static_cast<double>(counts[c][v]) * v * v;
        }
        result.Channels[c] = Summarise(sum, squares, result.Histograms[c], pixels);
    }
    for (int c = 0; c < 3; ++c)
        result.Channels[ccL + c] = Summarise(labSum[c], labSquares[c], result.Histograms[ccL + c], pixels);
    return result;
}
