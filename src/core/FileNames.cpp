#include "core/FileNames.h"

QString WithBmpExtension(const QString& chosen) {
    const QString extension = QStringLiteral(".bmp");
    return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}
