/*
 * Turns each drawn entry of a document into a TMeasurement holding its caption, named values in
 * the document's display unit and its defining points in picture pixels. MeasurementOf picks a
 * branch by the entry's dynamic type and calls the small builders in the anonymous namespace for
 * boxes, polygons, fitted ellipses and angle markers. It appends colour statistics to closed
 * shapes only when the scope is All. MeasurementsOf runs it over the visible history, while
 * ValueNumber, ValueText, MeasurementInfo and ShapeValuesText turn values into text according to
 * their kind. Value names are the shared key: MeasureValueNames orders the columns, and ValueNamed
 * finds values by the same strings.
 */
#include "objects/Measurements.h"

#include "core/Document.h"
#include "core/Geometry.h"
#include "core/NumberFormat.h"
#include "imaging/ColorStatistics.h"
#include "objects/Angle.h"
#include "objects/ClosedShape.h"
#include "objects/ColorComparison.h"
#include "objects/Curve.h"
#include "objects/FittedEllipse.h"
#include "objects/Lines.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"
#include "objects/TextBox.h"

#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// Copies only the X and Y of each vertex, keeping the order; an empty list gives an empty vector.
std::vector<QPointF> PointsOf(const std::vector<TPointX>& points) {
    std::vector<QPointF> list;
    for (const TPointX& point : points)
        list.emplace_back(point.X, point.Y);
    return list;
}

// The values of a shape drawn from corner to corner: the described
// perimeter and area, then its sides or axes.
std::vector<TMeasureValue> BoxValues(const TVectorGraph& document, const TRectangle& box) {
    std::vector<TMeasureValue> values{{QStringLiteral("周长"), TValueKind::Length, document.LengthInUnit(box.Perimeter())},
                                      {QStringLiteral("面积"), TValueKind::Area, document.AreaInUnit(box.Area())}};
    // Lengths are converted to the unit before they are compared below, and fabs makes a box drawn
    // from right to left or bottom to top give positive sizes.
    const double width = document.LengthInUnit(std::fabs(box.EndX - box.StartX));
    const double height = document.LengthInUnit(std::fabs(box.EndY - box.StartY));
    // An ellipse reports axes rather than sides, ordered by size rather than direction: a box 30
    // wide and 50 high gives 长轴 50 and 短轴 30, while a rectangle of the same size keeps 宽 30 and 高
    // 50.
    if (dynamic_cast<const TEllipse*>(&box)) {
        values.push_back({QStringLiteral("长轴"), TValueKind::Length, std::max(width, height)});
        values.push_back({QStringLiteral("短轴"), TValueKind::Length, std::min(width, height)});
    } else {
        values.push_back({QStringLiteral("宽"), TValueKind::Length, width});
        values.push_back({QStringLiteral("高"), TValueKind::Length, height});
    }
    return values;
}

std::vector<TMeasureValue> PolygonValues(const TVectorGraph& document, const TPolygon& polygon) {
    QPolygonF outline;
    for (const TPointX& vertex : polygon.Points)
        outline << QPointF(vertex.X, vertex.Y);
    // The outline is handed over in picture pixels, so the calipers are converted separately below
    // and their ratio needs no conversion.
    const TCaliperWidths calipers = CaliperWidths(outline);
    std::vector<TMeasureValue> values{
        {QStringLiteral("周长"), TValueKind::Length, document.LengthInUnit(polygon.Perimeter())},
        {QStringLiteral("面积"), TValueKind::Area, document.AreaInUnit(polygon.Area())},
        {QStringLiteral("最大卡尺"), TValueKind::Length, document.LengthInUnit(calipers.Largest)},
        {QStringLiteral("最小卡尺"), TValueKind::Length, document.LengthInUnit(calipers.Smallest)}};
    // A flat outline has no width to compare its length with.
    if (calipers.Smallest > 0)
        values.push_back({QStringLiteral("长宽比"), TValueKind::Ratio, calipers.Largest / calipers.Smallest});
    return values;
}

