#include "imaging/GraphicsConversionsLibrary.h"

#include "core/Canvas.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "imaging/BmpReader.h"
#include "imaging/DicomReader.h"
#include "imaging/JpegReader.h"
#include "imaging/MetafileReader.h"
#include "imaging/PictureFile.h"
#include "imaging/PictureSignature.h"
#include "imaging/QtImageReader.h"
#include "imaging/RawReader.h"

#include <QFileInfo>
#include <new>

namespace {

// LibRaw tells the camera makers' formats apart by their content.
const QStringList CameraRawKeys = {"CR2", "CR3", "NEF", "ARW", "DNG", "ORF", "RAF", "RW2"};

// Resize keeping the top-left (new area white) and go to 24 bits.
void PrepareTarget(QSize size, Picture& target) {
    target.SetHeight(size.height());
    target.SetWidth(size.width());
    target.SetPixelFormat(pf24bit);
}

// Draw the image at (0, 0) on the prepared target: what the image leaves
// transparent keeps what lies beneath.
void DrawOnTarget(const QImage& image, Picture& target) {
    // An opaque 24-bit image covers every pixel of the prepared target: it
    // becomes the target as it is, and no white picture is made only to be
    // painted over (on a photograph that costs a third of the decoding).
    if (image.format() == QImage::Format_BGR888) {
        target.SetImage(image, pf24bit);
        return;
    }
    PrepareTarget(image.size(), target);
    target.GetCanvas().Draw(0, 0, image);
}

void LoadBmp(const QString& fileName, Picture& target) {
    DecodedBitmap bitmap = ReadBmpFile(fileName);
    target.SetImage(std::move(bitmap.image), bitmap.format);
}

// A metafile is played over the prepared target's own pixels.
void LoadMetafile(const QString& fileName, Picture& target, bool enhanced) {
    const QByteArray bytes = ReadPictureFile(fileName);
    PrepareTarget(enhanced ? EnhancedMetafileSize(bytes) : WindowsMetafileSize(bytes), target);
    QImage canvas = target.Image().convertToFormat(QImage::Format_RGB32);
    if (canvas.isNull())
        throw EOutOfResources();
    if (enhanced)
        PlayEnhancedMetafile(bytes, canvas);
    else
        PlayWindowsMetafile(bytes, canvas);
    target.SetImage(To24Bit(canvas), pf24bit);
}

void LoadIcon(const QString& fileName, Picture& target) {
    // A damaged icon is ignored: the target keeps what the failed step left.
    try {
        DrawOnTarget(DecodeWithQt(ReadPictureFile(fileName), "ico"), target);
    } catch (const EError&) {
    } catch (const std::bad_alloc&) {
    }
}

void Decode(const QString& fileName, const QString& key, Picture& target, const TRowsDecoded& rowsDecoded) {
    // Also for the keys whose damage is ignored or that read nothing.
    CheckRegularFile(fileName);
    if (key == QLatin1String("BMP"))
        LoadBmp(fileName, target);
    else if (key == QLatin1String("GIF"))
        DrawOnTarget(DecodeWithQt(ReadPictureFile(fileName), "gif"), target);
    else if (key == QLatin1String("ICO"))
        LoadIcon(fileName, target);
    else if (key == QLatin1String("JPG"))
        DrawOnTarget(DecodeJpegFile(ReadPictureFile(fileName), rowsDecoded), target);
    // Qt's plugins read the first page of a TIFF file, and drawing maps 16-bit
    // samples onto 8 bits over the full range.
    else if (key == QLatin1String("PNG"))
        DrawOnTarget(DecodeWithQt(ReadPictureFile(fileName), "png"), target);
    else if (key == QLatin1String("TIF"))
        DrawOnTarget(DecodeWithQt(ReadPictureFile(fileName), "tiff"), target);
    else if (key == QLatin1String("WEBP"))
        DrawOnTarget(DecodeWithQt(ReadPictureFile(fileName), "webp"), target);
    else if (key == QLatin1String("WMF"))
        LoadMetafile(fileName, target, false);
    else if (key == QLatin1String("EMF"))
        LoadMetafile(fileName, target, true);
    else if (key == QLatin1String("DCM"))
        DrawOnTarget(DecodeDicomFile(ReadPictureFile(fileName)), target);
    else if (CameraRawKeys.contains(key))
        DrawOnTarget(DecodeRawFile(ReadPictureFile(fileName)), target);
}

} // namespace

bool HasPictureKey(const QString& fileName) {
    static const QStringList keys =
        QStringList{"BMP", "EMF", "GIF", "ICO", "JPG", "DCM", "WMF", "PNG", "TIF", "WEBP"} + CameraRawKeys;
    return keys.contains(PictureKey(fileName));
}

QString PictureFileKey(const QString& fileName) {
    // A name that says nothing: the first bytes may (a pipe or a folder is
    // refused before anything is read).
    return HasPictureKey(fileName) ? PictureKey(fileName)
                                   : PictureKeyFromContent(ReadPictureFileHead(fileName, SignatureBytes));
}

void LoadPictureFile(const QString& fileName, Picture& target) { LoadPictureFileWithRows(fileName, target, {}); }

void LoadPictureFileWithRows(const QString& fileName, Picture& target, const TRowsDecoded& rowsDecoded) {
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    const QString opening = QStringLiteral("无法打开图片文件 %1：%2");
    try {
        const QString key = PictureFileKey(fileName);
        if (key.isEmpty())
            throw EAssertionFailed(
                QStringLiteral("Assertion failure (GraphicsConversionsLibrary, line %1)")
                    .arg(__LINE__));
        Decode(fileName, key, target, rowsDecoded);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(opening.arg(fileName, e.Message()));
    } catch (const EInOutError& e) {
        throw EInOutError(opening.arg(fileName, e.Message()));
    } catch (const std::bad_alloc&) {
        throw EOutOfResources();
    }
}
