#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

// What a preview shows of one file: the picture shrunk to fit a box and the
// file's own size in pixels. A null Image means the file cannot be previewed.
struct TPreviewPicture {
    QImage Image;
    QSize FullSize;
};

// Reads the file for a preview, cheaply: decoders that can scale while they
// decode do so, and no decoder may allocate beyond a fixed budget. A DICOM
// file (by its name, as the loader tells it) goes through the loader's decoder. Anything
// that is not a plain file (a folder, a pipe, a device) is not opened at all,
// so a preview never blocks; a damaged file gives a null Image.
TPreviewPicture ReadPreviewPicture(const QString& fileName, const QSize& box);

// The preview pane of the picture dialogs: the picture under the cursor,
// shrunk to fit, with its size in pixels beneath ("1024 × 768"), or
// "无法预览" when the file cannot be shown.
class TPicturePreview : public QWidget {
public:
    static constexpr int BoxSize = 180;

    explicit TPicturePreview(QWidget* parent = nullptr);

    // An empty name empties the pane.
    void ShowFile(const QString& fileName);
    void Clear();

    QLabel* Image1;    // the picture, or "无法预览"
    QLabel* SizeLabel; // "1024 × 768", empty without a picture
};
