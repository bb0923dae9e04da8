#include "core/Settings.h"

#include "core/Canvas.h"
#include "core/IniFile.h"

#include <QStringList>
#include <algorithm>

namespace {
const QString kSet = QStringLiteral("Set");
const QString kFont = QStringLiteral("Font");
const QString kCalibrations = QStringLiteral("Calibrations");
const QString kWindow = QStringLiteral("Window");

struct StyleKey {
    const char* key;
    TFontStyle style;
};
constexpr StyleKey kStyleKeys[] = {
    {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
} // namespace

QString SettingsFileName() { return QStringLiteral("Kelvarn.ini"); }

void ReadStyleDefaults(Canvas& canvas) {
    const TIniFile ini(SettingsFileName());
    canvas.Pen.Width = ini.ReadInteger(kSet, QStringLiteral("Pen"), 1);
    canvas.Pen.Color = ini.ReadInteger(kSet, QStringLiteral("Color"), clBlack);
    // A hand-edited size beyond what a font can have would overflow the size
    // arithmetic: sizes and heights are held to the font limit.
    canvas.Font.SetSize(std::clamp(ini.ReadInteger(kFont, QStringLiteral("Size"), 8),
                                   -MaxFontHeight, MaxFontHeight));
    canvas.Font.Height = std::clamp(ini.ReadInteger(kFont, QStringLiteral("Height"), 8),
                                    -MaxFontHeight, MaxFontHeight);
    canvas.Font.Color = ini.ReadInteger(kFont, QStringLiteral("Color"), clBlack);
    canvas.Font.Name = ini.ReadString(kFont, QStringLiteral("Name"), QStringLiteral("宋体"));
    canvas.Font.Charset = std::clamp(ini.ReadInteger(kFont, QStringLiteral("Charset"), 1), 0, 255);
    canvas.Font.Pitch = TFontPitch(std::clamp(ini.ReadInteger(kFont, QStringLiteral("Pitch"), 1), 0, 2));
    for (const StyleKey& entry : kStyleKeys)
        if (ini.ReadBool(kFont, QLatin1String(entry.key), false))
            canvas.Font.Add(entry.style);
}

QString ReadScaleRatio() {
    return TIniFile(SettingsFileName()).ReadString(kSet, QStringLiteral("Ruler"), QStringLiteral("1:1"));
}

TDisplayUnit ReadDisplayUnit() {
    const TIniFile ini(SettingsFileName());
    const TDisplayUnit fallback;
    return {UnitFromKey(ini.ReadString(kSet, QStringLiteral("Unit"), UnitKey(fallback.Unit)).trimmed())
                .value_or(fallback.Unit),
            std::clamp(ini.ReadInteger(kSet, QStringLiteral("Decimals"), fallback.Decimals), 0, MaxDecimals)};
}

std::optional<QString> ReadActiveCalibration() {
    const TIniFile ini(SettingsFileName());
    if (!ini.ReadBool(kSet, QStringLiteral("Calibrated"), false))
        return std::nullopt;
    return ini.ReadString(kSet, QStringLiteral("Calibration"), QString());
}

TLabelStyle ReadLabelStyle() {
    const TIniFile ini(SettingsFileName());
    const TLabelStyle fallback;
    const int size = ini.ReadInteger(kFont, QStringLiteral("LabelSize"), int(fallback.Size));
    const int shown = ini.ReadInteger(kFont, QStringLiteral("ShapeValues"), int(fallback.ShapeValues));
    return {size >= int(TLabelSize::Auto) && size <= int(TLabelSize::Fixed) ? TLabelSize(size) : fallback.Size,
            shown >= int(TShapeValues::None) && shown <= int(TShapeValues::SizesAndArea) ? TShapeValues(shown)
                                                                                            : fallback.ShapeValues};
}

int ReadOutlineTolerance(int fallback, int lowest, int highest) {
    return std::clamp(TIniFile(SettingsFileName()).ReadInteger(kSet, QStringLiteral("OutlineTolerance"), fallback),
                      lowest, highest);
}

void WriteOutlineTolerance(int tolerance) {
    TIniFile(SettingsFileName()).WriteInteger(kSet, QStringLiteral("OutlineTolerance"), tolerance);
}

TTintOffsets ReadTintOffsets() {
    const TIniFile ini(SettingsFileName());
    // The tint adds an offset to each byte: beyond ±255 it only overflows.
    auto offset = [&](const char* key) {
        return std::clamp(ini.ReadInteger(kSet, QLatin1String(key), 255), -255, 255);
    };
    return {offset("Red"), offset("Green"), offset("Blue")};
}

std::vector<TCalibration> ReadCalibrations() {
    std::vector<TCalibration> calibrations;
    for (const auto& [name, value] : TIniFile(SettingsFileName()).ReadSectionValues(kCalibrations)) {
        const QStringList parts = value.split(QLatin1Char(','));
        TCalibration calibration{name, parts[0].trimmed(), {}};
        if (parts.size() > 1)
            calibration.Units.Unit = UnitFromKey(parts[1].trimmed()).value_or(calibration.Units.Unit);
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
    return !trimmed.isEmpty() && trimmed == name && !name.contains(QLatin1Char('=')) &&
           !name.startsWith(QLatin1Char('[')) && !name.startsWith(QLatin1Char(';'));
}

void WriteCalibration(const TCalibration& calibration) {
    TIniFile(SettingsFileName())
        .WriteString(kCalibrations, calibration.Name,
                     QStringLiteral("%1, %2, %3")
                         .arg(calibration.Ratio, UnitKey(calibration.Units.Unit))
                         .arg(calibration.Units.Decimals));
}

void DeleteCalibration(const QString& name) { TIniFile(SettingsFileName()).DeleteKey(kCalibrations, name); }

QByteArray ReadWindowLayout() {
    return QByteArray::fromBase64(
        TIniFile(SettingsFileName()).ReadString(kWindow, QStringLiteral("Docks"), QString()).toLatin1());
}

void WriteWindowLayout(const QByteArray& layout) {
    TIniFile(SettingsFileName()).WriteString(kWindow, QStringLiteral("Docks"), QString::fromLatin1(layout.toBase64()));
}

void WritePenDefaults(int width, TColor colour) {
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kSet, QStringLiteral("Pen"), width);
    ini.WriteInteger(kSet, QStringLiteral("Color"), colour);
}

void WriteFontDefaults(const TFont& font) {
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kFont, QStringLiteral("Size"), font.Size());
    ini.WriteInteger(kFont, QStringLiteral("Height"), font.Height);
    ini.WriteInteger(kFont, QStringLiteral("Color"), font.Color);
    ini.WriteString(kFont, QStringLiteral("Name"), font.Name);
    ini.WriteInteger(kFont, QStringLiteral("Charset"), font.Charset);
    ini.WriteInteger(kFont, QStringLiteral("Pitch"), font.Pitch);
    for (const StyleKey& entry : kStyleKeys)
        ini.WriteBool(kFont, QLatin1String(entry.key), font.Has(entry.style));
}

void WriteLabelStyle(const TLabelStyle& style) {
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kFont, QStringLiteral("LabelSize"), int(style.Size));
    ini.WriteInteger(kFont, QStringLiteral("ShapeValues"), int(style.ShapeValues));
}

void WriteScaleRatio(const QString& ratio) {
    TIniFile(SettingsFileName()).WriteString(kSet, QStringLiteral("Ruler"), ratio);
}

void WriteDisplayUnit(const TDisplayUnit& units) {
    TIniFile ini(SettingsFileName());
    ini.WriteString(kSet, QStringLiteral("Unit"), UnitKey(units.Unit));
    ini.WriteInteger(kSet, QStringLiteral("Decimals"), units.Decimals);
}

void WriteActiveCalibration(const std::optional<QString>& name) {
    TIniFile ini(SettingsFileName());
    ini.WriteBool(kSet, QStringLiteral("Calibrated"), name.has_value());
    ini.WriteString(kSet, QStringLiteral("Calibration"), name.value_or(QString()));
}

void WriteTintOffsets(const TTintOffsets& offsets) {
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kSet, QStringLiteral("Red"), offsets.Red);
    ini.WriteInteger(kSet, QStringLiteral("Green"), offsets.Green);
    ini.WriteInteger(kSet, QStringLiteral("Blue"), offsets.Blue);
}
