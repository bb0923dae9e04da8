/*
 * Holds a picture's pixels in a QImage whose Qt format follows the picture's TPixelFormat, with
 * the display-part fields kept beside it. New images come from NewImage, which takes large ones
 * from picture memory and raises EOutOfResources on failure. Constructors and SetSize give the
 * indexed formats a fixed palette and fill them white. Format changes go through Converted, which
 * does the 24-to-32 and 32-to-24 steps row by row itself and hands every other pair to Qt. The
 * canvas is made on first request and copies never take it over; StretchNearest and the BMP save
 * read through To24Bit.
 */
#include "core/Picture.h"

#include "core/BmpWriter.h"
#include "core/Canvas.h"
#include "core/Errors.h"
#include "core/PictureMemory.h"
#include "core/PixelRows.h"
#include "core/RowBands.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The sixteen colours of a 4-bit picture, built once as a static so every call hands out the same
// list.
QList<QRgb> Palette16() {
    static const QList<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
        qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return palette;
}

// 256 levels where entry i is grey i, so an 8-bit picture's index equals its brightness.
QList<QRgb> GreyPalette() {
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette << qRgb(i, i, i);
    return palette;
}

// Index of the entry closest to the colour by squared RGB distance; on a tie the earlier entry
// wins, and an empty table answers 0.
int NearestIndex(const QList<QRgb>& table, QRgb colour) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < table.size(); ++i) {
        const int dr = qRed(table[i]) - qRed(colour);
        const int dg = qGreen(table[i]) - qGreen(colour);
        const int db = qBlue(table[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Indexed and mono pictures are filled with an index rather than a colour, the one nearest white:
// 15 in the 16-colour palette, 255 in the grey one, 1 in the black-and-white pair.
void FillWhite(QImage& image) {
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono) {
        image.fill(static_cast<uint>(NearestIndex(image.colorTable(), qRgb(255, 255, 255))));
    } else {
        image.fill(Qt::white);
    }
}

// The image in another format. Between 24 and 32 bits, the formats of
// photographs and of composition, the rows are converted here into picture
// memory and over the cores; other formats are left to Qt.
QImage Converted(const QImage& image, QImage::Format format) {
    const QImage::Format from = image.format();
    // Only these two pairs take the row loop, for example BGR888 to RGB32, which widens each
    // 3-byte pixel to 4 with an opaque top byte; any other pair goes to convertToFormat.
    const bool widen = from == QImage::Format_BGR888 && format == QImage::Format_RGB32;
    const bool narrow = from == QImage::Format_RGB32 && format == QImage::Format_BGR888;
    if (!widen && !narrow) {
        QImage converted = image.convertToFormat(format);
        if (converted.isNull())
            throw EOutOfResources();
        return converted;
    }
    QImage converted = NewImage(image.width(), image.height(), format);
    // Rows are handed out in bands [first, end), and the row size given is that of the 32-bit
    // side, the wider one in either direction; each band writes only its own rows of converted.
    ForEachRowBand(image.height(), 4 * qsizetype(image.width()), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            if (widen)
                Bgr24ToRgb32(image.constScanLine(y), reinterpret_cast<quint32*>(converted.scanLine(y)), image.width());
            else
                Rgb32ToBgr24(reinterpret_cast<const quint32*>(image.constScanLine(y)), converted.scanLine(y),
                             image.width());
        }
    });
    return converted;
}

} // namespace

// For a 1024 by 1024 RGB32 picture a row is 4096 bytes and the total exactly 4 MB, so it takes the
// large path; a 3-pixel BGR888 row counts 12 bytes, not 9.
QImage NewImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0)
        return QImage();
    // Rows take whole 32-bit words, so a narrow picture takes more than its pixels.
    const qsizetype bytes = RowBytes(width, format) * height;
    QImage image = bytes >= LargePictureBytes ? LargeImage(width, height, format) : QImage(width, height, format);
    // Both LargeImage and a plain QImage answer a null image when memory runs out; either case
    // becomes EOutOfResources.
    if (image.isNull())
        throw EOutOfResources();
    return image;
}

EOutOfResources::EOutOfResources() : EError(QStringLiteral("Out of system resources")) {}

