#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Shared by the picture file decoders: reading a file whole, the size limit
// every decoder checks before it allocates, and the error that carries a reason.
// The decoders throw reasons only; LoadPictureFile adds the file's name.

// Larger pictures are refused before any pixel memory is taken. The pixel
// budget is the document's zoom budget: a larger picture could not be shown
// even at zoom 1.
constexpr int MaxPictureSide = 30000;
constexpr qint64 MaxPicturePixels = 256'000'000;
// No picture within the limits needs a larger file (32 bits a pixel plus headers).
constexpr qint64 MaxPictureFileBytes = 4 * MaxPicturePixels + 64 * 1024;

// A compressed picture of a few hundred bytes can claim hundreds of millions
// of pixels. What a file may cost is therefore in proportion to its size: 16
// million pixels (any sheet of paper at screen resolution) plus so many for
// each byte of the file as its coding can really pack, within the general
// limit.
constexpr qint64 BasePixelBudget = 16'000'000;
qint64 PixelBudget(qint64 fileBytes, qint64 pixelsPerByte);

// Throws EInvalidGraphic with the reason.
[[noreturn]] void FailPicture(const QString& reason);
// Throws EInvalidGraphic unless width and height lie within the limits; a
// decoder may allow fewer pixels than MaxPicturePixels.
void CheckPictureSize(qint64 width, qint64 height, qint64 maxPixels = MaxPicturePixels);
// Throws EInOutError for a folder and for anything else that is not a regular
// file (a named pipe, a device): opening those may block or act on a device.
void CheckRegularFile(const QString& fileName);
// Opens the named file for reading. Throws EInOutError for what
// CheckRegularFile refuses, a file that cannot be read, an empty file or one
// beyond MaxPictureFileBytes.
void OpenPictureFile(QFile& file);
// The file's bytes, with the checks of OpenPictureFile.
QByteArray ReadPictureFile(const QString& fileName);
// The file's first bytes (fewer in a shorter file), with the same checks.
QByteArray ReadPictureFileHead(const QString& fileName, qint64 bytes);