std::vector<TMeasureValue> FittedEllipseValues(const TVectorGraph& document, const TFittedEllipse& ellipse) {
    // The angle goes in unconverted with kind Angle, so ValueNumber treats it as degrees when it
    // prints it.
    return {{QStringLiteral("长轴"), TValueKind::Length, document.LengthInUnit(ellipse.Shape.MajorAxis)},
            {QStringLiteral("短轴"), TValueKind::Length, document.LengthInUnit(ellipse.Shape.MinorAxis)},
            {QStringLiteral("角度"), TValueKind::Angle, ellipse.Shape.Angle},
            {QStringLiteral("周长"), TValueKind::Length, document.LengthInUnit(ellipse.Perimeter())},
            {QStringLiteral("面积"), TValueKind::Area, document.AreaInUnit(ellipse.Area())}};
}

std::vector<TMeasureValue> AngleValues(const TAngle& angle) {
    // The marker keeps the directed angle, 0 to 360 degrees; the arms
    // themselves include at most a straight angle.
    const double directed = qRadiansToDegrees(angle.Angle);
    // The marker's angle is converted from radians first. A directed angle of 270 gives 角度 270 and
    // 夹角 90, while 120 gives 120 for both.
    return {{QStringLiteral("角度"), TValueKind::Angle, directed},
            {QStringLiteral("夹角"), TValueKind::Angle, directed <= 180 ? directed : 360 - directed}};
}

void AppendColorValues(const TFengBi& shape, std::vector<TMeasureValue>& values) {
    // A shape whose Colors() is empty adds nothing, and a region covering no pixel adds nothing
    // because ColorValues returns an empty list.
    if (const auto statistics = shape.Colors())
        for (TMeasureValue& value : ColorValues(*statistics))
            values.push_back(std::move(value));
}

} // namespace

// Returns the first value with that exact name. The pointer refers into the vector, so it is only
// good while that vector lives and is not resized.
const TMeasureValue* ValueNamed(const std::vector<TMeasureValue>& values, const QString& name) {
    for (const TMeasureValue& value : values)
        if (value.Name == name)
            return &value;
    return nullptr;
}

const TMeasureValue* TMeasurement::ValueNamed(const QString& name) const { return ::ValueNamed(Values, name); }

const std::vector<QString>& MeasureValueNames() {
    // Built once and shared. Its order is the column order, so a new value name needs a place here
    // or it gets no column.
    static const std::vector<QString> names{
        QStringLiteral("长度"),     QStringLiteral("周长"),     QStringLiteral("面积"),   QStringLiteral("宽"),
        QStringLiteral("高"),       QStringLiteral("长轴"),     QStringLiteral("短轴"),   QStringLiteral("最大卡尺"),
        QStringLiteral("最小卡尺"), QStringLiteral("长宽比"),   QStringLiteral("角度"),   QStringLiteral("夹角"),
        QStringLiteral("颜色 L*"),  QStringLiteral("颜色 a*"),  QStringLiteral("颜色 b*"),
        QStringLiteral("L* 标准差"), QStringLiteral("a* 标准差"), QStringLiteral("b* 标准差"),
        QStringLiteral("彩度 C*"),  QStringLiteral("色相 h°"),
        QStringLiteral("L* 中位数"), QStringLiteral("a* 中位数"), QStringLiteral("b* 中位数"),
        QStringLiteral("R 平均"),   QStringLiteral("G 平均"),   QStringLiteral("B 平均"),
        QStringLiteral("R 中位数"), QStringLiteral("G 中位数"), QStringLiteral("B 中位数"),
        QStringLiteral("R 标准差"), QStringLiteral("G 标准差"), QStringLiteral("B 标准差"),
        QStringLiteral("色差 ΔE2000")};
    return names;
}

QString ValueNumber(const TMeasureValue& value, const TDisplayUnit& units) {
    // Angles are rounded to whole degrees through the radians form. Colour values always get two
    // decimals, whatever the unit asks for, and lengths, areas and ratios use the unit's decimals.
    if (value.Kind == TValueKind::Angle)
        return QString::number(WholeDegrees(qDegreesToRadians(value.Value)));
    if (value.Kind == TValueKind::Color)
        return FormatDecimals(value.Value, 2);
    return FormatDecimals(value.Value, units.Decimals);
}

