#pragma once

#include "imaging/BmpReader.h"
#include "imaging/PictureFile.h"

#include <QPointF>
#include <QRectF>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>

// A few bytes of metafile can claim a frame or an embedded (run-length coded)
// bitmap of hundreds of millions of pixels: its frame may hold the base budget
// plus 64 pixels for each byte of the file, and so may all its embedded
// bitmaps together.
constexpr qint64 MetafilePixelsPerByte = 64;

inline qint64 MetafilePixelLimit(qsizetype fileBytes) {
    return PixelBudget(fileBytes, MetafilePixelsPerByte);
}

// The pixels that a metafile's embedded bitmaps may still take.
struct BitmapBudget {
    explicit BitmapBudget(qsizetype fileBytes) : pixels(MetafilePixelLimit(fileBytes)) {}
    // The decoded bitmap, its pixels taken from the budget.
    QImage Take(const DecodedBitmap& bitmap) {
        pixels -= qint64(bitmap.image.width()) * bitmap.image.height();
        return bitmap.image;
    }
    qint64 pixels;
};

// Bounds-checked little-endian reads inside one metafile record; a field
// beyond the record's end makes the file damaged.
class MetafileRecord {
public:
    MetafileRecord(const uchar* data, qsizetype size) : data_(data), size_(size) {}

    qsizetype Size() const { return size_; }
    bool Has(qsizetype at, qsizetype bytes) const {
        return at >= 0 && bytes >= 0 && at <= size_ && bytes <= size_ - at;
    }
    const uchar* Data(qsizetype at, qsizetype bytes) const {
        if (!Has(at, bytes))
            FailPicture(QStringLiteral("图元文件记录损坏"));
        return data_ + at;
    }
    quint8 U8(qsizetype at) const { return *Data(at, 1); }
    quint16 U16(qsizetype at) const {
        const uchar* p = Data(at, 2);
        return static_cast<quint16>(p[0] | (p[1] << 8));
    }
    qint16 I16(qsizetype at) const { return static_cast<qint16>(U16(at)); }
    quint32 U32(qsizetype at) const {
        const uchar* p = Data(at, 4);
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
    }
    qint32 I32(qsizetype at) const { return static_cast<qint32>(U32(at)); }
    float F32(qsizetype at) const {
        const quint32 bits = U32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? value : 0.0f;
    }

private:
    const uchar* data_;
    qsizetype size_;
};
