#pragma once

#include <QString>

// The name "另存为..." writes to: the chosen name with ".bmp" appended unless
// it already ends in ".bmp" (in any case), so "result.bmp" stays one file and
// does not become "result.bmp.bmp".
QString WithBmpExtension(const QString& chosen);
