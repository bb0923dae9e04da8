/*
 * Encodes into a QBuffer over the returned byte array, so nothing goes to disk; the format name is
 * passed straight to QImageWriter and also names the format in the error.
 */
#include "core/QtImageWriter.h"

#include "core/Errors.h"

#include <QBuffer>
#include <QImageWriter>

QByteArray EncodeWithQt(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "tiff") == 0)
        writer.setCompression(1);
    if (!writer.write(image))
        throw EInOutError(QStringLiteral("无法编码 %1 图片：%2")
                              .arg(QString::fromLatin1(format).toUpper(), writer.errorString()));
    return bytes;
}
