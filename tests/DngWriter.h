#pragma once

// Writes small camera RAW files in Adobe's DNG form with libtiff: an
// uncompressed 16-bit Bayer mosaic (red, green / green, blue) whose camera
// colours are linear sRGB, with 4095 as white, the camera's white balance as
// the neutral it recorded, and an EXIF orientation.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <tiffio.h>
#include <vector>

// Linear red, green and blue (0..4095) that the camera saw at a pixel.
using TCameraColour = std::array<uint16_t, 3>;

// What the test camera photographs, and how it records it.
struct TDngScene {
    int Width = 32;
    int Height = 24;
    std::function<TCameraColour(int x, int y)> Colour;
    uint16_t Orientation = 1;
    // How the camera recorded a neutral grey, each channel relative to green.
    std::array<float, 3> Neutral{1, 1, 1};
};

inline bool WriteDng(const QString& path, const TDngScene& scene) {
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, scene.Width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, scene.Height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, scene.Orientation);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, scene.Height);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Torvane");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Test");
    const uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Torvane Test");
    const uint16_t repeat[2] = {2, 2};
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    const uint8_t pattern[4] = {0, 1, 1, 2};
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    const uint32_t white = 4095;
    TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, &white);
    // XYZ to linear sRGB under D65: the camera's colours are sRGB's.
    const float matrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                             0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21); // D65
    TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, scene.Neutral.data());
    std::vector<uint16_t> row(static_cast<size_t>(scene.Width));
    bool written = true;
    for (int y = 0; y < scene.Height; ++y) {
        for (int x = 0; x < scene.Width; ++x)
            row[static_cast<size_t>(x)] = scene.Colour(x, y)[static_cast<size_t>(y % 2 + x % 2)];
        written = written && TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}
