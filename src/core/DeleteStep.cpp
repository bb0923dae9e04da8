/*
 * Applying hides each target and reverting shows it again, and both clear its selection.
 */
#include "core/DeleteStep.h"

TDeleteStep::TDeleteStep(TVectorGraph* document, std::vector<TGraphics*> targets)
    : TEditStep(document), Targets(std::move(targets)) {}

QString TDeleteStep::GetCaption() const { return QStringLiteral("删除"); }

void TDeleteStep::Apply() {
    for (TGraphics* target : Targets) {
        // Hidden entries are skipped when annotations are drawn and when entries are picked by
        // point.
        target->Hidden = true;
        target->Selected = false;
    }
}

void TDeleteStep::Revert() {
    for (TGraphics* target : Targets) {
        target->Hidden = false;
        target->Selected = false;
    }
}
