/*
 * Turns file names into the name a save writes to and into the upper-case keys that pick how a
 * picture file is read or written. All three functions look only at the end of the name, never at
 * the file itself.
 */
#include "core/FileNames.h"

#include <QStringList>

QString WithSaveExtension(const QString& chosen, TSaveKind kind) {
    QStringList extensions;
    switch (kind) {
    case TSaveKind::Bmp:
        extensions = {QStringLiteral(".bmp")};
        break;
    case TSaveKind::Png:
        extensions = {QStringLiteral(".png")};
        break;
    case TSaveKind::Tiff:
        extensions = {QStringLiteral(".tif"), QStringLiteral(".tiff")};
        break;
    }
    // Case is ignored, so "Scan.TIFF" is returned unchanged; when nothing matches, the kind's
    // first extension is appended, ".tif" for TIFF.
    for (const QString& extension : extensions)
        if (chosen.endsWith(extension, Qt::CaseInsensitive))
            return chosen;
    return chosen + extensions.first();
}

QString ExtensionKey(const QString& fileName) {
    QString key = fileName.right(3);
    // Only ASCII a to z are raised, so other letters keep their case; a name shorter than three
    // characters gives the whole name as its key.
    for (QChar& c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

QString PictureKey(const QString& fileName) {
    const QString key = ExtensionKey(fileName);
    if (key == QLatin1String("JPE"))
        return QStringLiteral("JPG");
    // The last three characters of ".jpeg" are "PEG": these names need the whole suffix.
    if (fileName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
        return QStringLiteral("JPG");
    if (fileName.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive))
        return QStringLiteral("TIF");
    if (fileName.endsWith(QLatin1String(".webp"), Qt::CaseInsensitive))
        return QStringLiteral("WEBP");
    return key;
}
