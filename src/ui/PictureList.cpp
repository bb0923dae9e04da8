/*
 * Builds a batch's picture list from named files and folders, splits that list among machines, and
 * places each picture's annotation file. ListPictureFiles walks folders through AddFolder.
 * AnnotationFileIn takes the CommonFolder of the whole list, so every shard cut by ShardOf names
 * the same file for a picture.
 */
#include "ui/PictureList.h"

#include "imaging/GraphicsConversionsLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

void AddFolder(const QString& folder, QStringList& files) {
    const QDir dir(folder);
    // QDir::Files without QDir::Hidden leaves hidden files out; the folder walk below skips hidden
    // folders the same way.
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files))
        if (HasPictureKey(file.fileName()))
            files << dir.filePath(file.fileName());
    // A link to a folder could lead back into the walk.
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        AddFolder(dir.filePath(sub), files);
}

} // namespace

QStringList ListPictureFiles(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            AddFolder(path, files);
        else
            files << path;
    }
    // std::unique only drops neighbours, so the sort must come first. A file named directly and
    // also found in its named folder then appears once.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

QStringList ShardOf(const QStringList& files, int index, int count) {
    QStringList shard;
    // The index is 1-based. For files a,b,c,d,e with index 2 and count 2, i runs 1 then 3, giving
    // b and d.
    for (qsizetype i = index - 1; i < files.size(); i += count)
        shard << files[i];
    return shard;
}

QString CommonFolder(const QStringList& files) {
    QStringList common;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // "/data/x/p.png" gives "/data/x", which splits into "", "data" and "x".
        const QStringList parts = QFileInfo(files[i]).absolutePath().split(QLatin1Char('/'));
        if (i == 0) {
            common = parts;
            continue;
        }
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common[same] == parts[same])
            ++same;
        // The common prefix shrinks to the parts that match. For example, "", "data", "x" against
        // "", "data", "y" keeps 2 parts, which join to "/data". An empty list keeps no parts and
        // gives "/".
        common.resize(same);
    }
    // The root's only part is the empty one before its slash.
    return common.size() <= 1 ? QStringLiteral("/") : common.join(QLatin1Char('/'));
}

QString AnnotationFileIn(const QString& folder, const QString& common, const QString& picture) {
    // For folder "out", common "/data" and picture "/data/x/p.png", the result is
    // "out/x/p.png.tva".
    return QDir(folder).filePath(QDir(common).relativeFilePath(QFileInfo(picture).absoluteFilePath()) +
                                 QStringLiteral(".tva"));
}
