/*
 * A history step whose Apply and Revert do nothing; its info comes from MeasurementInfo.
 * ColorDifference compares the shapes' cached mean Lab colours.
 */
#include "objects/ColorComparison.h"

#include "imaging/ColorStatistics.h"
#include "objects/ClosedShape.h"
#include "objects/Measurements.h"

TColorComparison::TColorComparison(TVectorGraph* document, TFengBi* first, TFengBi* second)
    : TEditStep(document), First(first), Second(second) {}

QString TColorComparison::GetCaption() const { return QStringLiteral("比较颜色"); }

QString TColorComparison::GetInfo() const { return MeasurementInfo(*this); }

std::optional<double> ColorDifference(const TFengBi& first, const TFengBi& second) {
    const auto a = first.Colors();
    const auto b = second.Colors();
    // With no document or no pixels there is no mean to compare.
    if (!a || !b || a->Pixels == 0 || b->Pixels == 0)
        return std::nullopt;
    return DeltaE2000(a->MeanLab(), b->MeanLab());
}
