#pragma once

#include <QColor>
#include <cstdint>

// A platform colour value: 0x00BBGGRR for a plain colour; the top bit marks a
// system colour whose low byte is the system colour index.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;

constexpr TColor RGBColor(int r, int g, int b) { return r | (g << 8) | (b << 16); }

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
