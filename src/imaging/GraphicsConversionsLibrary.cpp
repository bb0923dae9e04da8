#include "imaging/GraphicsConversionsLibrary.h"

#include "core/Canvas.h"
#include "core/Errors.h"
#include "imaging/BmpReader.h"
#include "imaging/JpegReader.h"
#include "imaging/MetafileReader.h"
#include "imaging/PictureFile.h"
#include "imaging/QtImageReader.h"

#include <QFileInfo>
#include <new>

namespace {

// The last three characters, with ASCII letters in upper case.
QString ExtensionKey(const QString& fileName) {
    QString key = fileName.right(3);
    for (QChar& c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

// Resize keeping the top-left (new area white), go to 24 bits, draw the image
// at (0, 0): what the image leaves transparent keeps the white beneath.
void DrawOnTarget(const QImage& image, Picture& target) {
    target.SetHeight(image.height());
    target.SetWidth(image.width());
    target.SetPixelFormat(pf24bit);
    // An opaque 24-bit image of the target's size covers every pixel: take it
    // as it is rather than paint a copy.
    if (image.format() == QImage::Format_BGR888 && image.size() == target.Image().size())
        target.SetImage(image, pf24bit);
    else
        target.GetCanvas().Draw(0, 0, image);
}

void LoadBmp(const QString& fileName, Picture& target) {
    DecodedBitmap bitmap = DecodeBmpFile(ReadPictureFile(fileName));
    target.SetImage(std::move(bitmap.image), bitmap.format);
}

void LoadIcon(const QString& fileName, Picture& target) {
    // A damaged icon is ignored: the target keeps what the failed step left.
    try {
        DrawOnTarget(DecodeWithQt(ReadPictureFile(fileName), "ico"), target);
    } catch (const EError&) {
    } catch (const std::bad_alloc&) {
    }
}

void Decode(const QString& fileName, const QString& key, Picture& target) {
    if (key == QLatin1String("BMP"))
        LoadBmp(fileName, target);
    else if (key == QLatin1String("GIF"))
        DrawOnTarget(DecodeWithQt(ReadPictureFile(fileName), "gif"), target);
    else if (key == QLatin1String("ICO"))
        LoadIcon(fileName, target);
    else if (key == QLatin1String("JPG"))
        DrawOnTarget(DecodeJpegFile(ReadPictureFile(fileName)), target);
    else if (key == QLatin1String("WMF"))
        DrawOnTarget(PlayWindowsMetafile(ReadPictureFile(fileName)), target);
    else if (key == QLatin1String("EMF"))
        DrawOnTarget(PlayEnhancedMetafile(ReadPictureFile(fileName)), target);
    // DCM: accepted without a decoder; the target keeps its content.
}

} // namespace

void LoadPictureFile(const QString& fileName, Picture& target) {
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    const QString key = ExtensionKey(fileName);
    static const QStringList keys = {"BMP", "EMF", "GIF", "ICO", "JPG", "DCM", "WMF"};
    if (!keys.contains(key))
        throw EAssertionFailed(
            QStringLiteral("Assertion failure (GraphicsConversionsLibrary, line %1)")
                .arg(__LINE__));
    const QString opening = QStringLiteral("无法打开图片文件 %1：%2");
    try {
        Decode(fileName, key, target);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(opening.arg(fileName, e.Message()));
    } catch (const EInOutError& e) {
        throw EInOutError(opening.arg(fileName, e.Message()));
    } catch (const std::bad_alloc&) {
        throw EOutOfResources();
    }
}
