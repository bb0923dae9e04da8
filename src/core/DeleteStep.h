#pragma once

#include "core/EditStep.h"

#include <vector>

// 删除: the selected objects hidden as one step. Undo shows them again in
// their places; they come back unselected.
class TDeleteStep : public TEditStep {
public:
    TDeleteStep(TVectorGraph* document, std::vector<TGraphics*> targets);

    QString GetCaption() const override;
    void Apply() override;
    void Revert() override;

    // Not owned: earlier objects of the history.
    std::vector<TGraphics*> Targets;
};
