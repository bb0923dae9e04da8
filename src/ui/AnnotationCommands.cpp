// The main window's annotation file commands and the question about unsaved
// changes before the work is set aside.
#include "ui/Main.h"

#include "core/ChoiceDialogs.h"
#include "core/Errors.h"
#include "core/SafeFileWriter.h"
#include "ui/BackgroundWork.h"
#include "ui/AnnotationDialogs.h"
#include "ui/DrawingSurface.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QRegularExpression>

namespace {

// A picture name the file records, as a message may quote it: its first
// line, and no longer than a file name.
QString ShownName(const QString& recorded) {
    constexpr qsizetype kLongest = 255;
    QString name = recorded.section(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), 0, 0);
    if (name.size() > kLongest)
        name = name.left(kLongest) + QStringLiteral("…");
    return name;
}

} // namespace

bool TFrmMain::HasUnsavedChanges() const {
    return Document && (!Document->IsClean() || AnnotationSettings(*Document) != savedSettings_);
}

void TFrmMain::MarkSaved() {
    if (!Document)
        return;
    Document->MarkClean();
    savedSettings_ = AnnotationSettings(*Document);
}

bool TFrmMain::MaySetWorkAside() {
    if (!HasUnsavedChanges())
        return true;
    const std::optional<TSaveChanges> answer = Platform::AskChoice(TSaveChanges::Save);
    if (!answer)
        return false;
    if (*answer == TSaveChanges::Discard)
        return true;
    if (!SaveAnnotations(AnnotationFileName.isEmpty()))
        return false;
    // What comes next sets the work aside: only once it is safely written.
    // A failed write raises here and stops it.
    WaitUntilIdle();
    return true;
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // Refused until the user has decided, so that a failed save keeps the window.
    event->ignore();
    if (Work->Busy()) {
        // Nothing is cut off half-done: the window closes once the work is.
        closeWhenDone_ = true;
        Work->Refuse();
        return;
    }
    if (MaySetWorkAside())
        event->accept();
}

bool TFrmMain::SaveAnnotations(bool chooseName) {
    QString fileName = AnnotationFileName;
    if (chooseName) {
        fileName = PromptSaveAnnotations(this, fileName.isEmpty() ? ProposedAnnotationName(FileName) : fileName);
        if (fileName.isEmpty())
            return false;
    }
    // The file's text is made here, where the document lives; nothing can
    // change the document until it is written, so it is then the saved one.
    const QByteArray bytes = AnnotationFileBytes(OpenedPicture, *Document);
    Work->Start(
        QStringLiteral("正在保存标注"), [fileName, bytes] { WriteFileSafely(fileName, bytes); },
        [this, fileName] {
            AnnotationFileName = fileName;
            MarkSaved();
            ShowTitle();
        });
    return true;
}

void TFrmMain::ActSaveAnnotationsExecute() {
    if (Document)
        SaveAnnotations(true);
}

void TFrmMain::ActOpenAnnotationsExecute() {
    if (!Document)
        return;
    const QString fileName = PromptOpenAnnotations(
        this, AnnotationFileName.isEmpty() ? ProposedAnnotationName(FileName) : AnnotationFileName);
    if (!fileName.isEmpty())
        OpenAnnotationFile(fileName);
}

void TFrmMain::OpenAnnotationFile(const QString& fileName) {
    // Asked before the file is read, so that saving the current work to the
    // same file opens what was just saved.
    if (!Document || RefusedWhileWorking() || !MaySetWorkAside())
        return;
    Work->Start<TAnnotations>(
        QStringLiteral("正在读取标注"), [fileName] { return ReadAnnotationFile(fileName); },
        [this, fileName](TAnnotations& annotations) { RestoreAnnotationFile(fileName, annotations); });
}

void TFrmMain::RestoreAnnotationFile(const QString& fileName, const TAnnotations& annotations) {
    const TPictureIdentity& recorded = annotations.Picture;
    const QString recordedName = ShownName(recorded.FileName);
    if (recorded.Width != OpenedPicture.Width || recorded.Height != OpenedPicture.Height)
        throw EReadError(AnnotationReadError(
            fileName, QStringLiteral("它属于 %1 × %2 像素的图片 %3，当前图片是 %4 × %5 像素")
                          .arg(recorded.Width)
                          .arg(recorded.Height)
                          .arg(recordedName)
                          .arg(OpenedPicture.Width)
                          .arg(OpenedPicture.Height)));
    // Asked before the history is rebuilt: a refusal costs nothing.
    if (recorded.Sha256 != OpenedPicture.Sha256 &&
        !Platform::AskChoice(TForeignAnnotations{recordedName, OpenedPicture.FileName}))
        return;
    // The history is rebuilt on a document of its own, off the window's
    // thread: a damaged file leaves the current work as it is, and nothing
    // shows the history half-built. The document is made and let go here,
    // where its hint window lives.
    auto restored = std::make_shared<std::unique_ptr<TVectorGraph>>(
        std::make_unique<TVectorGraph>(PaintBox, Document->BasePicture));
    Work->Start(
        QStringLiteral("正在恢复标注"),
        [restored, state = annotations.State, fileName] {
            try {
                RestoreAnnotations(state, **restored);
            } catch (const EReadError& error) {
                throw EReadError(AnnotationReadError(fileName, error.Message()));
            }
        },
        [this, restored, fileName] {
            (*restored)->SetZoom(Document->Zoom);
            InstallDocument(std::move(*restored));
            AnnotationFileName = fileName;
            RefreshEntryList();
            RefreshMeasurements();
            MarkSaved();
            PaintBoxPaint();
        });
}
