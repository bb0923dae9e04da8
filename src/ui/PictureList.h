#pragma once

#include <QString>
#include <QStringList>

// The picture files a batch measures: each named file as it is named (also
// one that is missing or cannot be read, so that its row says why), and in
// each named folder and its subfolders every file the loader reads by its
// name, leaving out hidden files and folders and not following links to
// folders. Sorted by their paths, each path once.
QStringList ListPictureFiles(const QStringList& paths);

// Every count-th file from the index-th (1 to count) on: so many machines
// share one sorted list, each with files from all of it, and the shards
// together hold every file once.
QStringList ShardOf(const QStringList& files, int index, int count);
