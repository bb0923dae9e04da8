#include "core/FileNames.h"

QString WithBmpExtension(const QString& chosen) {
    const QString extension = QStringLiteral(".bmp");
    return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}

QString ExtensionKey(const QString& fileName) {
    QString key = fileName.right(3);
    for (QChar& c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}
