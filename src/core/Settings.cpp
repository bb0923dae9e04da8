#include "core/Settings.h"

#include "core/Canvas.h"
#include "core/IniFile.h"

#include <algorithm>

namespace {
const QString kSet = QStringLiteral("Set");
const QString kFont = QStringLiteral("Font");
const QString kCalibrations = QStringLiteral("Calibrations");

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
    for (const auto& [name, ratio] : TIniFile(SettingsFileName()).ReadSectionValues(kCalibrations))
        calibrations.push_back({name, ratio.trimmed()});
    return calibrations;
}

bool IsCalibrationName(const QString& name) {
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed == name && !name.contains(QLatin1Char('=')) &&
           !name.startsWith(QLatin1Char('[')) && !name.startsWith(QLatin1Char(';'));
}

void WriteCalibration(const TCalibration& calibration) {
    TIniFile(SettingsFileName()).WriteString(kCalibrations, calibration.Name, calibration.Ratio);
}

void DeleteCalibration(const QString& name) { TIniFile(SettingsFileName()).DeleteKey(kCalibrations, name); }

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

void WriteScaleRatio(const QString& ratio) {
    TIniFile(SettingsFileName()).WriteString(kSet, QStringLiteral("Ruler"), ratio);
}

void WriteTintOffsets(const TTintOffsets& offsets) {
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kSet, QStringLiteral("Red"), offsets.Red);
    ini.WriteInteger(kSet, QStringLiteral("Green"), offsets.Green);
    ini.WriteInteger(kSet, QStringLiteral("Blue"), offsets.Blue);
}
