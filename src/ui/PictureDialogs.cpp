/*
 * Builds the program's file dialogs on Qt's own QFileDialog. A base dialog sets the labels and
 * adds a preview pane that follows the current file. The open dialog filters by picture types, and
 * the save dialog's file type picks BMP, PNG or TIFF. The prompt functions run a dialog in a loop
 * and check each accepted name for an existing file through a TAskReplace callback. Declining a
 * replacement reopens the same dialog instead of returning, which is why Qt's own overwrite
 * question is switched off.
 */
#include "ui/PictureDialogs.h"

#include "core/FileNames.h"
#include "ui/PicturePreview.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

TPictureFileDialog::TPictureFileDialog(QWidget* owner, AcceptMode mode) : QFileDialog(owner) {
    setOption(QFileDialog::DontUseNativeDialog);
    // Choosing the mode remakes the buttons, so their captions come after it.
    setAcceptMode(mode);
    setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("文件名:"));
    setLabelText(QFileDialog::FileType, QStringLiteral("文件类型:"));
    setLabelText(QFileDialog::Accept,
                 mode == AcceptOpen ? QStringLiteral("打开") : QStringLiteral("保存"));
    setLabelText(QFileDialog::Reject, QStringLiteral("取消"));

    preview_ = new TPicturePreview(this);
    // Qt's own dialog lays itself out on a grid whose second row holds the
    // folder tree and the file list; the preview takes a column beside them.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(preview_, 1, grid->columnCount());
    connect(this, &QFileDialog::currentChanged, preview_, &TPicturePreview::ShowFile);
    // Room for the file list's name, size and type columns beside the preview.
    resize(800, 460);
}

TOpenPictureDialog::TOpenPictureDialog(QWidget* owner) : TPictureFileDialog(owner, AcceptOpen) {
    setWindowTitle(QStringLiteral("打开"));
    // ExistingFile accepts exactly one file that already exists.
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters({
        QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.jpe *.png *.tif *.tiff *.webp *.gif *.ico *.wmf "
                       "*.emf *.dcm *.cr2 *.cr3 *.nef *.arw *.dng *.orf *.raf *.rw2)"),
        QStringLiteral("位图 (*.bmp)"),
        QStringLiteral("JPEG 图像 (*.jpg *.jpeg *.jpe)"),
        QStringLiteral("PNG 图像 (*.png)"),
        QStringLiteral("TIFF 图像 (*.tif *.tiff)"),
        QStringLiteral("WebP 图像 (*.webp)"),
        QStringLiteral("GIF 图像 (*.gif)"),
        QStringLiteral("图标 (*.ico)"),
        QStringLiteral("图元文件 (*.wmf)"),
        QStringLiteral("增强型图元文件 (*.emf)"),
        QStringLiteral("DICOM 图像 (*.dcm)"),
        QStringLiteral("相机 RAW 文件 (*.cr2 *.cr3 *.nef *.arw *.dng *.orf *.raf *.rw2)"),
        QStringLiteral("所有文件 (*)"),
    });
}

TSavePictureDialog::TSavePictureDialog(QWidget* owner) : TPictureFileDialog(owner, AcceptSave) {
    setWindowTitle(QStringLiteral("另存为"));
    setFileMode(QFileDialog::AnyFile);
    // Kind() maps these by position (0 BMP, 1 PNG, 2 TIFF), so reordering the list changes the
    // kinds saved.
    setNameFilters({QStringLiteral("*.bmp (*.bmp)"), QStringLiteral("*.png (*.png)"),
                    QStringLiteral("*.tif (*.tif *.tiff)")});
    // The name the dialog would ask about is not the one written to.
    setOption(QFileDialog::DontConfirmOverwrite);
}

TSaveKind TSavePictureDialog::Kind() const {
    // An unmatched filter gives index -1 and falls to BMP; choosing "*.png (*.png)" gives 1, PNG.
    switch (nameFilters().indexOf(selectedNameFilter())) {
    case 1:
        return TSaveKind::Png;
    case 2:
        return TSaveKind::Tiff;
    default:
        return TSaveKind::Bmp;
    }
}

QString PromptOpenPicture(QWidget* owner) {
    TOpenPictureDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) yields an empty string when nothing was selected.
    return dialog.selectedFiles().value(0);
}

bool AskReplace(QWidget* owner, const QString& fileName) {
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("另存为"),
        QStringLiteral("文件 %1 已存在，要替换它吗？").arg(QFileInfo(fileName).fileName()),
        QMessageBox::Yes | QMessageBox::No, owner);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    // "否" is the default, so pressing Enter does not replace the file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString PromptSaveFile(QWidget* owner, const QString& title, const QString& filter, const QString& suffix,
                       const QString& proposed, const TAskReplace& askReplace) {
    QFileDialog dialog(owner, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The loop below asks through askReplace, so Qt's question would ask the user a second time.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    // Qt adds the suffix before returning the name, so the existence check sees the final file
    // name.
    dialog.setDefaultSuffix(suffix);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // Each declined replacement, or an empty name, re-runs the same dialog, which keeps its
    // folder; only cancelling ends the loop.
    while (dialog.exec() == QDialog::Accepted) {
        const QString fileName = dialog.selectedFiles().value(0);
        if (!fileName.isEmpty() && (!QFileInfo::exists(fileName) || askReplace(owner, fileName)))
            return fileName;
    }
    return {};
}

QString ConfirmedSaveName(QWidget* owner, const QString& chosen, TSaveKind kind,
                          const TAskReplace& askReplace) {
    // Existence is checked on the name after the kind's extension rule is applied, not on the name
    // typed.
    const QString fileName = WithSaveExtension(chosen, kind);
    if (QFileInfo::exists(fileName) && !askReplace(owner, fileName))
        return {};
    return fileName;
}

void TSavePictureDialog::SetNote(const QString& note) {
    // The label is found by object name, so a second call replaces the text instead of adding
    // another line.
    auto* label = findChild<QLabel*>(QStringLiteral("SaveNote"));
    if (!label) {
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("SaveNote"));
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    label->setText(note);
}

QString SaveSizeNote(const QSize& size, double zoom) {
    return QStringLiteral("将保存为 %1 × %2 像素（当前显示比例 %3%）")
        .arg(size.width())
        .arg(size.height())
        .arg(std::lround(zoom * 100));
}

TSaveChoice PromptSavePicture(QWidget* owner, const TAskReplace& askReplace, const QString& note) {
    TSavePictureDialog dialog(owner);
    // An empty note adds no label at all.
    if (!note.isEmpty())
        dialog.SetNote(note);
    while (dialog.exec() == QDialog::Accepted) {
        const TSaveKind kind = dialog.Kind();
        const QString fileName =
            ConfirmedSaveName(owner, dialog.selectedFiles().value(0), kind, askReplace);
        if (!fileName.isEmpty())
            return {fileName, kind};
    }
    // A default TSaveChoice has an empty name, which callers read as cancelled.
    return {};
}