QString ValueText(const TMeasureValue& value, const TDisplayUnit& units) {
    switch (value.Kind) {
    case TValueKind::Length:
        return ValueNumber(value, units) + UnitName(units.Unit);
    case TValueKind::Area:
        return ValueNumber(value, units) + SquareUnitName(units.Unit);
    case TValueKind::Angle:
        return ValueNumber(value, units) + QStringLiteral("度");
    // Ratios and colour values have no unit, so they fall through to the bare number.
    default:
        return ValueNumber(value, units);
    }
}

QString MeasurementInfo(const TGraphics& entry) {
    if (!entry.Document)
        return QString();
    QString text;
    // Only values marked InGrid are listed, so colour medians and RGB values stay out of the
    // property text. An entry MeasurementOf does not measure gives an empty string.
    if (const std::optional<TMeasurement> measurement = MeasurementOf(*entry.Document, entry))
        for (const TMeasureValue& value : measurement->Values)
            if (value.InGrid)
                text += value.Name + QLatin1Char('=') + ValueText(value, entry.Document->Units) + QStringLiteral("\r\n");
    return text;
}

std::vector<TMeasureValue> ColorValues(const TColorStatistics& statistics) {
    // A region with no pixels yields no colour values at all rather than zeros.
    if (statistics.Pixels == 0)
        return {};
    const auto& c = statistics.Channels;
    auto value = [](const char* name, double number, bool inGrid = false) {
        return TMeasureValue{QString::fromUtf8(name), TValueKind::Color, number, inGrid};
    };
    // The first eight values (the means, spreads, chroma and hue) go to the grid, and the other
    // twelve are for the table and its file only.
    return {value("颜色 L*", c[ccL].Mean, true),        value("颜色 a*", c[ccA].Mean, true),
            value("颜色 b*", c[ccB].Mean, true),        value("L* 标准差", c[ccL].Deviation, true),
            value("a* 标准差", c[ccA].Deviation, true), value("b* 标准差", c[ccB].Deviation, true),
            value("彩度 C*", statistics.Chroma(), true), value("色相 h°", statistics.Hue(), true),
            value("L* 中位数", c[ccL].Median),         value("a* 中位数", c[ccA].Median),
            value("b* 中位数", c[ccB].Median),         value("R 平均", c[ccRed].Mean),
            value("G 平均", c[ccGreen].Mean),          value("B 平均", c[ccBlue].Mean),
            value("R 中位数", c[ccRed].Median),        value("G 中位数", c[ccGreen].Median),
            value("B 中位数", c[ccBlue].Median),       value("R 标准差", c[ccRed].Deviation),
            value("G 标准差", c[ccGreen].Deviation),   value("B 标准差", c[ccBlue].Deviation)};
}

std::optional<TMeasureValue> ColorDifferenceValue(const TFengBi& first, const TFengBi& second) {
    const std::optional<double> difference = ColorDifference(first, second);
    if (!difference)
        return std::nullopt;
    // InGrid is left at its default, so the difference also shows in the property grid.
    return TMeasureValue{QStringLiteral("色差 ΔE2000"), TValueKind::Color, *difference};
}

