/*
 * Undo step for a closed shape's tint: Apply sets the After tint on the target, Revert sets Before
 * back.
 */
#include "objects/TintChange.h"

TTintChange::TTintChange(TVectorGraph* document, TFengBi* target, TRegionTint before, TRegionTint after)
    : TEditStep(document), Target(target), Before(before), After(after) {}

QString TTintChange::GetCaption() const { return QStringLiteral("修改着色"); }

void TTintChange::Apply() { Target->SetTint(After); }

void TTintChange::Revert() { Target->SetTint(Before); }
