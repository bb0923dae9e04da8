#pragma once

#include "core/Errors.h"

#include <QString>
#include <QStringList>
#include <optional>

// A command line the program cannot follow; the message says what is wrong.
class EUsageError : public EError {
    using EError::EError;
};

// What the program prints and exits with for "--help" or "--version"; none
// when the arguments ask for the window. Answered before any window exists,
// so that it works without a display.
std::optional<QString> CommandLineAnswer(const QStringList& arguments);

// The picture file named on the command line, or empty. Qt's own options
// ("-platform offscreen", "-style=fusion" ...) are passed over with their
// values, and "--" ends the options. Throws EUsageError for any other option,
// so that a mistyped one is not taken for a file name.
QString PictureArgument(const QStringList& arguments);

// Prints the error and the usage on standard error; gives the exit status of
// a command line the program cannot follow.
int ReportUsageError(const EUsageError& error, const QString& usage);

// The window program's usage, as "--help" shows it.
QString WindowUsage();
