#pragma once

#include "core/EditStep.h"

// A finished object moved or reshaped with the selection tool: where it lay
// before and where it lies after, in picture coordinates.
class TReshape : public TEditStep {
public:
    TReshape(TVectorGraph* document, TGraphics* target, TPlacement before, TPlacement after);

    QString GetCaption() const override;
    void Apply() override;
    void Revert() override;

    // Not owned; none for an object an older annotation file no longer had.
    TGraphics* Target;
    TPlacement Before;
    TPlacement After;
};
