#pragma once

#include "core/Styles.h"
#include "core/Tint.h"

#include <QString>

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

void WritePenDefaults(int width, TColor colour);
void WriteFontDefaults(const TFont& font);
void WriteScaleRatio(const QString& ratio);
void WriteTintOffsets(const TTintOffsets& offsets);
