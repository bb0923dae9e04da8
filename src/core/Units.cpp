#include "core/Units.h"

double UnitsPerCentimetre(TLengthUnit unit) {
    switch (unit) {
    case TLengthUnit::Micrometre:
        return 10000.0;
    case TLengthUnit::Millimetre:
        return 10.0;
    case TLengthUnit::Inch:
        return 1.0 / 2.54;
    default:
        return 1.0;
    }
}

QString UnitName(TLengthUnit unit) {
    switch (unit) {
    case TLengthUnit::Micrometre:
        return QStringLiteral("微米");
    case TLengthUnit::Millimetre:
        return QStringLiteral("毫米");
    case TLengthUnit::Inch:
        return QStringLiteral("英寸");
    default:
        return QStringLiteral("厘米");
    }
}

QString SquareUnitName(TLengthUnit unit) { return QStringLiteral("平方") + UnitName(unit); }

QString UnitSymbol(TLengthUnit unit) {
    switch (unit) {
    case TLengthUnit::Micrometre:
        return QStringLiteral("μm");
    case TLengthUnit::Millimetre:
        return QStringLiteral("mm");
    case TLengthUnit::Inch:
        return QStringLiteral("in");
    default:
        return QStringLiteral("cm");
    }
}

QString UnitKey(TLengthUnit unit) {
    switch (unit) {
    case TLengthUnit::Micrometre:
        return QStringLiteral("um");
    case TLengthUnit::Millimetre:
        return QStringLiteral("mm");
    case TLengthUnit::Inch:
        return QStringLiteral("in");
    default:
        return QStringLiteral("cm");
    }
}

std::optional<TLengthUnit> UnitFromKey(const QString& key) {
    for (const TLengthUnit unit : AllLengthUnits)
        if (UnitKey(unit) == key)
            return unit;
    return std::nullopt;
}
