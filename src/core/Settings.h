#pragma once

#include "core/LabelStyle.h"
#include "core/Styles.h"
#include "core/Tint.h"
#include "core/Units.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class Canvas;

// The user's drawing defaults, kept in "Kelvarn.ini" in the working directory
// and read afresh at every use.
QString SettingsFileName();
// What to tell the user when the settings file is there but cannot be read
// as one (a pipe, a device, a folder, a link to nothing); empty otherwise.
QString SettingsFileWarning();

// Sets the canvas pen width and colour, then its font; font styles are only
// ever added, never removed.
void ReadStyleDefaults(Canvas& canvas);
// The scale ratio text for every new document.
QString ReadScaleRatio();
// The unit and decimals for every new document: 厘米 with one decimal when
// not stored; a hand-edited unit that is none of ours gives 厘米, and the
// decimals are held to 0..MaxDecimals.
TDisplayUnit ReadDisplayUnit();
// The calibration the stored ratio came from: its name, empty for one made
// without a name; none when the ratio was typed or never set.
std::optional<QString> ReadActiveCalibration();
// How the labels on the picture are sized and what closed shapes show: sized
// for the picture and the sizes shown when not stored, or when a hand-edited
// value is none of the choices.
TLabelStyle ReadLabelStyle();
// The colour offsets a new closed shape and the tint dialog start from.
TTintOffsets ReadTintOffsets();

// The colour tolerance the outline tool last used, held to lowest..highest;
// the fallback when not stored or not a number.
int ReadOutlineTolerance(int fallback, int lowest, int highest);
void WriteOutlineTolerance(int tolerance);

// A ratio saved under a name of the user's, one per lens or magnification,
// with the unit and decimals it is read in; kept in the section
// "Calibrations" as name=ratio, unit, decimals ("0.192:1, mm, 2"). An entry
// holding the ratio alone reads in 厘米 with one decimal.
struct TCalibration {
    QString Name;
    QString Ratio;
    TDisplayUnit Units{};
    bool operator==(const TCalibration&) const = default;
};
// In the file's order, each ratio as stored without surrounding spaces.
std::vector<TCalibration> ReadCalibrations();
// The longest name a calibration can have; a longer hand-edited one is not read.
constexpr qsizetype MaxCalibrationNameLength = 255;
// Whether a name can be a key of its own: not empty, no "=", not read as a
// section or a comment line, and at most MaxCalibrationNameLength characters.
bool IsCalibrationName(const QString& name);
// Adds the calibration, or gives an existing name the new ratio.
void WriteCalibration(const TCalibration& calibration);
void DeleteCalibration(const QString& name);

// The main window's docks as the window saves them, kept as Base64 text;
// empty when not stored.
QByteArray ReadWindowLayout();
void WriteWindowLayout(const QByteArray& layout);

void WritePenDefaults(int width, TColor colour);
void WriteFontDefaults(const TFont& font);
void WriteLabelStyle(const TLabelStyle& style);
void WriteScaleRatio(const QString& ratio);
void WriteDisplayUnit(const TDisplayUnit& units);
void WriteActiveCalibration(const std::optional<QString>& name);
void WriteTintOffsets(const TTintOffsets& offsets);