// pf4bit shares Indexed8 with pf8bit and differs only in its palette; device, 32-bit and custom
// all use RGB32. The return after the switch covers values outside the enumeration.
QImage::Format QtFormatOf(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return QImage::Format_Mono;
    case pf4bit:
    case pf8bit:
        return QImage::Format_Indexed8;
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
        return QImage::Format_BGR888;
    case pfDevice:
    case pf32bit:
    case pfCustom:
        return QImage::Format_RGB32;
    }
    return QImage::Format_BGR888;
}

// Not the inverse of QtFormatOf: Grayscale8, MonoLSB and RGB888 also map, and any format not
// listed, such as ARGB32, counts as 32-bit, so SetImage then converts it to the format QtFormatOf
// gives.
TPixelFormat PixelFormatOf(QImage::Format format) {
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return pf1bit;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return pf8bit;
    case QImage::Format_RGB555:
        return pf15bit;
    case QImage::Format_RGB16:
        return pf16bit;
    case QImage::Format_BGR888:
    case QImage::Format_RGB888:
        return pf24bit;
    default:
        return pf32bit;
    }
}

// A null image, or one already in BGR888, comes back unchanged as a shared copy.
QImage To24Bit(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_BGR888)
        return image;
    return Converted(image, QImage::Format_BGR888);
}

Picture::Picture() = default;

// The palette is set before the fill because FillWhite looks up white in that table; size_ keeps
// the clamped lengths even when NewImage gives a null image for a zero side.
Picture::Picture(int width, int height, TPixelFormat format) : format_(format) {
    image_ = NewImage(width, height, QtFormatOf(format));
    if (format == pf4bit)
        image_.setColorTable(Palette16());
    else if (format == pf8bit)
        image_.setColorTable(GreyPalette());
    else if (format == pf1bit)
        image_.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    if (!image_.isNull())
        FillWhite(image_);
    size_ = QSize(std::max(width, 0), std::max(height, 0));
}

// canvas_ is not copied: the copy makes its own Canvas, bound to itself, on its first GetCanvas.
Picture::Picture(const Picture& other)
    : image_(other.image_), size_(other.size_), origin_(other.origin_), extent_(other.extent_),
      clip_(other.clip_), format_(other.format_) {}

Picture& Picture::operator=(const Picture& other) {
    Assign(other);
    return *this;
}

Picture::~Picture() = default;

// The same fields as the copy constructor; a canvas already made stays with this picture.
void Picture::Assign(const Picture& other) {
    if (this == &other)
        return;
    image_ = other.image_;
    size_ = other.size_;
    origin_ = other.origin_;
    extent_ = other.extent_;
    clip_ = other.clip_;
    format_ = other.format_;
}

void Picture::ShowDisplayPart(const QPoint& origin, const QSize& extent, const QRect& clip) {
    origin_ = origin;
    extent_ = extent;
    clip_ = clip;
}

void Picture::SetImage(QImage image, TPixelFormat format) {
    image_ = std::move(image);
    size_ = image_.size();
    format_ = format;
}

// Brings the image to the Qt format that QtFormatOf gives for the derived pixel format; for
// example, an RGB888 image is reordered to BGR888 and a Grayscale8 one becomes Indexed8.
void Picture::SetImage(QImage image) {
    const TPixelFormat format = PixelFormatOf(image.format());
    if (format == pf24bit && image.format() != QImage::Format_BGR888)
        image = To24Bit(image);
    else if (format == pf32bit && image.format() != QImage::Format_RGB32)
        image = Converted(image, QImage::Format_RGB32);
    else if (format == pf8bit && image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_Indexed8);
    else if (format == pf1bit && image.format() != QImage::Format_Mono)
        image = image.convertToFormat(QImage::Format_Mono);
    SetImage(std::move(image), format);
}

void Picture::SetPixelFormat(TPixelFormat format) {
    if (format == format_)
        return;
    // An empty picture only changes its recorded format.
    if (!image_.isNull()) {
        QImage converted;
        // Only 4-bit is given the 16-colour palette here, with threshold dithering so each pixel
        // takes a palette colour without spreading error to its neighbours.
        if (format == pf4bit)
            converted = image_.convertToFormat(QImage::Format_Indexed8, Palette16(),
                                               Qt::ThresholdDither);
        else
            converted = Converted(image_, QtFormatOf(format));
        if (converted.isNull())
            throw EOutOfResources();
        image_ = std::move(converted);
    }
    format_ = format;
}

