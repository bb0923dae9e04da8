#pragma once

#include <array>
#include <cstdint>

class Picture;
class Region;

// The colour offset triple, named after the settings keys: Red acts on byte 0
// of a 24-bit pixel (blue), Green on byte 1, Blue on byte 2 (red).
struct TTintOffsets {
    std::int32_t Red = 0;
    std::int32_t Green = 0;
    std::int32_t Blue = 0;
};

using TTintTable = std::array<std::array<std::uint8_t, 3>, 256>;

int ClampByte(std::int32_t value);
TTintTable TintLookup(std::int32_t red, std::int32_t green, std::int32_t blue);
// Tints every pixel; the picture is 24-bit afterwards.
void TintPicture(Picture& picture, std::int32_t red, std::int32_t green, std::int32_t blue);
// Tints the pixels inside the region and the picture's clip, in display
// coordinates. A 32-bit picture stays 32-bit; any other becomes 24-bit.
// The region's bounding box counts as touched on the picture's canvas.
void TintRegion(Picture& picture, const Region& region, std::int32_t red, std::int32_t green,
                std::int32_t blue);
// Maps one row of 24-bit pixels through the table, from one buffer to another.
void TintRow(const TTintTable& table, const std::uint8_t* in, std::uint8_t* out, int pixels);
// The same for 32-bit pixels (blue, green, red, unused), in place.
void TintRow32(const TTintTable& table, std::uint8_t* pixels, int count);
