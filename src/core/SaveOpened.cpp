#include "core/SaveOpened.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/FileNames.h"

#include <QFileInfo>

void SaveOverOpenedFile(TVectorGraph& document, const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    const QString key = ExtensionKey(fileName);
    if (key == QLatin1String("JPG"))
        document.SaveAsJpeg(fileName);
    else if (key == QLatin1String("BMP"))
        document.SaveAsBitmap(fileName);
    else
        throw EInOutError(QStringLiteral("无法保存到 %1：这种文件不能写回原格式，"
                                         "请用“另存为...”保存为 BMP 文件。")
                              .arg(fileName));
}