std::optional<TMeasurement> MeasurementOf(const TVectorGraph& document, const TGraphics& entry,
                                          TMeasureScope scope) {
    // Measuring changes nothing; the table only hands the entry back to be selected.
    TMeasurement measurement{const_cast<TGraphics*>(&entry), entry.GetCaption(), {}, {}, {}};
    // Branch order matters because the first matching cast wins. The text branch comes before the
    // rectangle branch, and an entry that matches no branch gives none.
    if (auto* line = dynamic_cast<const TLine*>(&entry)) {
        measurement.Values = {{QStringLiteral("长度"), TValueKind::Length, document.LengthInUnit(line->Length)}};
        measurement.Points = {{line->StartX, line->StartY}, {line->EndX, line->EndY}};
    } else if (auto* text = dynamic_cast<const TText*>(&entry)) {
        // A text box is drawn as a rectangle but measures nothing.
        measurement.Text = text->Text;
        measurement.Points = {{text->StartX, text->StartY}, {text->EndX, text->EndY}};
    } else if (auto* box = dynamic_cast<const TRectangle*>(&entry)) {
        measurement.Values = BoxValues(document, *box);
        measurement.Points = {{box->StartX, box->StartY}, {box->EndX, box->EndY}};
        // With the Sizes scope the colour pass over the pixels is skipped, and only the geometric
        // values are returned.
        if (scope == TMeasureScope::All)
            AppendColorValues(*box, measurement.Values);
    } else if (auto* polygon = dynamic_cast<const TPolygon*>(&entry)) {
        measurement.Values = PolygonValues(document, *polygon);
        measurement.Points = PointsOf(polygon->Points);
        if (scope == TMeasureScope::All)
            AppendColorValues(*polygon, measurement.Values);
        // The closing copy of the first vertex is no vertex of its own.
        if (measurement.Points.size() > 1 && measurement.Points.back() == measurement.Points.front())
            measurement.Points.pop_back();
    } else if (auto* ellipse = dynamic_cast<const TFittedEllipse*>(&entry)) {
        measurement.Values = FittedEllipseValues(document, *ellipse);
        // The fitted ellipse reports the points of its placement rather than the vertices it was
        // fitted to.
        const TPlacement placement = ellipse->GetPlacement();
        measurement.Points = placement.Points;
        if (scope == TMeasureScope::All)
            AppendColorValues(*ellipse, measurement.Values);
    } else if (auto* curve = dynamic_cast<const TCurve*>(&entry)) {
        measurement.Values = {{QStringLiteral("长度"), TValueKind::Length, document.LengthInUnit(curve->Length())}};
        measurement.Points = PointsOf(curve->Points);
    } else if (auto* angle = dynamic_cast<const TAngle*>(&entry)) {
        measurement.Values = AngleValues(*angle);
        measurement.Points = PointsOf(angle->Points);
    } else if (auto* comparison = dynamic_cast<const TColorComparison*>(&entry)) {
        // A pair of which one was deleted compares nothing.
        if (comparison->First->Hidden || comparison->Second->Hidden)
            return std::nullopt;
        const std::optional<TMeasureValue> difference = ColorDifferenceValue(*comparison->First, *comparison->Second);
        if (!difference)
            return std::nullopt;
        // A colour comparison has values but no points and no text.
        measurement.Values = {*difference};
    } else {
        return std::nullopt;
    }
    return measurement;
}

std::vector<TMeasurement> MeasurementsOf(const TVectorGraph& document) {
    std::vector<TMeasurement> measurements;
    for (const auto& entry : document.History) {
        // Hidden entries are skipped, so the table shows only what is still drawn, in the order it
        // was drawn.
        if (entry->Hidden)
            continue;
        if (std::optional<TMeasurement> measurement = MeasurementOf(document, *entry))
            measurements.push_back(std::move(*measurement));
    }
    return measurements;
}

QString ShapeValuesText(const TMeasurement& measurement, const TDisplayUnit& units, TShapeValues shown) {
    // The pairs are tried in this order, and the first pair whose two values both exist is used;
    // at most one pair applies to an entry.
    static const std::pair<QString, QString> kSizes[] = {
        {QStringLiteral("宽"), QStringLiteral("高")},
        {QStringLiteral("长轴"), QStringLiteral("短轴")},
        {QStringLiteral("最大卡尺"), QStringLiteral("最小卡尺")}};
    // No size pair on an entry (a line, curve, angle or comparison) also gives an empty string.
    if (shown == TShapeValues::None)
        return QString();
    for (const auto& [first, second] : kSizes) {
        const TMeasureValue* a = measurement.ValueNamed(first);
        const TMeasureValue* b = measurement.ValueNamed(second);
        if (!a || !b)
            continue;
        const QString symbol = UnitSymbol(units.Unit);
        // The unit symbol follows the second number only. A rectangle 12.3 by 8.1 with area 99.6
        // gives "12.3 × 8.1mm, 99.6mm²" when the area is asked for.
        QString text = ValueNumber(*a, units) + QStringLiteral(" × ") + ValueNumber(*b, units) + symbol;
        const TMeasureValue* area = measurement.ValueNamed(QStringLiteral("面积"));
        if (shown == TShapeValues::SizesAndArea && area)
            text += QStringLiteral(", ") + ValueNumber(*area, units) + symbol + QStringLiteral("²");
        return text;
    }
    return QString();
}
