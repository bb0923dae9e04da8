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
    // Qt learns a GIF's size only while decoding; its header tells it first.
    if (qstrcmp(format, "gif") == 0 && bytes.size() >= 10) {
        const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
        CheckPictureSize(header[6] | (header[7] << 8), header[8] | (header[9] << 8));
    }
    const QSize size = reader.size();
    if (size.isValid())
        CheckPictureSize(size.width(), size.height());
    QImage image;
    if (!reader.read(&image))
        FailPicture(QStringLiteral("%1 解码失败：%2").arg(kind, reader.errorString()));
    CheckPictureSize(image.width(), image.height());
    return image;
}
