/*
 * Shifts each byte channel of a picture, or of a region of it, by offsets clamped to 0..255.
 * TintLookup builds a 256-entry table per call, and the row functions map bytes through it.
 * TintPicture makes the picture 24-bit and tints all rows over row bands; TintRegion tints only
 * the region's rectangles inside the picture and its clip.
 */
#include "core/Tint.h"

#include "core/Canvas.h"
#include "core/Picture.h"
#include "core/Region.h"
#include "core/RowBands.h"


// Large offsets saturate: an offset of 300 makes every byte 255, and one of -300 makes every byte
// 0.
int ClampByte(std::int32_t value) { return value > 255 ? 255 : value < 0 ? 0 : value; }

TTintTable TintLookup(std::int32_t red, std::int32_t green, std::int32_t blue) {
    TTintTable table;
    // Entry i holds the three results for byte value i: with red 20, byte 250 in column 0 becomes
    // 255 and byte 10 becomes 30.
    for (int i = 0; i < 256; ++i)
        table[i] = {static_cast<std::uint8_t>(ClampByte(red + i)),
                    static_cast<std::uint8_t>(ClampByte(green + i)),
                    static_cast<std::uint8_t>(ClampByte(blue + i))};
    return table;
}

void TintRow(const TTintTable& table, const std::uint8_t* in, std::uint8_t* out, int pixels) {
    for (int x = 0; x < pixels; ++x) {
        out[0] = table[in[0]][0];
        out[1] = table[in[1]][1];
        out[2] = table[in[2]][2];
        in += 3;
        out += 3;
    }
}

void TintRow32(const TTintTable& table, std::uint8_t* pixels, int count) {
    for (int x = 0; x < count; ++x) {
        pixels[0] = table[pixels[0]][0];
        pixels[1] = table[pixels[1]][1];
        pixels[2] = table[pixels[2]][2];
        pixels += 4;
    }
}

void TintPicture(Picture& picture, std::int32_t red, std::int32_t green, std::int32_t blue) {
    const TTintTable table = TintLookup(red, green, blue);
    picture.SetPixelFormat(pf24bit);
    if (picture.Empty())
        return;
    // A picture shared with another is tinted into picture memory of its own,
    // not copied first and then tinted; one of its own is tinted in place.
    QImage tinted = picture.Image().isDetached()
                        ? QImage()
                        : NewImage(picture.Width(), picture.Height(), QImage::Format_BGR888);
    const QImage& source = picture.Image();
    // A picture of its own is written over in place; TintRow allows that, since each byte is read
    // before it is written.
    uchar* bits = tinted.isNull() ? picture.ScanLine(0) : tinted.bits();
    const qsizetype stride = source.bytesPerLine();
    ForEachRowBand(picture.Height(), stride, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            TintRow(table, source.constScanLine(y), bits + y * stride, picture.Width());
    });
    if (!tinted.isNull())
        picture.SetImage(std::move(tinted), pf24bit);
}

void TintRegion(Picture& picture, const Region& region, std::int32_t red, std::int32_t green,
                std::int32_t blue) {
    const TTintTable table = TintLookup(red, green, blue);
    const bool wide = picture.PixelFormat() == pf32bit;
    if (!wide)
        picture.SetPixelFormat(pf24bit);
    const QPoint origin = picture.Origin();
    const QRect bounds = QRect(origin, QSize(picture.Width(), picture.Height())) & picture.Clip();
    picture.GetCanvas().Touch(region.BoundingBox());
    // The region's rectangles cover exactly its pixels, each once.
    for (const QRect& part : region.Data()) {
        // Each rectangle is cut to the picture's area and clip, so rows and columns outside the
        // picture are never addressed.
        const QRect r = part.intersected(bounds);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Rows and columns are in display coordinates; subtracting the origin gives the
            // picture's own.
            uchar* row = picture.ScanLine(y - origin.y());
            if (wide) {
                TintRow32(table, row + 4 * (r.left() - origin.x()), r.width());
            } else {
                uchar* at = row + 3 * (r.left() - origin.x());
                TintRow(table, at, at, r.width());
            }
        }
    }
}
