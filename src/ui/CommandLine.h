#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the program prints and exits with for "--help" or "--version"; none
// when the arguments ask for the window. Answered before any window exists,
// so that it works without a display.
std::optional<QString> CommandLineAnswer(const QStringList& arguments);

// The picture file named on the command line, or empty.
QString PictureArgument(const QStringList& arguments);
