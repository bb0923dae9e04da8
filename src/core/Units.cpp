/*
 * Keeps each length unit's conversion factor, display name, symbol and settings key in one table
 * row, and answers every per-unit question from that row; keys are also matched back to their
 * units.
 */
#include "core/Units.h"

namespace {

// Everything the program says of a unit, in one row per unit.
struct TUnitFacts {
    double PerCentimetre;
    const char* Name;
    const char* Symbol;
    const char* Key;
};

const TUnitFacts& FactsOf(TLengthUnit unit) {
    static const TUnitFacts micrometre{10000.0, "微米", "μm", "um"};
    static const TUnitFacts millimetre{10.0, "毫米", "mm", "mm"};
    static const TUnitFacts centimetre{1.0, "厘米", "cm", "cm"};
    static const TUnitFacts inch{1.0 / 2.54, "英寸", "in", "in"};
    switch (unit) {
    case TLengthUnit::Micrometre:
        return micrometre;
    case TLengthUnit::Millimetre:
        return millimetre;
    case TLengthUnit::Inch:
        return inch;
    // Centimetre and any value outside the enum fall back to the centimetre row, so every lookup
    // returns some row.
    default:
        return centimetre;
    }
}

} // namespace

double UnitsPerCentimetre(TLengthUnit unit) { return FactsOf(unit).PerCentimetre; }

QString UnitName(TLengthUnit unit) { return QString::fromUtf8(FactsOf(unit).Name); }

QString SquareUnitName(TLengthUnit unit) { return QStringLiteral("平方") + UnitName(unit); }

QString UnitSymbol(TLengthUnit unit) { return QString::fromUtf8(FactsOf(unit).Symbol); }

QString UnitKey(TLengthUnit unit) { return QString::fromLatin1(FactsOf(unit).Key); }

std::optional<TLengthUnit> UnitFromKey(const QString& key) {
    // Keys are compared exactly, case included; an unknown key gives none.
    for (const TLengthUnit unit : AllLengthUnits)
        if (UnitKey(unit) == key)
            return unit;
    return std::nullopt;
}
