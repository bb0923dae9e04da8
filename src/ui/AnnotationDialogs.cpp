/*
 * Message boxes and file dialogs for the annotation commands. The three question classes implement
 * IChoiceDialog, and InstallAnnotationQuestions registers a factory for each, so
 * Platform::AskChoice shows them. The two Yes/No boxes go through Ask, which relabels the standard
 * buttons in Chinese and returns the button clicked. Each Execute turns a box into an optional
 * answer: the value chosen, or nullopt when the user backs out. The two prompts return a file
 * name, or an empty string when cancelled.
 */
#include "ui/AnnotationDialogs.h"

#include "core/ChoiceDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Both prompts offer this filter, and the open dialog also offers all files.
const QString kFilter = QStringLiteral("标注文件 (*.tva)");

// A question box with Chinese captions on its buttons.
QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton preferred) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Torvane"), text, buttons,
                    QApplication::activeWindow());
    // "&Y" and "&N" give the buttons Alt+Y and Alt+N shortcuts. The captions are UTF-8 byte
    // literals, hence fromUtf8.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"}, {QMessageBox::Cancel, "取消"}};
    // box.button is null for a button not in `buttons`, so only the buttons shown are relabelled.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(QString::fromUtf8(caption));
    box.setDefaultButton(preferred);
    // For standard buttons, exec returns the value of the button clicked, so the cast gives back
    // the StandardButton.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

class TSaveChangesBox : public IChoiceDialog<TSaveChanges> {
public:
    std::optional<TSaveChanges> Execute(const TSaveChanges&) override {
        // Yes is the default, so Enter saves.
        switch (Ask(QStringLiteral("是否保存标注？"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return TSaveChanges::Save;
        case QMessageBox::No:
            return TSaveChanges::Discard;
        // Cancel, and any other result, means the caller goes no further.
        default:
            return std::nullopt;
        }
    }
};

class TForeignAnnotationsBox : public IChoiceDialog<TForeignAnnotations> {
public:
    std::optional<TForeignAnnotations> Execute(const TForeignAnnotations& current) override {
        const QString text = QStringLiteral("这个标注文件是为图片 %1 保存的，与当前图片 %2 的内容不同。\n"
                                            "仍要把这些标注用在当前图片上吗？")
                                 .arg(current.RecordedPicture, current.OpenPicture);
        // The default is No, so Enter declines applying annotations made for another picture. Any
        // answer but Yes gives nullopt.
        if (Ask(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return std::nullopt;
        // The accepted answer is the question itself: only its presence matters to the caller.
        return current;
    }
};

class TOverwriteOriginalBox : public IChoiceDialog<TOverwriteOriginal> {
public:
    std::optional<TOverwriteOriginal> Execute(const TOverwriteOriginal& current) override {
        // The box starts with no standard buttons. The three custom buttons below carry their own
        // roles.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Torvane"),
                        QStringLiteral("保存会用带标注的图片覆盖原图 %1。").arg(current.FileName),
                        QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton* overwrite = box.addButton(QStringLiteral("覆盖"), QMessageBox::AcceptRole);
        QPushButton* saveAs = box.addButton(QStringLiteral("另存为..."), QMessageBox::ActionRole);
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        // The default is Save As, so pressing Enter never overwrites the original.
        box.setDefaultButton(saveAs);
        box.exec();
        // Cancel, or any other way out, returns nullopt, so the caller writes nothing.
        if (box.clickedButton() != overwrite && box.clickedButton() != saveAs)
            return std::nullopt;
        // A copy of the question: FileName comes back unchanged, and SaveAs tells which of the two
        // buttons was chosen.
        TOverwriteOriginal answer = current;
        answer.SaveAs = box.clickedButton() == saveAs;
        return answer;
    }
};

} // namespace

QString PromptSaveAnnotations(QWidget* owner, const QString& proposed, const TAskReplace& askReplace) {
    return PromptSaveFile(owner, QStringLiteral("保存标注"), kFilter, QStringLiteral("tva"), proposed,
                          askReplace);
}

QString PromptOpenAnnotations(QWidget* owner, const QString& proposed) {
    QFileDialog dialog(owner, QStringLiteral("打开标注"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({kFilter, QStringLiteral("所有文件 (*)")});
    // An existing proposed file is preselected. Otherwise the dialog opens on the folder the name
    // would be in, and an empty name leaves the dialog's own start folder.
    if (QFileInfo::exists(proposed))
        dialog.selectFile(proposed);
    else if (!proposed.isEmpty())
        dialog.setDirectory(QFileInfo(proposed).absolutePath());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string if nothing was selected, the same as a cancel.
    return dialog.selectedFiles().value(0);
}

QString ProposedAnnotationName(const QString& pictureFile) {
    // For example, "/pics/gem.jpg" gives "/pics/gem.jpg.tva". An empty picture name gives a bare
    // file name, with no folder.
    return pictureFile.isEmpty() ? QStringLiteral("未命名.tva") : pictureFile + QStringLiteral(".tva");
}

void InstallAnnotationQuestions() {
    Platform::SetChoiceDialogFactory<TSaveChanges>([] { return std::make_unique<TSaveChangesBox>(); });
    Platform::SetChoiceDialogFactory<TForeignAnnotations>(
        [] { return std::make_unique<TForeignAnnotationsBox>(); });
    Platform::SetChoiceDialogFactory<TOverwriteOriginal>(
        [] { return std::make_unique<TOverwriteOriginalBox>(); });
}
