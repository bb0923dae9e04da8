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

// The deepest folder that holds every file of the list, as an absolute path.
QString CommonFolder(const QStringList& files);

// Where a picture's annotation file goes in the folder: at the picture's path
// below `common` (the list's CommonFolder), with ".tva" added. Pictures of the
// same name in different folders so keep files of their own, and every shard
// of one list names them alike.
QString AnnotationFileIn(const QString& folder, const QString& common, const QString& picture);
