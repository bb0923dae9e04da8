#pragma once

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Errors.h"
#include "core/Graphics.h"
#include "core/Transact.h"

#include <stdexcept>

// A filled box in picture coordinates that counts how often it is destroyed.
// Selected, it shows one handle at its top-left corner.
class FakeBox : public TGraphics {
public:
    FakeBox(TVectorGraph* document, QRect box, int* destroyed = nullptr)
        : TGraphics(document, nullptr), box_(box), destroyed_(destroyed) {}
    ~FakeBox() override {
        if (destroyed_)
            ++*destroyed_;
    }
    QString GetCaption() const override { return QStringLiteral("方块"); }
    bool HitTest(const QPoint& point) override { return DisplayBox().contains(point); }
    void Paint(Picture& picture) override {
        Canvas& canvas = picture.GetCanvas();
        canvas.Brush.SetColor(colour);
        canvas.Pen.Style = psClear;
        canvas.FillRect(DisplayBox());
        if (Selected) // a handle at the top-left corner, as real objects show theirs
            DrawSelectionHandles(canvas, {DisplayBox().topLeft()});
    }
    void PaintPreview(Canvas&, const QPoint&) override {}
    QRect DisplayBox() const {
        return QRect(ToDisplay(box_.left(), box_.top()),
                     ToDisplay(box_.right() + 1, box_.bottom() + 1) - QPoint(1, 1));
    }

    TColor colour = clRed;

private:
    QRect box_;
    int* destroyed_;
};

// A picture operation that takes 10 from every byte, widens the picture by one column, and counts its computations.
class FakeDarken : public TTransact {
public:
    explicit FakeDarken(TVectorGraph* document, int* computed = nullptr, bool fail = false)
        : TTransact(document, nullptr), computed_(computed), fail_(fail) {}
    QString GetCaption() const override { return QStringLiteral("变暗"); }
    void Paint(Picture& picture) override {
        if (fail_)
            throw EInvalidPixelFormat(QStringLiteral("Bitmap pixelformat is unknown."));
        if (computed_)
            ++*computed_;
        picture.SetPixelFormat(pf24bit);
        picture.SetSize(picture.Width() + 1, picture.Height());
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width() * 3; ++x)
                picture.ScanLine(y)[x] = static_cast<uchar>(picture.ScanLine(y)[x] - 10);
    }

private:
    int* computed_;
    bool fail_;
};
