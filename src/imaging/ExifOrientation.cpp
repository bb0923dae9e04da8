/*
 * Reads the EXIF orientation from a JPEG APP1 payload and turns an image upright by it.
 * ExifOrientation checks the marker and the TIFF byte order, then walks the first directory's
 * 12-byte entries with a bounds check on each, giving 1 for any damage or absence. Upright
 * converts to 24 bits and applies at most one rotation step followed by mirror steps, chosen by
 * the orientation value.
 */
#include "imaging/ExifOrientation.h"

#include "core/Picture.h"
#include "imaging/Transforms.h"

#include <cstring>

namespace {

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ShortType = 3;

} // namespace

int ExifOrientation(const uchar* payload, qsizetype size) {
    // 14 bytes is the 6-byte marker plus the 8-byte TIFF header (byte order, magic, offset of the
    // first directory).
    if (size < 14 || std::memcmp(payload, "Exif\0\0", 6) != 0)
        return 1;
    const uchar* tiff = payload + 6;
    const qsizetype length = size - 6;
    // "II" means little-endian and "MM" big-endian; any other pair is treated as having no
    // orientation.
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    auto u16 = [&](qsizetype at) {
        return static_cast<quint16>(little ? tiff[at] | (tiff[at + 1] << 8)
                                           : (tiff[at] << 8) | tiff[at + 1]);
    };
    auto u32 = [&](qsizetype at) {
        return little ? static_cast<quint32>(u16(at)) | (static_cast<quint32>(u16(at + 2)) << 16)
                      : (static_cast<quint32>(u16(at)) << 16) | u16(at + 2);
    };
    // The directory offset is counted from the TIFF start; below 8 it would overlap the header.
    const qsizetype directory = u32(4);
    if (directory < 8 || directory + 2 > length)
        return 1;
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        // Entries follow the 2-byte count, 12 bytes each: entry 2 of a directory at offset 8
        // starts at 8 + 2 + 24 = 34.
        const qsizetype entry = directory + 2 + 12 * static_cast<qsizetype>(i);
        if (entry + 12 > length)
            return 1;
        if (u16(entry) == OrientationTag && u16(entry + 2) == ShortType) {
            // A SHORT value sits in the first two bytes of the 4-byte value field at entry offset
            // 8.
            const int value = u16(entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

QImage Upright(const QImage& image, int orientation) {
    // Orientation 1 and out-of-range values return the image unconverted.
    if (orientation <= 1 || orientation > 8)
        return image;
    // Each orientation is a quarter turn, a mirror, or a turn and a mirror: the
    // picture operations' own routines do the work.
    Picture picture;
    picture.SetImage(image, pf24bit);
    if (orientation >= 5 && orientation <= 7)
        TRotate(nullptr, nullptr).Paint(picture);
    if (orientation == 8)
        TRotate270(nullptr, nullptr).Paint(picture);
    if (orientation == 2 || orientation == 3 || orientation == 5)
        TImageFlipV(nullptr, nullptr).Paint(picture); // left and right exchange places
    if (orientation == 3 || orientation == 4 || orientation == 7)
        TImageFlipH(nullptr, nullptr).Paint(picture); // top and bottom exchange places
    return picture.Image();
}
