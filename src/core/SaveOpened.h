#pragma once

#include <QString>

class TVectorGraph;

// Writes the composite picture over the opened file in a form the loader reads
// back under that name: JPEG (quality 99) for "JPG", a 24-bit BMP for "BMP".
// Other kinds cannot be written faithfully; they raise an error and the file
// stays as it was. Does nothing when no such file exists.
void SaveOverOpenedFile(TVectorGraph& document, const QString& fileName);
