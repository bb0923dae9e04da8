/*
 * Converts 8-bit or linear sRGB to CIELAB through XYZ, and derives chroma, hue and the CIEDE2000
 * difference from Lab values. SrgbToLab chains the curve, the matrix and LabF, and DeltaE2000
 * builds on LabChroma and LabHue.
 */
#include "core/Cielab.h"

#include <cmath>
#include <numbers>

namespace {

// Epsilon is where LabF switches from the cube root to its linear part; both pieces give 6/29
// there, so f stays continuous.
constexpr double Epsilon = 216.0 / 24389.0;
constexpr double Kappa = 24389.0 / 27.0;

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

// Values up to 0.04045 lie on the straight part of the curve, the rest on the power part, so 0
// gives 0 and 255 gives 1.
double SrgbToLinear(int component) {
    const double v = component / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LabF(double t) {
    return t > Epsilon ? std::cbrt(t) : (Kappa * t + 16.0) / 116.0;
}

// Each matrix row gives X, Y or Z divided by the white's, so linear (1, 1, 1) yields L* 100.
TLab LinearSrgbToLab(double red, double green, double blue) {
    double f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = LabF((SrgbToXyz[i][0] * red + SrgbToXyz[i][1] * green + SrgbToXyz[i][2] * blue) / WhiteXyz[i]);
    const double fx = f[0];
    const double fy = f[1];
    const double fz = f[2];
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

TLab SrgbToLab(int red, int green, int blue) {
    return LinearSrgbToLab(SrgbToLinear(red), SrgbToLinear(green), SrgbToLinear(blue));
}

double LabChroma(const TLab& lab) { return std::hypot(lab.a, lab.b); }

// A grey returns 0 instead of atan2's angle, and negative angles wrap, so a* 0, b* -1 gives 270.
double LabHue(const TLab& lab) {
    if (lab.a == 0 && lab.b == 0)
        return 0;
    const double hue = Degrees(std::atan2(lab.b, lab.a));
    return hue < 0 ? hue + 360.0 : hue;
}

double DeltaE2000(const TLab& first, const TLab& second) {
    // Sharma, Wu and Dalal's statement of the formula, step by step.
    const double c1 = LabChroma(first);
    const double c2 = LabChroma(second);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const TLab p1{first.L, (1.0 + g) * first.a, first.b};
    const TLab p2{second.L, (1.0 + g) * second.a, second.b};
    const double cp1 = LabChroma(p1);
    const double cp2 = LabChroma(p2);
    const double hp1 = LabHue(p1);
    const double hp2 = LabHue(p2);

    const double dL = p2.L - p1.L;
    const double dC = cp2 - cp1;
    // When either chroma is zero the hue is undefined, so the hue difference stays 0.
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = hp2 - hp1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));

    const double lMean = (p1.L + p2.L) / 2.0;
    const double cMean = (cp1 + cp2) / 2.0;
    // Hues more than 180 apart are averaged across the 0/360 seam, so 350 and 10 give 0; with a
    // grey the plain sum stands.
    double hMean = hp1 + hp2;
    if (cp1 * cp2 != 0) {
        if (std::fabs(hp1 - hp2) <= 180)
            hMean /= 2.0;
        else
            hMean = hMean < 360 ? (hMean + 360) / 2.0 : (hMean - 360) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
                     0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMean, 7.0);
    const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cMean;
    const double sh = 1.0 + 0.015 * cMean * t;
    const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2.0) + std::pow(dC / sc, 2.0) + std::pow(dH / sh, 2.0) +
                     rt * (dC / sc) * (dH / sh));
}
