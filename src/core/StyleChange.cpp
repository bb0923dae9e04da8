/*
 * Records a pen and font change as an undoable step. Apply gives the target the after look and
 * Revert the before look, each setting both pen and font together.
 */
#include "core/StyleChange.h"

namespace {

void Give(TGraphics& object, const TLook& look) {
    object.Pen = look.Pen;
    object.Font = look.Font;
}

} // namespace

TLook LookOf(const TGraphics& object) { return {object.Pen, object.Font}; }

TStyleChange::TStyleChange(TVectorGraph* document, TGraphics* target, TLook before, TLook after)
    : TEditStep(document), Target(target), Before(std::move(before)), After(std::move(after)) {}

QString TStyleChange::GetCaption() const { return QStringLiteral("修改样式"); }

void TStyleChange::Apply() { Give(*Target, After); }

void TStyleChange::Revert() { Give(*Target, Before); }
