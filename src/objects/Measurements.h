#pragma once

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

class TGraphics;
class TVectorGraph;

// What one measuring entry of the history reports, in the document's current
// ratio: lengths and perimeters in centimetres, areas in square centimetres.
// A value the kind of entry does not have is absent.
struct TMeasurement {
    TGraphics* Entry = nullptr;
    QString Kind;
    std::optional<double> Length;
    std::optional<double> Perimeter;
    std::optional<double> Area;
    // In radians, as the angle marker keeps it.
    std::optional<double> Angle;
    // The points that define the entry, in picture pixels.
    std::vector<QPointF> Points;
};

// The measuring entries of the history in order: lines, arrows, measuring
// lines, closed shapes and angle markers. Picture operations, deleted objects
// and entries without a measurement are left out.
std::vector<TMeasurement> MeasurementsOf(const TVectorGraph& document);
