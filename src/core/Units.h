#pragma once

#include <QString>
#include <optional>

// Picture pixels per inch in every conversion between pixels and lengths.
// Fixed, never the screen's: a calibration or an annotation file taken to
// another monitor must give the same sizes.
constexpr int MeasurePixelsPerInch = 96;

// The unit measurements are shown in; the document measures in centimetres
// and converts at the end.
enum class TLengthUnit { Micrometre, Millimetre, Centimetre, Inch };
constexpr TLengthUnit AllLengthUnits[] = {TLengthUnit::Micrometre, TLengthUnit::Millimetre,
                                          TLengthUnit::Centimetre, TLengthUnit::Inch};

constexpr int MaxDecimals = 4;

// A unit and how many decimals its values show (0..MaxDecimals).
struct TDisplayUnit {
    TLengthUnit Unit = TLengthUnit::Centimetre;
    int Decimals = 1;
    bool operator==(const TDisplayUnit&) const = default;
};

// How many of the unit make one centimetre.
double UnitsPerCentimetre(TLengthUnit unit);
// "微米", "毫米", "厘米", "英寸".
QString UnitName(TLengthUnit unit);
// "平方毫米" ...
QString SquareUnitName(TLengthUnit unit);
// The short sign drawn on the picture beside a length: "μm", "mm", "cm", "in".
QString UnitSymbol(TLengthUnit unit);
// The unit as the settings and annotation files keep it: "um", "mm", "cm", "in".
QString UnitKey(TLengthUnit unit);
std::optional<TLengthUnit> UnitFromKey(const QString& key);
