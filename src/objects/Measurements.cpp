#include "objects/Measurements.h"

#include "core/Document.h"
#include "objects/Angle.h"
#include "objects/Lines.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"

namespace {

std::optional<TMeasurement> MeasurementOf(const TVectorGraph& document, TGraphics& entry) {
    TMeasurement measurement{&entry, entry.GetCaption(), {}, {}, {}, {}, {}};
    if (auto* line = dynamic_cast<TLine*>(&entry)) {
        measurement.Length = document.LengthInCm(line->Length);
        measurement.Points = {{line->StartX, line->StartY}, {line->EndX, line->EndY}};
    } else if (auto* box = dynamic_cast<TRectangle*>(&entry)) {
        measurement.Perimeter = document.LengthInCm(box->Perimeter());
        measurement.Area = document.AreaInSquareCm(box->Area());
        measurement.Points = {{box->StartX, box->StartY}, {box->EndX, box->EndY}};
    } else if (auto* polygon = dynamic_cast<TPolygon*>(&entry)) {
        measurement.Perimeter = document.LengthInCm(polygon->Perimeter());
        measurement.Area = document.AreaInSquareCm(polygon->Area());
        for (const TPointX& vertex : polygon->Points)
            measurement.Points.emplace_back(vertex.X, vertex.Y);
        // The closing copy of the first vertex is no vertex of its own.
        if (measurement.Points.size() > 1 && measurement.Points.back() == measurement.Points.front())
            measurement.Points.pop_back();
    } else if (auto* angle = dynamic_cast<TAngle*>(&entry)) {
        measurement.Angle = angle->Angle;
        for (const TPointX& point : angle->Points)
            measurement.Points.emplace_back(point.X, point.Y);
    } else {
        return std::nullopt;
    }
    return measurement;
}

} // namespace

std::vector<TMeasurement> MeasurementsOf(const TVectorGraph& document) {
    std::vector<TMeasurement> measurements;
    for (const auto& entry : document.History) {
        if (entry->Hidden)
            continue;
        if (std::optional<TMeasurement> measurement = MeasurementOf(document, *entry))
            measurements.push_back(std::move(*measurement));
    }
    return measurements;
}
