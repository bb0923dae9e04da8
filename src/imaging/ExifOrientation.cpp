#include "imaging/ExifOrientation.h"

#include "core/Errors.h"

#include <cstring>

namespace {

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ShortType = 3;

} // namespace

int ExifOrientation(const uchar* payload, qsizetype size) {
    if (size < 14 || std::memcmp(payload, "Exif\0\0", 6) != 0)
        return 1;
    const uchar* tiff = payload + 6;
    const qsizetype length = size - 6;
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
    const qsizetype directory = u32(4);
    if (directory < 8 || directory + 2 > length)
        return 1;
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 2 + 12 * static_cast<qsizetype>(i);
        if (entry + 12 > length)
            return 1;
        if (u16(entry) == OrientationTag && u16(entry + 2) == ShortType) {
            const int value = u16(entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

QImage Upright(const QImage& image, int orientation) {
    if (orientation <= 1 || orientation > 8)
        return image;
    const int w = image.width();
    const int h = image.height();
    const bool swaps = orientation >= 5;
    QImage result(swaps ? h : w, swaps ? w : h, QImage::Format_BGR888);
    if (result.isNull())
        throw EOutOfResources();
    for (int dy = 0; dy < result.height(); ++dy) {
        uchar* out = result.scanLine(dy);
        for (int dx = 0; dx < result.width(); ++dx) {
            int sx = dx;
            int sy = dy;
            switch (orientation) {
            case 2:
                sx = w - 1 - dx;
                break;
            case 3:
                sx = w - 1 - dx;
                sy = h - 1 - dy;
                break;
            case 4:
                sy = h - 1 - dy;
                break;
            case 5:
                sx = dy;
                sy = dx;
                break;
            case 6:
                sx = dy;
                sy = h - 1 - dx;
                break;
            case 7:
                sx = w - 1 - dy;
                sy = h - 1 - dx;
                break;
            case 8:
                sx = w - 1 - dy;
                sy = dx;
                break;
            }
            std::memcpy(out + 3 * dx, image.constScanLine(sy) + 3 * sx, 3);
        }
    }
    return result;
}
