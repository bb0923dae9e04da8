/*
 * Chooses the picture format for a save and writes the composed picture in it. A save over the
 * opened file takes its format from the file's PictureKey and uses zoom 1. A save as another file
 * takes the format from the kind the user picked, at the zoom given. Both pass document, zoom,
 * name and format to SaveComposed. WritePictureFile writes BMP through the picture's own writer;
 * it encodes the other formats to bytes and writes them whole with WriteFileSafely.
 */
#include "core/SaveOpened.h"

#include "core/ComposedSave.h"
#include "core/Document.h"
#include "core/Errors.h"
#include "core/Jpeg.h"
#include "core/Picture.h"
#include "core/QtImageWriter.h"
#include "core/SafeFileWriter.h"

#include <QFileInfo>

TPictureFormat FormatOverOpenedFile(const QString& fileName) {
    // Checked before the key, so a file that has gone gets its own message instead of a format
    // error.
    if (!QFileInfo(fileName).isFile())
        throw EInOutError(QStringLiteral("无法保存到 %1：文件已不存在（已被移动或删除），"
                                         "请用“另存为...”保存。")
                              .arg(fileName));
    // Writing over the original keeps its full resolution: the view's zoom is
    // only a way of looking at it.
    const QString key = PictureKey(fileName);
    if (key == QLatin1String("JPG"))
        return TPictureFormat::Jpeg;
    if (key == QLatin1String("BMP"))
        return TPictureFormat::Bmp;
    if (key == QLatin1String("PNG"))
        return TPictureFormat::Png;
    if (key == QLatin1String("TIF"))
        return TPictureFormat::Tiff;
    throw EInOutError(QStringLiteral("无法保存到 %1：这种文件不能写回原格式，"
                                     "请用“另存为...”保存为 BMP、PNG 或 TIFF 文件。")
                          .arg(fileName));
}

// Bmp, and any value outside the named cases, reach the final return as BMP.
TPictureFormat FormatOfKind(TSaveKind kind) {
    switch (kind) {
    case TSaveKind::Png:
        return TPictureFormat::Png;
    case TSaveKind::Tiff:
        return TPictureFormat::Tiff;
    case TSaveKind::Bmp:
        break;
    }
    return TPictureFormat::Bmp;
}

void WritePictureFile(const Picture& picture, const QString& fileName, TPictureFormat format) {
    switch (format) {
    case TPictureFormat::Bmp:
        picture.SaveToBmpFile(fileName);
        break;
    case TPictureFormat::Jpeg:
        WriteFileSafely(fileName, EncodeJpeg(picture.Image(), 99));
        break;
    case TPictureFormat::Png:
        WriteFileSafely(fileName, EncodeWithQt(picture.Image(), "png"));
        break;
    case TPictureFormat::Tiff:
        WriteFileSafely(fileName, EncodeWithQt(picture.Image(), "tiff"));
        break;
    }
}

void SaveOverOpenedFile(TVectorGraph& document, const QString& fileName) {
    // An empty name returns here, before FormatOverOpenedFile could raise its error for a file
    // that is not there.
    if (fileName.isEmpty())
        return;
    SaveComposed(document, 1.0, fileName, FormatOverOpenedFile(fileName));
}

void SaveAsKind(TVectorGraph& document, const QString& fileName, TSaveKind kind, double zoom) {
    SaveComposed(document, zoom, fileName, FormatOfKind(kind));
}
