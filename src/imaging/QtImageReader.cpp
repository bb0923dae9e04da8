#include "imaging/QtImageReader.h"

#include "imaging/PictureFile.h"

#include <QBuffer>
#include <QImageReader>

QImage DecodeWithQt(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QString kind = QString::fromLatin1(format).toUpper();
    if (!reader.canRead())
        FailPicture(QStringLiteral("不是有效的 %1 文件").arg(kind));
    const QSize size = reader.size();
    if (size.isValid())
        CheckPictureSize(size.width(), size.height());
    QImage image;
    if (!reader.read(&image))
        FailPicture(QStringLiteral("%1 解码失败：%2").arg(kind, reader.errorString()));
    CheckPictureSize(image.width(), image.height());
    return image;
}
