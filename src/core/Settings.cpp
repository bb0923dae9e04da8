/*
 * Reads and writes the user's drawing defaults, calibrations and window layout in the settings INI
 * file. Each call opens the file afresh. Readers look values up by section and key with a
 * fallback, then clamp or check whatever a hand edit could have spoiled. Writers send one key, or
 * a group of keys of one section, in a single call.
 */
#include "core/Settings.h"

#include "core/Canvas.h"
#include "core/IniFile.h"

#include <QStringList>
#include <algorithm>

namespace {
// Section names shared by readers and writers; the key names are written out at each use, so a
// reader and its writer must spell them alike.
const QString kSet = QStringLiteral("Set");
const QString kFont = QStringLiteral("Font");
const QString kCalibrations = QStringLiteral("Calibrations");
const QString kWindow = QStringLiteral("Window");

// Pairs an INI key with the font style flag it stores, so ReadStyleDefaults and WriteFontDefaults
// walk the same four keys.
struct StyleKey {
    const char* key;
    TFontStyle style;
};
constexpr StyleKey kStyleKeys[] = {
    {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
} // namespace

QString SettingsFileName() { return QStringLiteral("Kelvarn.ini"); }

// Empty when IniFileProblem finds nothing; otherwise its text is joined to the file name for the
// user.
QString SettingsFileWarning() {
    const QString problem = IniFileProblem(SettingsFileName());
    return problem.isEmpty() ? QString()
                             : QStringLiteral("设置文件 %1 %2，使用默认设置").arg(SettingsFileName(), problem);
}

void ReadStyleDefaults(Canvas& canvas) {
    const TIniValues ini(SettingsFileName());
    // A hand edit beyond what the annotation file keeps would make work that
    // cannot be opened again.
    canvas.Pen.Width = std::clamp(ini.ReadInteger(kSet, QStringLiteral("Pen"), 1), 0, MaxPenWidth);
    canvas.Pen.Color = ini.ReadInteger(kSet, QStringLiteral("Color"), clBlack);
    // A hand-edited size beyond what a font can have would overflow the size
    // arithmetic: sizes and heights are held to the font limit.
    canvas.Font.SetSize(std::clamp(ini.ReadInteger(kFont, QStringLiteral("Size"), 8),
                                   -MaxFontHeight, MaxFontHeight));
    // Height is held on its own to the same ±MaxFontHeight as Size, whatever the size was.
    canvas.Font.Height = std::clamp(ini.ReadInteger(kFont, QStringLiteral("Height"), 8),
                                    -MaxFontHeight, MaxFontHeight);
    canvas.Font.Color = ini.ReadInteger(kFont, QStringLiteral("Color"), clBlack);
    // A long hand-edited name is cut to MaxFontNameLength characters, not refused, so a font name
    // still results.
    canvas.Font.Name = ini.ReadString(kFont, QStringLiteral("Name"), QStringLiteral("宋体")).left(MaxFontNameLength);
    canvas.Font.Charset = std::clamp(ini.ReadInteger(kFont, QStringLiteral("Charset"), 1), 0, 255);
    // Clamped before the cast, so the cast only ever sees 0, 1 or 2.
    canvas.Font.Pitch = TFontPitch(std::clamp(ini.ReadInteger(kFont, QStringLiteral("Pitch"), 1), 0, 2));
    // A style key set to true adds its flag; a false or missing key leaves whatever style the
    // canvas already had.
    for (const StyleKey& entry : kStyleKeys)
        if (ini.ReadBool(kFont, QLatin1String(entry.key), false))
            canvas.Font.Add(entry.style);
}

QString ReadScaleRatio() {
    return TIniFile(SettingsFileName()).ReadString(kSet, QStringLiteral("Ruler"), QStringLiteral("1:1"));
}

TDisplayUnit ReadDisplayUnit() {
    const TIniValues ini(SettingsFileName());
    const TDisplayUnit fallback;
    // The stored key is trimmed before lookup, so spaces around it do not matter; an unknown key
    // gives the default unit.
    return {UnitFromKey(ini.ReadString(kSet, QStringLiteral("Unit"), UnitKey(fallback.Unit)).trimmed())
                .value_or(fallback.Unit),
            std::clamp(ini.ReadInteger(kSet, QStringLiteral("Decimals"), fallback.Decimals), 0, MaxDecimals)};
}

std::optional<QString> ReadActiveCalibration() {
    const TIniValues ini(SettingsFileName());
    // Calibrated missing or false means none, whatever the Calibration key holds.
    if (!ini.ReadBool(kSet, QStringLiteral("Calibrated"), false))
        return std::nullopt;
    // An empty name is returned as an empty string, not as none: it marks a calibration made
    // without a name.
    const QString name = ini.ReadString(kSet, QStringLiteral("Calibration"), QString());
    // A hand-edited name no calibration can have is no calibration.
    if (name.size() > MaxCalibrationNameLength)
        return std::nullopt;
    return name;
}

TLabelStyle ReadLabelStyle() {
    const TIniValues ini(SettingsFileName());
    const TLabelStyle fallback;
    const int size = ini.ReadInteger(kFont, QStringLiteral("LabelSize"), int(fallback.Size));
    const int shown = ini.ReadInteger(kFont, QStringLiteral("ShapeValues"), int(fallback.ShapeValues));
    // Each integer is checked against the first and last choices before the cast. A value below
    // Auto or above Fixed falls back for that field only, and the other field keeps what it read.
    return {size >= int(TLabelSize::Auto) && size <= int(TLabelSize::Fixed) ? TLabelSize(size) : fallback.Size,
            shown >= int(TShapeValues::None) && shown <= int(TShapeValues::SizesAndArea) ? TShapeValues(shown)
                                                                                            : fallback.ShapeValues};
}

int ReadOutlineTolerance(int fallback, int lowest, int highest) {
    // The fallback is clamped too, so a fallback outside lowest..highest is brought into range.
    return std::clamp(TIniFile(SettingsFileName()).ReadInteger(kSet, QStringLiteral("OutlineTolerance"), fallback),
                      lowest, highest);
}

void WriteOutlineTolerance(int tolerance) {
    TIniFile(SettingsFileName()).WriteInteger(kSet, QStringLiteral("OutlineTolerance"), tolerance);
}

TTintOffsets ReadTintOffsets() {
    const TIniValues ini(SettingsFileName());
    // The tint adds an offset to each byte: beyond ±255 it only overflows.
    auto offset = [&](const char* key) {
        // A missing key reads as 255. For example, Red=400 reads as 255 and Red=-300 reads as
        // -255.
        return std::clamp(ini.ReadInteger(kSet, QLatin1String(key), 255), -255, 255);
    };
    return {offset("Red"), offset("Green"), offset("Blue")};
}

std::vector<TCalibration> ReadCalibrations() {
    std::vector<TCalibration> calibrations;
    const TIniValues ini(SettingsFileName());
    // A name over MaxCalibrationNameLength is skipped whole, not cut, so it cannot turn into a
    // shorter name.
    for (const auto& [name, value] : ini.ReadSectionValues(kCalibrations)) {
        if (name.size() > MaxCalibrationNameLength)
            continue;
        // "0.192:1, mm, 2" splits into three parts. Split always returns at least one part, so
        // parts[0] exists even for an empty value.
        const QStringList parts = value.split(QLatin1Char(','));
        // Units start at their defaults, so an entry with the ratio alone keeps the default unit
        // and decimals.
        TCalibration calibration{name, parts[0].trimmed(), {}};
        if (parts.size() > 1)
            calibration.Units.Unit = UnitFromKey(parts[1].trimmed()).value_or(calibration.Units.Unit);
        // Decimals change only when a third part parses as an integer; a missing or non-numeric
        // third part keeps the default.
        bool ok = false;
        const int decimals = parts.size() > 2 ? parts[2].trimmed().toInt(&ok) : 0;
        if (ok)
            calibration.Units.Decimals = std::clamp(decimals, 0, MaxDecimals);
        calibrations.push_back(calibration);
    }
    return calibrations;
}

bool IsCalibrationName(const QString& name) {
    const QString trimmed = name.trimmed();
    // Refuses what would read back differently: surrounding spaces, an "=" that would split key
    // from value, and a leading "[" or ";" that would read as a section or a comment.
    return !trimmed.isEmpty() && trimmed == name && name.size() <= MaxCalibrationNameLength && !name.contains(QLatin1Char('=')) &&
           !name.startsWith(QLatin1Char('[')) && !name.startsWith(QLatin1Char(';'));
}

void WriteCalibration(const TCalibration& calibration) {
    // Written as "ratio, unit, decimals" with the unit's key, the form ReadCalibrations splits on
    // commas.
    TIniFile(SettingsFileName())
        .WriteString(kCalibrations, calibration.Name,
                     QStringLiteral("%1, %2, %3")
                         .arg(calibration.Ratio, UnitKey(calibration.Units.Unit))
                         .arg(calibration.Units.Decimals));
}

void DeleteCalibration(const QString& name) { TIniFile(SettingsFileName()).DeleteKey(kCalibrations, name); }

QByteArray ReadWindowLayout() {
    // The layout is binary, so it is kept as Base64 text; a missing key gives empty text, which
    // decodes to an empty array.
    return QByteArray::fromBase64(
        TIniFile(SettingsFileName()).ReadString(kWindow, QStringLiteral("Docks"), QString()).toLatin1());
}

void WriteWindowLayout(const QByteArray& layout) {
    TIniFile(SettingsFileName()).WriteString(kWindow, QStringLiteral("Docks"), QString::fromLatin1(layout.toBase64()));
}

void WritePenDefaults(int width, TColor colour) {
    TIniFile(SettingsFileName())
        .WriteValues(kSet, {{QStringLiteral("Pen"), QString::number(width)},
                            {QStringLiteral("Color"), QString::number(colour)}});
}

void WriteFontDefaults(const TFont& font) {
    std::vector<std::pair<QString, QString>> values{
        {QStringLiteral("Size"), QString::number(font.Size())},
        {QStringLiteral("Height"), QString::number(font.Height)},
        {QStringLiteral("Color"), QString::number(font.Color)},
        {QStringLiteral("Name"), font.Name},
        {QStringLiteral("Charset"), QString::number(font.Charset)},
        {QStringLiteral("Pitch"), QString::number(font.Pitch)}};
    // Every style key is written, true or false, so a style turned off is stored as false.
    // ReadStyleDefaults only adds styles, so a leftover true would keep coming back.
    for (const StyleKey& entry : kStyleKeys)
        values.emplace_back(QLatin1String(entry.key), IniBoolText(font.Has(entry.style)));
    TIniFile(SettingsFileName()).WriteValues(kFont, values);
}

void WriteLabelStyle(const TLabelStyle& style) {
    TIniFile(SettingsFileName())
        .WriteValues(kFont, {{QStringLiteral("LabelSize"), QString::number(int(style.Size))},
                             {QStringLiteral("ShapeValues"), QString::number(int(style.ShapeValues))}});
}

void WriteScaleRatio(const QString& ratio) {
    TIniFile(SettingsFileName()).WriteString(kSet, QStringLiteral("Ruler"), ratio);
}

void WriteDisplayUnit(const TDisplayUnit& units) {
    TIniFile(SettingsFileName())
        .WriteValues(kSet, {{QStringLiteral("Unit"), UnitKey(units.Unit)},
                            {QStringLiteral("Decimals"), QString::number(units.Decimals)}});
}

void WriteActiveCalibration(const std::optional<QString>& name) {
    // Both keys are written together; with no name, Calibrated is false and Calibration empty,
    // which ReadActiveCalibration reads as none.
    TIniFile(SettingsFileName())
        .WriteValues(kSet, {{QStringLiteral("Calibrated"), IniBoolText(name.has_value())},
                            {QStringLiteral("Calibration"), name.value_or(QString())}});
}

void WriteTintOffsets(const TTintOffsets& offsets) {
    TIniFile(SettingsFileName())
        .WriteValues(kSet, {{QStringLiteral("Red"), QString::number(offsets.Red)},
                            {QStringLiteral("Green"), QString::number(offsets.Green)},
                            {QStringLiteral("Blue"), QString::number(offsets.Blue)}});
}
