#pragma once

#include "core/Colors.h"

#include <QFont>
#include <QString>

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The sixteen raster operations in the platform's order.
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                   bsDiagCross };
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// The Qt styles that draw the platform's pen and brush styles.
Qt::PenStyle QtPenStyle(TPenStyle style);
Qt::BrushStyle QtBrushStyle(TBrushStyle style);

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    bool operator==(const TPen&) const = default;
};

class TBrush {
public:
    TColor Color() const { return color_; }
    // A colour given to a clear brush makes it solid.
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style) { style_ = style; }
    bool operator==(const TBrush&) const = default;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

// The largest font size and height, in points or pixels either way: far
// beyond any text on a picture, and within the size arithmetic's range.
constexpr int MaxFontHeight = 16384;
// The longest font name kept: far beyond any installed face's name.
constexpr qsizetype MaxFontNameLength = 255;
// The widest pen kept: as wide as the largest picture the program opens.
constexpr int MaxPenWidth = 30000;

// A font described as the platform describes it. Height in pixels is the
// stored measure: positive is the cell height, negative the character height.
// Size in points is derived from it at the screen's pixels per inch.
struct TFont {
    QString Name = QStringLiteral("宋体");
    int Height = -11;
    TColor Color = clBlack;
    int Charset = 1;
    TFontPitch Pitch = fpDefault;
    TFontStyles Style = 0;

    int Size() const;
    void SetSize(int points);
    bool Has(TFontStyle style) const { return (Style & style) != 0; }
    void Add(TFontStyle style) { Style |= style; }
    QFont ToQFont() const;
    bool operator==(const TFont&) const = default;
};
