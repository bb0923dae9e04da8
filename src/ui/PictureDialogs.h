#pragma once

#include "core/FileNames.h"

#include <QFileDialog>
#include <QString>
#include <functional>

class TPicturePreview;

// A file dialog drawn by Qt itself (the same on every platform) with a preview
// pane beside its file list that shows the picture under the cursor.
class TPictureFileDialog : public QFileDialog {
public:
    TPicturePreview* Preview() const { return preview_; }

protected:
    TPictureFileDialog(QWidget* owner, AcceptMode mode);

private:
    TPicturePreview* preview_;
};

// "打开文件": one existing file, offered by the types the picture loader reads.
class TOpenPictureDialog : public TPictureFileDialog {
public:
    explicit TOpenPictureDialog(QWidget* owner = nullptr);
};

// "另存为...": a name and a lossless kind, BMP (the default), PNG or TIFF,
// chosen by the file type. It asks nothing about existing files;
// PromptSavePicture does, once the final name is known.
class TSavePictureDialog : public TPictureFileDialog {
public:
    explicit TSavePictureDialog(QWidget* owner = nullptr);
    // The kind of the file type chosen.
    TSaveKind Kind() const;
    // A line below the file type, saying what will be written.
    void SetNote(const QString& note);
};

struct TSaveChoice {
    QString FileName; // empty when cancelled
    TSaveKind Kind = TSaveKind::Bmp;
};

// Shows the open dialog; the chosen file name, or empty when cancelled.
QString PromptOpenPicture(QWidget* owner);

// Whether an existing file may be replaced; true to replace it.
using TAskReplace = std::function<bool(QWidget* owner, const QString& fileName)>;

// The message box "文件 %1 已存在，要替换它吗？", answered "否" by default.
bool AskReplace(QWidget* owner, const QString& fileName);

// Shows a save dialog of the title for files of the filter; a name without
// an extension gets the suffix. When a file of the chosen name exists the
// user is asked first; declining shows the dialog again. The dialog opens on
// the proposed name when there is one. Empty when cancelled.
QString PromptSaveFile(QWidget* owner, const QString& title, const QString& filter, const QString& suffix,
                       const QString& proposed, const TAskReplace& askReplace);

// The name to save under for a name chosen in the save dialog: the chosen
// name with the kind's extension rule applied. When a file of that name
// exists, the user is asked first; declining gives an empty string.
QString ConfirmedSaveName(QWidget* owner, const QString& chosen, TSaveKind kind,
                          const TAskReplace& askReplace);

// Shows the save dialog and returns the final name and kind to write, or an
// empty name when cancelled. Declining to replace an existing file shows the
// dialog again, in the folder the user was in.
// The dialog states the note, when there is one.
TSaveChoice PromptSavePicture(QWidget* owner, const TAskReplace& askReplace = AskReplace,
                              const QString& note = QString());

// What "另存为..." writes, as its dialog states it: "将保存为 1800 × 1200 像素
// （当前显示比例 30%）", the view's zoom in whole percent.
QString SaveSizeNote(const QSize& size, double zoom);
