/*
 * Records a corrected text box text as an undoable step holding the old and new text; Apply and
 * Revert set one or the other and do nothing without a target. EditText trims the entry's answer
 * and adds a step only for a non-empty, different text.
 */
#include "objects/TextChange.h"

#include "core/Document.h"
#include "core/TextEntry.h"
#include "objects/TextBox.h"
#include "objects/TextLayout.h"

TTextChange::TTextChange(TVectorGraph* document, TText* target, QString before, QString after)
    : TEditStep(document), Target(target), Before(std::move(before)), After(std::move(after)) {}

QString TTextChange::GetCaption() const { return QStringLiteral("修改文字"); }

void TTextChange::Apply() {
    if (Target)
        Target->Text = After;
}

void TTextChange::Revert() {
    if (Target)
        Target->Text = Before;
}

bool EditText(TVectorGraph& document, TText& box) {
    const std::optional<QString> answer = Platform::MakeTextEntry()->Execute(box.Text, box.ScreenRect());
    const QString typed = TrimText(answer.value_or(QString()));
    if (typed.isEmpty() || typed == box.Text)
        return false;
    document.AddEntry(std::make_unique<TTextChange>(&document, &box, box.Text, typed));
    return true;
}
