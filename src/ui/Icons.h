#pragma once

#include <QIcon>
#include <QString>

// A tool glyph from the program's icon resources (":/icons/<name>.svg"),
// rendered sharp at the palette's sizes.
QIcon ToolIcon(const QString& name);
