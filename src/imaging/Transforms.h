#pragma once

#include "core/Transact.h"

#include <QtGlobal>

// The pixel size the mirrors move pixels by: 1 for pictures of 1, 4 or 8 bits.
// Raises EInvalidPixelFormat for a picture in a custom format.
int BytesPerPixel(const Picture& picture);

// Writes the length / pixelSize pixels at `in` to `out` in reverse order, each
// pixel moved whole; nothing beyond the pixels is read or written.
void MirrorPixels(const uchar* in, uchar* out, int length, int pixelSize);

// Whether the quarter turns move pixels through AVX2 registers where the
// processor has them (at first) or a pixel at a time; tests compare the two.
void SetVectorTurns(bool on);

// Rotates by 90 degrees clockwise; the result is 24-bit.
class TRotate : public TTransact {
public:
    using TTransact::TTransact;
    QString GetCaption() const override;
    void Paint(Picture& picture) override;
};

// Rotates by 90 degrees counter-clockwise; the result is 24-bit.
class TRotate270 : public TTransact {
public:
    using TTransact::TTransact;
    QString GetCaption() const override;
    void Paint(Picture& picture) override;
};

// Exchanges top and bottom, keeping the pixel format.
class TImageFlipH : public TTransact {
public:
    using TTransact::TTransact;
    QString GetCaption() const override;
    void Paint(Picture& picture) override;
};

// Exchanges left and right, keeping the pixel format.
class TImageFlipV : public TTransact {
public:
    using TTransact::TTransact;
    QString GetCaption() const override;
    void Paint(Picture& picture) override;
};

// Inverts every stored pixel value, keeping the pixel format; a picture with a
// palette keeps it and has its indices inverted within it.
class TInvertRect : public TTransact {
public:
    using TTransact::TTransact;
    QString GetCaption() const override;
    void Paint(Picture& picture) override;
};