void Picture::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Negative lengths count as zero before the comparison, so SetSize(-3, h) on a 0-wide picture
    // of height h changes nothing.
    if (width == Width() && height == Height())
        return;
    QImage resized = NewImage(width, height, QtFormatOf(format_));
    // size_ is set before the null check, so a side of zero leaves an empty image that still keeps
    // both lengths.
    size_ = QSize(width, height);
    if (resized.isNull()) {
        image_ = QImage();
        return;
    }
    // The old image's palette carries over; a picture that had no pixels gets the default palette
    // of its format instead.
    QList<QRgb> table = image_.colorTable();
    if (table.isEmpty() && format_ == pf4bit)
        table = Palette16();
    if (table.isEmpty() && format_ == pf8bit)
        table = GreyPalette();
    if (table.isEmpty() && format_ == pf1bit)
        table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    if (!table.isEmpty())
        resized.setColorTable(table);
    FillWhite(resized);
    const int keepW = std::min(width, image_.width());
    const int keepH = std::min(height, image_.height());
    // Mono rows are copied pixel by pixel because keepW * depth / 8 drops a partial last byte: 10
    // one-bit pixels give 1 byte, which would lose 2 pixels.
    if (format_ == pf1bit) {
        for (int y = 0; y < keepH; ++y)
            for (int x = 0; x < keepW; ++x)
                resized.setPixel(x, y, image_.pixelIndex(x, y));
    } else {
        // Other formats copy whole bytes of each kept row, for example 5 BGR888 pixels as 15
        // bytes; pixels past keepW and rows past keepH stay white.
        const int bytes = keepW * image_.depth() / 8;
        for (int y = 0; y < keepH; ++y)
            std::memcpy(resized.scanLine(y), image_.constScanLine(y), bytes);
    }
    image_ = std::move(resized);
}

uchar* Picture::ScanLine(int y) { return image_.scanLine(y); }

const uchar* Picture::ScanLine(int y) const { return image_.constScanLine(y); }

QImage& Picture::MutableImage() { return image_; }

// Made on first use and owned by the picture, so it lives exactly as long as this picture.
Canvas& Picture::GetCanvas() {
    if (!canvas_)
        canvas_ = std::make_unique<Canvas>(this);
    return *canvas_;
}

void Picture::SaveToBmpFile(const QString& fileName) const {
    const QImage bgr = To24Bit(image_);
    TBmpWriter file(fileName, bgr.width(), bgr.height());
    // All rows go to the writer in one call from row 0, top row first, with the image's own padded
    // stride between them, before Commit.
    file.WriteRows(0, bgr.constBits(), bgr.bytesPerLine(), bgr.height());
    file.Commit();
}

QImage StretchNearest(const QImage& source, int width, int height) {
    QImage result = NewImage(width, height, QImage::Format_BGR888);
    if (result.isNull())
        return result;
    const QImage src = To24Bit(source);
    const int srcW = src.width();
    const int srcH = src.height();
    // The byte offset of each output column's source column, computed once; 4 source columns onto
    // 6 give columns 0, 0, 1, 2, 2, 3. The 64-bit product keeps x * srcW from overflowing.
    std::vector<int> columnOffsets(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columnOffsets[x] = static_cast<int>(static_cast<qint64>(x) * srcW / width) * 3;
    int previousSourceRow = -1;
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<qint64>(y) * srcH / height);
        uchar* out = result.scanLine(y);
        // Rows map the same way, so an enlargement hits one source row several times; each repeat
        // copies the previous output row instead of sampling again.
        if (sy == previousSourceRow) {
            std::memcpy(out, result.constScanLine(y - 1), static_cast<size_t>(width) * 3);
            continue;
        }
        const uchar* in = src.constScanLine(sy);
        // With equal widths the row is copied as it is.
        if (width == srcW) {
            std::memcpy(out, in, static_cast<size_t>(width) * 3);
        } else {
            for (int x = 0; x < width; ++x) {
                const uchar* p = in + columnOffsets[x];
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                out += 3;
            }
        }
        previousSourceRow = sy;
    }
    return result;
}
