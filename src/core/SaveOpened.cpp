#include "core/SaveOpened.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/FileNames.h"

#include <QFileInfo>

void SaveOverOpenedFile(TVectorGraph& document, const QString& fileName) {
    if (fileName.isEmpty())
        return;
    if (!QFileInfo(fileName).isFile())
        throw EInOutError(QStringLiteral("无法保存到 %1：文件已不存在（已被移动或删除），"
                                         "请用“另存为...”保存。")
                              .arg(fileName));
    // Writing over the original keeps its full resolution: the view's zoom is
    // only a way of looking at it.
    const QString key = ExtensionKey(fileName);
    if (key == QLatin1String("JPG"))
        document.SaveAsJpeg(fileName, 1.0);
    else if (key == QLatin1String("BMP"))
        document.SaveAsBitmap(fileName, 1.0);
    else
        throw EInOutError(QStringLiteral("无法保存到 %1：这种文件不能写回原格式，"
                                         "请用“另存为...”保存为 BMP 文件。")
                              .arg(fileName));
}
