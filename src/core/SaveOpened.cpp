#include "core/SaveOpened.h"

#include "core/Document.h"
#include "core/Errors.h"

#include <QFileInfo>

void SaveOverOpenedFile(TVectorGraph& document, const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    const QString key = PictureKey(fileName);
    if (key == QLatin1String("JPG"))
        document.SaveAsJpeg(fileName);
    else if (key == QLatin1String("BMP"))
        document.SaveAsBitmap(fileName);
    else if (key == QLatin1String("PNG"))
        SaveAsKind(document, fileName, TSaveKind::Png);
    else if (key == QLatin1String("TIF"))
        SaveAsKind(document, fileName, TSaveKind::Tiff);
    else
        throw EInOutError(QStringLiteral("无法保存到 %1：这种文件不能写回原格式，"
                                         "请用“另存为...”保存为 BMP、PNG 或 TIFF 文件。")
                              .arg(fileName));
}

void SaveAsKind(TVectorGraph& document, const QString& fileName, TSaveKind kind) {
    switch (kind) {
    case TSaveKind::Bmp:
        document.SaveAsBitmap(fileName);
        break;
    case TSaveKind::Png:
        document.SaveAsLossless(fileName, "png");
        break;
    case TSaveKind::Tiff:
        document.SaveAsLossless(fileName, "tiff");
        break;
    }
}
