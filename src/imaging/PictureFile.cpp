/*
 * Every picture file is checked before a decoder allocates anything. Folders, other non-regular
 * files, unreadable, empty and oversized files are refused with EInOutError, and picture sizes
 * beyond the side and pixel limits with EInvalidGraphic, each carrying only a reason. Both readers
 * go through OpenPictureFile.
 */
#include "imaging/PictureFile.h"

#include "core/Document.h"
#include "core/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

static_assert(MaxPicturePixels <= TVectorGraph::MaxZoomedPixels,
              "a loaded picture must fit the document's zoom budget at zoom 1");

void FailPicture(const QString& reason) {
    throw EInvalidGraphic(reason);
}

void CheckPictureSize(qint64 width, qint64 height, qint64 maxPixels) {
    if (width <= 0 || height <= 0)
        FailPicture(QStringLiteral("图片尺寸无效（%1 × %2）").arg(width).arg(height));
    // The product is taken in qint64, so 30000 × 30000 = 900,000,000 does not overflow. A picture
    // of 20000 × 15000 passes the side limit but fails here at 300,000,000 pixels.
    if (width > MaxPictureSide || height > MaxPictureSide || width * height > maxPixels)
        FailPicture(
            QStringLiteral("图片尺寸 %1 × %2 超出限制（每边最多 %3 像素，总共最多 %4 万像素）")
                .arg(width)
                .arg(height)
                .arg(MaxPictureSide)
                .arg(maxPixels / 10000));
}

qint64 PixelBudget(qint64 fileBytes, qint64 pixelsPerByte) {
    // For example, a 1,000-byte file at 1,000 pixels a byte may cost 16,000,000 + 1,000,000 =
    // 17,000,000 pixels. The min caps every budget at MaxPicturePixels.
    return std::min(MaxPicturePixels, BasePixelBudget + pixelsPerByte * fileBytes);
}

void CheckRegularFile(const QString& fileName) {
    const QFileInfo info(fileName);
    // A name that does not exist passes both tests, and the open that follows reports it.
    if (info.isDir())
        throw EInOutError(QStringLiteral("这是一个文件夹"));
    // Opening a named pipe or a device for reading can wait for ever (or act on
    // the device): only regular files are opened.
    if (info.exists() && !info.isFile())
        throw EInOutError(QStringLiteral("不是普通文件"));
}

void OpenPictureFile(QFile& file) {
    CheckRegularFile(file.fileName());
    const QFileInfo info(file.fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        // Permission is named only for an existing, unreadable file; other failures carry Qt's
        // message.
        if (file.error() == QFileDevice::OpenError && info.exists() && !info.isReadable())
            throw EInOutError(QStringLiteral("没有读取权限"));
        throw EInOutError(file.errorString());
    }
    const qint64 size = file.size();
    if (size == 0)
        throw EInOutError(QStringLiteral("文件是空的"));
    if (size > MaxPictureFileBytes)
        throw EInOutError(QStringLiteral("文件过大（%1 字节）").arg(size));
}

QByteArray ReadPictureFile(const QString& fileName) {
    QFile file(fileName);
    OpenPictureFile(file);
    QByteArray bytes = file.readAll();
    // A read error is judged from the file's error state, not from the bytes returned.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(file.errorString());
    return bytes;
}

QByteArray ReadPictureFileHead(const QString& fileName, qint64 bytes) {
    QFile file(fileName);
    OpenPictureFile(file);
    // A shorter file simply yields fewer bytes, which is not an error.
    QByteArray head = file.read(bytes);
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(file.errorString());
    return head;
}
