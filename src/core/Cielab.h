#pragma once

// CIELAB colour maths for the D65 white and the 2° observer: no picture and
// no profile, so a batch tool can use it as the window does.

// The sRGB matrix from linear RGB to XYZ, and the D65 white, which it gives
// for RGB (1, 1, 1).
inline constexpr double SrgbToXyz[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                                           {0.2126729, 0.7151522, 0.0721750},
                                           {0.0193339, 0.1191920, 0.9503041}};
inline constexpr double WhiteXyz[3] = {0.95047, 1.0, 1.08883};

struct TLab {
    double L = 0;
    double a = 0;
    double b = 0;
};

// The L*a*b* of an 8-bit sRGB colour (IEC 61966-2-1 curve and matrix).
TLab SrgbToLab(int red, int green, int blue);
// The same from linear-light sRGB components, 0..1.
TLab LinearSrgbToLab(double red, double green, double blue);
// The sRGB curve taken off one 8-bit component: linear light, 0..1.
double SrgbToLinear(int component);
// CIELAB's f(t), by which X/Xn, Y/Yn and Z/Zn become L*, a* and b*.
double LabF(double t);

// Chroma C*ab and hue angle h°ab (0 up to 360 degrees, 0 for a grey).
double LabChroma(const TLab& lab);
double LabHue(const TLab& lab);

// The CIEDE2000 difference between two colours, with kL = kC = kH = 1.
double DeltaE2000(const TLab& first, const TLab& second);
