#pragma once

#include <QString>

class TVectorGraph;

// Writes the composite picture over the opened file at the picture's own size
// (zoom 1, whatever the view's zoom), in a form the loader reads back under
// that name: JPEG (quality 99) for "JPG", a 24-bit BMP for "BMP". Other kinds
// cannot be written faithfully; they raise an error and the file stays as it
// was. Does nothing when nothing was opened; an opened file that has since been
// moved or deleted raises an error naming it.
void SaveOverOpenedFile(TVectorGraph& document, const QString& fileName);
