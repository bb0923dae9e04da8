#pragma once

#include "core/Styles.h"
#include "core/Tint.h"

#include <QString>
#include <vector>

class Canvas;

// The user's drawing defaults, kept in "Kelvarn.ini" in the working directory
// and read afresh at every use.
QString SettingsFileName();

// Sets the canvas pen width and colour, then its font; font styles are only
// ever added, never removed.
void ReadStyleDefaults(Canvas& canvas);
// The scale ratio text for every new document.
QString ReadScaleRatio();
// The colour offsets a new closed shape and the tint dialog start from.
TTintOffsets ReadTintOffsets();

// A ratio saved under a name of the user's, one per lens or magnification;
// kept in the section "Calibrations" as name=ratio.
struct TCalibration {
    QString Name;
    QString Ratio;
    bool operator==(const TCalibration&) const = default;
};
// In the file's order, each value as stored without surrounding spaces.
std::vector<TCalibration> ReadCalibrations();
// Whether a name can be a key of its own: not empty, no "=", and not read
// as a section or a comment line.
bool IsCalibrationName(const QString& name);
// Adds the calibration, or gives an existing name the new ratio.
void WriteCalibration(const TCalibration& calibration);
void DeleteCalibration(const QString& name);

void WritePenDefaults(int width, TColor colour);
void WriteFontDefaults(const TFont& font);
void WriteScaleRatio(const QString& ratio);
void WriteTintOffsets(const TTintOffsets& offsets);
