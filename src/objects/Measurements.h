#pragma once

#include "core/LabelStyle.h"
#include "core/Units.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

class TFengBi;
class TGraphics;
class TVectorGraph;
struct TColorStatistics;

// What one value of a measurement is, which decides its unit. Colour values
// (components, spreads, ΔE) are plain numbers with two decimals.
enum class TValueKind { Length, Area, Angle, Ratio, Color };

// One named value: lengths in the document's display unit, areas in its
// square, angles in degrees, ratios plain.
struct TMeasureValue {
    // The row name the property grid shows ("长度", "最大卡尺" ...).
    QString Name;
    TValueKind Kind = TValueKind::Length;
    double Value = 0;
    // The property grid shows it; the table and its file show every value.
    bool InGrid = true;
};

// What one measuring entry of the history reports in the document's current
// ratio and unit.
struct TMeasurement {
    TGraphics* Entry = nullptr;
    QString Kind;
    std::vector<TMeasureValue> Values;
    // A text box's text; it has no values.
    QString Text;
    // The points that define the entry, in picture pixels.
    std::vector<QPointF> Points;

    // The value of that name; null if the entry has none.
    const TMeasureValue* ValueNamed(const QString& name) const;
};

// The value of that name among the values; null if there is none.
const TMeasureValue* ValueNamed(const std::vector<TMeasureValue>& values, const QString& name);

// Every value name in the order of the table's and the file's columns.
const std::vector<QString>& MeasureValueNames();

// The value as shown: with the document's decimals and the unit's name for
// lengths and areas ("26.00毫米"), whole degrees for angles ("45度"), and
// the decimals alone for ratios.
QString ValueText(const TMeasureValue& value, const TDisplayUnit& units);
// The value as a plain number with the decimals shown ("26.00", "45").
QString ValueNumber(const TMeasureValue& value, const TDisplayUnit& units);
// The property text of a measuring entry in its document's unit: one line
// name=value per value, each ended by CR LF. Empty without a document.
QString MeasurementInfo(const TGraphics& entry);

// Whether a closed shape's measurement reads its colour, which costs a pass
// over its pixels the first time: its sizes drawn on the picture do not.
enum class TMeasureScope { All, Sizes };

// The entry's measurement: lines, arrows and measuring lines, curves, closed
// shapes (with their colour), angle markers, text boxes and colour
// comparisons; none for any other entry.
std::optional<TMeasurement> MeasurementOf(const TVectorGraph& document, const TGraphics& entry,
                                          TMeasureScope scope = TMeasureScope::All);
// The colour values of a region's statistics: mean L*a*b* with their spread,
// chroma and hue in the grid; the medians and the RGB values besides.
std::vector<TMeasureValue> ColorValues(const TColorStatistics& statistics);
// "色差 ΔE2000" of two closed shapes; none when either covers no pixel.
std::optional<TMeasureValue> ColorDifferenceValue(const TFengBi& first, const TFengBi& second);
// The measuring entries of the history in order; deleted objects are left out.
std::vector<TMeasurement> MeasurementsOf(const TVectorGraph& document);

// What a closed shape writes on the picture: its two sizes, "宽 × 高" of a
// rectangle, the axes of an ellipse, the calipers of a polygon, in the unit's
// sign ("12.3 × 8.1mm"), then its area when asked ("12.3 × 8.1mm, 99.6mm²").
// Empty when nothing is asked or the entry has no sizes.
QString ShapeValuesText(const TMeasurement& measurement, const TDisplayUnit& units, TShapeValues shown);
