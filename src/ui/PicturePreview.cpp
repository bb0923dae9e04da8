#include "ui/PicturePreview.h"

#include "core/Errors.h"
#include "imaging/DicomReader.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "imaging/PictureFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Enough for an 8000 × 8000 picture at 32 bits per pixel; larger files that
// cannot be decoded at a reduced size are not previewed.
constexpr int PreviewAllocationLimitMb = 256;
// Far beyond any camera. A file claiming more is damaged or hostile, and even a
// reduced decode of it would hold the dialog up for seconds.
constexpr qint64 PreviewPixelLimit = 256'000'000;

bool Exceeds(const QSize& size, const QSize& box) {
    return size.width() > box.width() || size.height() > box.height();
}

QSize FitInto(const QSize& size, const QSize& box) {
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

TPreviewPicture Shrunk(QImage image, const QSize& box, const QSize& fullSize) {
    if (Exceeds(image.size(), box))
        image = image.scaled(FitInto(image.size(), box), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return {image, fullSize};
}

// Qt has no DICOM reader, and DCMTK cannot shrink while it decodes: the first
// frame is decoded whole, within the loader's own limits.
TPreviewPicture ReadDicomPreview(const QString& fileName, const QSize& box) {
    try {
        const QImage image = DecodeDicomFile(ReadPictureFile(fileName));
        return Shrunk(image, box, image.size());
    } catch (const EError&) {
    } catch (const std::bad_alloc&) {
    }
    return {};
}

} // namespace

TPreviewPicture ReadPreviewPicture(const QString& fileName, const QSize& box) {
    if (!QFileInfo(fileName).isFile())
        return {};
    try {
        // Scanners name DICOM files "IM000001": the first bytes tell.
        if (PictureFileKey(fileName) == QLatin1String("DCM"))
            return ReadDicomPreview(fileName, box);
    } catch (const EError&) {
        return {};
    }
    QImageReader reader(fileName);
    reader.setAllocationLimit(PreviewAllocationLimitMb);
    // Photographs show upright, as the loader turns them.
    reader.setAutoTransform(true);
    const QSize storedSize = reader.size();
    if (qint64(storedSize.width()) * storedSize.height() > PreviewPixelLimit)
        return {};
    if (storedSize.isValid() && Exceeds(storedSize, box) &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(FitInto(storedSize, box));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    QSize size = storedSize.isValid() ? storedSize : image.size();
    if (storedSize.isValid() &&
        reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    return Shrunk(image, box, size);
}

TPicturePreview::TPicturePreview(QWidget* parent) : QWidget(parent) {
    Image1 = new QLabel(this);
    Image1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setBackgroundRole(QPalette::Base);
    Image1->setAutoFillBackground(true);
    // The frame's edge lies outside the box, so a fitted picture is never cut.
    const int edge = 2 * Image1->frameWidth();
    Image1->setFixedSize(BoxSize + edge, BoxSize + edge);
    SizeLabel = new QLabel(this);
    SizeLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    layout->addWidget(SizeLabel);
    layout->addStretch();
}

void TPicturePreview::ShowFile(const QString& fileName) {
    // The dialog reports an empty name when nothing is under the cursor, as
    // after moving to another folder.
    if (fileName.isEmpty()) {
        Clear();
        return;
    }
    const TPreviewPicture preview = ReadPreviewPicture(fileName, QSize(BoxSize, BoxSize));
    if (preview.Image.isNull()) {
        Image1->setText(QStringLiteral("无法预览"));
        SizeLabel->clear();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(preview.Image));
    SizeLabel->setText(
        QStringLiteral("%1 × %2").arg(preview.FullSize.width()).arg(preview.FullSize.height()));
}

void TPicturePreview::Clear() {
    Image1->clear();
    SizeLabel->clear();
}
