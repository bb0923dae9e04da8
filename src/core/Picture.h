#pragma once

#include <QImage>
#include <QString>
#include <memory>

class Canvas;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// A bitmap with a pixel format, scan lines and a canvas.
// 24 bits are stored as bytes blue, green, red; scan line 0 is the top row.
// 4-bit pictures are held as 8-bit indices into a 16-entry palette.
class Picture {
public:
    Picture();
    Picture(int width, int height, TPixelFormat format = pf24bit);
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    ~Picture();

    // A picture may be 0 pixels on one side and longer on the other: it then
    // has no pixels but keeps both lengths.
    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }
    bool Empty() const { return image_.isNull(); }
    TPixelFormat PixelFormat() const { return format_; }

    // Converts every pixel to its colour in the new format.
    void SetPixelFormat(TPixelFormat format);
    // Keeps the old pixels at the top-left and fills new area white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    void Assign(const Picture& other);

    uchar* ScanLine(int y);
    const uchar* ScanLine(int y) const;

    // The underlying image; its format always matches PixelFormat().
    const QImage& Image() const { return image_; }
    // Replaces the content; the pixel format follows the image's format.
    void SetImage(QImage image, TPixelFormat format);
    void SetImage(QImage image);

    Canvas& GetCanvas();

    // A picture may hold one part of a larger display, such as the window's
    // view of the composite: Origin is the display position of its top-left
    // pixel, Extent the whole display's size, and Clip the display rectangle
    // that drawing is kept to. Canvas and tint work in display coordinates.
    // A plain picture is a display of its own.
    void ShowDisplayPart(const QPoint& origin, const QSize& extent, const QRect& clip);
    QPoint Origin() const { return origin_; }
    QSize Extent() const { return extent_.isValid() ? extent_ : size_; }
    QRect Clip() const { return clip_.isNull() ? QRect(origin_, size_) : clip_; }

    // Writes an uncompressed 24-bit Windows BMP of the picture.
    void SaveToBmpFile(const QString& fileName) const;

private:
    friend class Canvas;
    QImage& MutableImage();

    QImage image_;
    QSize size_{0, 0};
    QPoint origin_{0, 0};
    QSize extent_;
    QRect clip_;
    TPixelFormat format_ = pf24bit;
    std::unique_ptr<Canvas> canvas_;
};

QImage::Format QtFormatOf(TPixelFormat format);
// An image of that size with its pixels not yet set; a null image for an empty
// size. Raises EOutOfResources when the platform cannot make it.
QImage NewImage(int width, int height, QImage::Format format);
TPixelFormat PixelFormatOf(QImage::Format format);
// The picture's pixels as one 24-bit image (blue, green, red bytes).
QImage To24Bit(const QImage& image);

// Nearest-neighbour stretch of the whole source onto a picture of the given size
// (rows and columns dropped or repeated, no blending). The result is 24-bit.
QImage StretchNearest(const QImage& source, int width, int height);
