#pragma once

#include "core/FileNames.h"

#include <QString>

class Picture;
class TVectorGraph;

// The file formats the composite is written in.
enum class TPictureFormat { Bmp, Jpeg, Png, Tiff };

// Writes the picture as a file of the format: JPEG at quality 99, a 24-bit
// BMP, PNG or TIFF, each through the safe writer, so that a failed write
// leaves the file that was there. Needs nothing of the document, so a save
// composes on the window's thread and may write on another.
void WritePictureFile(const Picture& picture, const QString& fileName, TPictureFormat format);
// The format 保存 writes the opened file back in, with the errors below for
// a file that has gone or a kind that cannot be written.
TPictureFormat FormatOverOpenedFile(const QString& fileName);
TPictureFormat FormatOfKind(TSaveKind kind);

// Writes the composite picture over the opened file at the picture's own size
// (zoom 1, whatever the view's zoom), in a form the loader reads back under
// that name (its PictureKey): JPEG (quality 99) for "JPG", a 24-bit BMP for
// "BMP", PNG for "PNG", TIFF for "TIF". Other kinds cannot be written
// faithfully; they raise an error and the file stays as it was. Does nothing
// when nothing was opened; an opened file that has since been moved or deleted
// raises an error naming it.
void SaveOverOpenedFile(TVectorGraph& document, const QString& fileName);

// Writes the composite picture at `zoom` as a file of the kind "另存为..." offers.
void SaveAsKind(TVectorGraph& document, const QString& fileName, TSaveKind kind, double zoom);
