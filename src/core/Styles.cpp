/*
 * Turns the platform's pen, brush and font descriptions into Qt's: a font's stored pixel height
 * converts to points and back at the screen's pixels per inch, and each pen and brush style maps
 * to a Qt style.
 */
#include "core/Styles.h"

#include "core/Screen.h"

#include <cmath>
#include <cstdlib>

namespace {
// Rounded a * b / c, as the platform's MulDiv computes it.
int MulDiv(int a, int b, int c) {
    // A zero divisor gives -1 instead of dividing by zero.
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    // Halves round away from zero: MulDiv(5, 1, 2) gives 6 / 2 = 3 and MulDiv(-5, 1, 2) gives -6 /
    // 2 = -3.
    const long long rounded = product >= 0 ? product + half : product - half;
    return static_cast<int>(rounded / c);
}
} // namespace

void TBrush::SetColor(TColor color) {
    color_ = color;
    if (style_ == bsClear)
        style_ = bsSolid;
}

// A negative character height gives a positive size: Height -11 at 96 pixels per inch gives 8
// points.
int TFont::Size() const { return -MulDiv(Height, 72, Screen::PixelsPerInch()); }

// 8 points at 96 pixels per inch stores -MulDiv(8, 96, 72) = -11, a character height.
void TFont::SetSize(int points) { Height = -MulDiv(points, Screen::PixelsPerInch(), 72); }

QFont TFont::ToQFont() const {
    QFont font(Name);
    // The height's magnitude serves as the pixel size whichever sign is stored.
    font.setPixelSize(std::max(1, std::abs(Height)));
    font.setBold(Has(fsBold));
    font.setItalic(Has(fsItalic));
    font.setUnderline(Has(fsUnderline));
    font.setStrikeOut(Has(fsStrikeOut));
    if (Pitch == fpFixed)
        font.setFixedPitch(true);
    font.setStyleStrategy(QFont::NoAntialias);
    // Without smoothing, only hinting keeps small letters apart.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

Qt::PenStyle QtPenStyle(TPenStyle style) {
    switch (style) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle QtBrushStyle(TBrushStyle style) {
    switch (style) {
    case bsSolid:
        return Qt::SolidPattern;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush;
    }
}
