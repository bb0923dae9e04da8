#pragma once

#include "core/Cielab.h"

#include <QRegion>
#include <array>
#include <cstdint>
#include <vector>

class Picture;

// Mean, median and standard deviation (of the population) of one channel.
struct TChannelStatistics {
    double Mean = 0;
    double Median = 0;
    double Deviation = 0;
};

// How a channel's values are counted: bins of Width from Low up.
struct THistogram {
    double Low = 0;
    double Width = 1;
    std::vector<std::uint32_t> Counts;
};

// The colour of the pixels in a region of a picture: sRGB bytes and CIELAB
// (D65, 2°), with the chroma and hue of the mean colour.
struct TColorStatistics {
    std::int64_t Pixels = 0;
    // Red, green, blue; then L*, a*, b*.
    std::array<TChannelStatistics, 6> Channels{};
    // The counts the medians were read from, in the same order: RGB in whole
    // values, L*a*b* in hundredths.
    std::array<THistogram, 6> Histograms{};

    TLab MeanLab() const { return {Channels[3].Mean, Channels[4].Mean, Channels[5].Mean}; }
    double Chroma() const { return LabChroma(MeanLab()); }
    double Hue() const { return LabHue(MeanLab()); }
};

enum TColorChannel { ccRed, ccGreen, ccBlue, ccL, ccA, ccB };

// The statistics of the picture's pixels inside the region, in picture
// pixels; what lies outside the picture is left out, and a region with no
// pixel of the picture gives Pixels 0. Colours are read as sRGB.
TColorStatistics ColorStatistics(const Picture& picture, const QRegion& region);
