/*
 * Keeps one selection-tool move or reshape as an undoable step: Apply gives the target its After
 * placement, and Revert gives back Before.
 */
#include "core/Reshape.h"

TReshape::TReshape(TVectorGraph* document, TGraphics* target, TPlacement before, TPlacement after)
    : TEditStep(document), Target(target), Before(std::move(before)), After(std::move(after)) {}

QString TReshape::GetCaption() const { return QStringLiteral("调整图形"); }

void TReshape::Apply() {
    if (Target)
        Target->SetPlacement(After);
}

void TReshape::Revert() {
    if (Target)
        Target->SetPlacement(Before);
}
