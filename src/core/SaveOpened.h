#pragma once

#include <QString>


class TVectorGraph;

#include "core/FileNames.h"

// Writes the composite picture over the opened file in a form the loader reads
// back under that name (its PictureKey): JPEG (quality 99) for "JPG", a 24-bit
// BMP for "BMP", PNG for "PNG", TIFF for "TIF". Other kinds cannot be written
// faithfully; they raise an error and the file stays as it was. Does nothing
// when no such file exists.
void SaveOverOpenedFile(TVectorGraph& document, const QString& fileName);

// Writes the composite picture as a file of the kind "另存为..." offers.
void SaveAsKind(TVectorGraph& document, const QString& fileName, TSaveKind kind);
