#pragma once

#include <QString>

// The lossless forms "另存为..." writes, BMP first as the default.
enum class TSaveKind { Bmp, Png, Tiff };

// The name "另存为..." writes to: the chosen name with the kind's extension
// (".bmp", ".png", ".tif") appended unless it already ends in one of that
// kind's extensions (in any case, ".tiff" too), so "result.bmp" stays one file
// and does not become "result.bmp.bmp".
QString WithSaveExtension(const QString& chosen, TSaveKind kind);

// The key that decides how a picture file is read or written back: the last
// three characters of the name, with ASCII letters in upper case ("photo.Jpg"
// gives "JPG", "scanbmp" gives "BMP"). There is no check for a dot.
QString ExtensionKey(const QString& fileName);

// The key that chooses a picture file's decoder and the form "保存" writes
// back: the extension key, where ".jpe" counts as "JPG"; the longer names
// ".jpeg", ".tiff" and ".webp" count by their whole suffix, as "JPG", "TIF"
// and "WEBP". Any other name keeps its extension key.
QString PictureKey(const QString& fileName);
