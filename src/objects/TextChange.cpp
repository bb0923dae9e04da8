#include "objects/TextChange.h"

#include "core/Document.h"
#include "core/TextEntry.h"
#include "objects/TextBox.h"
#include "objects/TextLayout.h"

TTextChange::TTextChange(TVectorGraph* document, TText* target, QString before, QString after)
    : TEditStep(document, target), Before(std::move(before)), After(std::move(after)) {}

QString TTextChange::GetCaption() const { return QStringLiteral("修改文字"); }

void TTextChange::Apply() {
    if (auto* box = dynamic_cast<TText*>(Target))
        box->Text = After;
}

void TTextChange::Revert() {
    if (auto* box = dynamic_cast<TText*>(Target))
        box->Text = Before;
}

bool EditText(TVectorGraph& document, TText& box) {
    const QString typed = TrimText(Platform::MakeTextEntry()->Execute(box.Text));
    if (typed.isEmpty() || typed == box.Text)
        return false;
    document.AddEntry(std::make_unique<TTextChange>(&document, &box, box.Text, typed));
    return true;
}
