#pragma once

#include "core/EditStep.h"

#include <optional>

class TFengBi;

// Two closed shapes whose colours were compared ("比较颜色"): a history entry
// that changes nothing and draws nothing, so that the measurement table and
// its file keep the pair's difference in the order it was taken.
class TColorComparison : public TEditStep {
public:
    TColorComparison(TVectorGraph* document, TFengBi* first, TFengBi* second);

    QString GetCaption() const override;
    // The difference, as the measurement table shows it.
    QString GetInfo() const override;
    void Apply() override {}
    void Revert() override {}

    // Not owned: earlier entries of the history, which outlive this one.
    TFengBi* First;
    TFengBi* Second;
};

// The CIEDE2000 difference between the two shapes' mean colours; none when
// either covers no pixel of the picture.
std::optional<double> ColorDifference(const TFengBi& first, const TFengBi& second);
