#pragma once

#include <QString>

// The name "另存为..." writes to: the chosen name with ".bmp" appended unless
// it already ends in ".bmp" (in any case), so "result.bmp" stays one file and
// does not become "result.bmp.bmp".
QString WithBmpExtension(const QString& chosen);

// The key that decides how a picture file is read or written back: the last
// three characters of the name, with ASCII letters in upper case ("photo.Jpg"
// gives "JPG", "scanbmp" gives "BMP"). There is no check for a dot.
QString ExtensionKey(const QString& fileName);
