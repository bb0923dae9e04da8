#pragma once

#include "core/EditStep.h"
#include "objects/ClosedShape.h"

// A closed shape's own tint switched or given new offsets from its menu.
class TTintChange : public TEditStep {
public:
    TTintChange(TVectorGraph* document, TFengBi* target, TRegionTint before, TRegionTint after);

    QString GetCaption() const override;
    void Apply() override;
    void Revert() override;

    // Not owned.
    TFengBi* Target;
    TRegionTint Before;
    TRegionTint After;
};
