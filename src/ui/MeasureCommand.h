#pragma once

#include "objects/PictureMeasurement.h"

#include <QString>
#include <QStringList>

// "torvane measure [options] PATH...": measures a batch of pictures without
// the window and writes one CSV row per picture.
struct TMeasureCommand {
    bool Help = false;
    QStringList Paths;
    // Empty for standard output.
    QString CsvFile;
    // Empty when no annotation files are written.
    QString AnnotateFolder;
    // Empty when no colour is compared.
    QString ReferenceFile;
    int Jobs = 1;
    int ShardIndex = 1;
    int ShardCount = 1;
    TMeasureOptions Options;
};

QString MeasureUsage();

// The command the arguments after "measure" give; the calibration, ratio and
// unit come from the settings file unless the options name them. Throws
// EUsageError for arguments it cannot follow.
TMeasureCommand ParseMeasureArguments(const QStringList& arguments);

// Runs the command on the arguments after "measure" (argv[0] is the program,
// for Qt) and gives the exit status: 0 when every picture was measured, 1
// when some could not be or the CSV could not be written, 2 for arguments it
// cannot follow, 130 when interrupted (Ctrl+C) after the pictures under way.
int RunMeasure(char* program, const QStringList& arguments);
