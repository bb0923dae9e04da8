/*
 * Converts history entries to and from the JSON records of the annotation file, and checks every
 * field that is read back. EntryKinds builds one table, once, that pairs each kind name with an
 * exact dynamic type, a writer and a reader. EntryRecord picks the writer by the entry's exact
 * class, and EntryFromRecord picks the reader by the record's "kind" text. Plain shapes are built
 * empty, filled by their reader and marked finished, while edit steps are built from their record.
 * Steps name their targets by history index, so every target must already be in document.History
 * when a step is read, and writing a step needs the TEntryPlaces map. All field checks go through
 * TRecordFields, and every read failure throws EReadError through Fail.
 */
#include "objects/EntryRecords.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/DeleteStep.h"
#include "core/Reshape.h"
#include "core/StyleChange.h"
#include "core/TextEntry.h"
#include "imaging/Filters.h"
#include "imaging/PictureFile.h"
#include "imaging/Transforms.h"
#include "objects/Angle.h"
#include "objects/AutoOutline.h"
#include "objects/ColorComparison.h"
#include "objects/Curve.h"
#include "objects/FittedEllipse.h"
#include "objects/Lines.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"
#include "objects/TextBox.h"
#include "objects/TextChange.h"
#include "objects/TintChange.h"

#include <QJsonArray>
#include <climits>
#include <cmath>
#include <functional>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace {

// Picture coordinates lie on a picture; no picture has a longer side.
constexpr double kCoordinateLimit = MaxPictureSide;
// A free-hand curve gets a point per pointer move: an hour of drawing stays below this.
constexpr qsizetype kMaxPoints = 1'000'000;

// Marked noreturn because it always throws, so callers such as EntryFromRecord need no return
// after calling it.
[[noreturn]] void Fail(const QString& reason) { throw EReadError(reason); }

// The type word in a wrong-type reason. Field only asks for Double, Bool, String, Object or Array,
// so the default branch serves Array.
QString TypeName(QJsonValue::Type type) {
    switch (type) {
    case QJsonValue::Double:
        return QStringLiteral("数字");
    case QJsonValue::Bool:
        return QStringLiteral("真假值");
    case QJsonValue::String:
        return QStringLiteral("文本");
    case QJsonValue::Object:
        return QStringLiteral("对象");
    default:
        return QStringLiteral("列表");
    }
}

// Styles

QJsonObject FontRecord(const TFont& font) {
    return {{"name", font.Name},       {"height", font.Height}, {"color", font.Color},
            {"charset", font.Charset}, {"pitch", font.Pitch},   {"style", font.Style}};
}

// Height may be negative as well as positive, up to MaxFontHeight either way. Color takes any int.
// Style is bounded by the value of all four style bits together, so 0 through that value passes.
TFont FontFrom(const TRecordFields& fields) {
    TFont font;
    font.Name = fields.Text(QStringLiteral("name"), MaxFontNameLength);
    font.Height = fields.Integer(QStringLiteral("height"), -MaxFontHeight, MaxFontHeight);
    font.Color = fields.Integer(QStringLiteral("color"), INT_MIN, INT_MAX);
    font.Charset = fields.Integer(QStringLiteral("charset"), 0, 255);
    // The cast to the enum comes after Integer has kept the value between fpDefault and fpFixed.
    // The same holds for the pen's style and mode casts below.
    font.Pitch = TFontPitch(fields.Integer(QStringLiteral("pitch"), fpDefault, fpFixed));
    font.Style = fields.Integer(QStringLiteral("style"), 0, fsBold | fsItalic | fsUnderline | fsStrikeOut);
    return font;
}

QJsonObject PenRecord(const TPen& pen) {
    return {{"color", pen.Color}, {"width", pen.Width}, {"style", pen.Style}, {"mode", pen.Mode}};
}

// Reads back the four fields PenRecord writes. Width runs 0..MaxPenWidth, style
// psSolid..psInsideFrame and mode pmBlack..pmNotXor.
TPen PenFrom(const TRecordFields& fields) {
    TPen pen;
    pen.Color = fields.Integer(QStringLiteral("color"), INT_MIN, INT_MAX);
    pen.Width = fields.Integer(QStringLiteral("width"), 0, MaxPenWidth);
    pen.Style = TPenStyle(fields.Integer(QStringLiteral("style"), psSolid, psInsideFrame));
    pen.Mode = TPenMode(fields.Integer(QStringLiteral("mode"), pmBlack, pmNotXor));
    return pen;
}

// Font, brush and pen go in as three nested objects under the same names that ReadStyles looks up.
void WriteStyles(const TGraphics& entry, QJsonObject& record) {
    record.insert("font", FontRecord(entry.Font));
    record.insert("brush", QJsonObject{{"color", entry.Brush.Color()}, {"style", entry.Brush.Style()}});
    record.insert("pen", PenRecord(entry.Pen));
}

void ReadStyles(const TRecordFields& fields, TGraphics& entry) {
    entry.Font = FontFrom(fields.Object(QStringLiteral("font")));
    const TRecordFields brush = fields.Object(QStringLiteral("brush"));
    // The colour first: giving a colour to a clear brush makes it solid.
    entry.Brush.SetColor(brush.Integer(QStringLiteral("color"), INT_MIN, INT_MAX));
    // Set after the colour, so a stored clear style is what the brush ends with. In the reverse
    // order, a saved clear brush would come back solid.
    entry.Brush.SetStyle(TBrushStyle(brush.Integer(QStringLiteral("style"), bsSolid, bsDiagCross)));
    entry.Pen = PenFrom(fields.Object(QStringLiteral("pen")));
}

// Geometry

QJsonArray PointRecord(double x, double y) { return {x, y}; }

// Each point becomes an [x, y] pair, in the curve or polygon's own order, which PointsFrom reads
// back in the same order.
QJsonArray PointsRecord(const std::vector<TPointX>& points) {
    QJsonArray list;
    for (const TPointX& point : points)
        list.append(PointRecord(point.X, point.Y));
    return list;
}

// Array rejects a list longer than most before any point is parsed. A shorter list than fewest
// fails with the field's name; for a curve, fewest is 2, so [[1, 2]] fails. Each point is checked
// by PointOf and built with owner passed to TPointX.
std::vector<TPointX> PointsFrom(const TRecordFields& fields, const TGraphics& owner, qsizetype fewest,
                                qsizetype most) {
    const QString name = QStringLiteral("points");
    const QJsonArray list = fields.Array(name, most);
    if (list.size() < fewest)
        Fail(QStringLiteral("%1的点太少").arg(FieldName(name)));
    std::vector<TPointX> points;
    points.reserve(list.size());
    for (const QJsonValue& value : list) {
        const QPointF p = TRecordFields::PointOf(value, kCoordinateLimit, name);
        TPointX point(&owner);
        point.X = p.x();
        point.Y = p.y();
        points.push_back(point);
    }
    return points;
}

// The two corners of a line or a box.
template <typename Shape> void WriteCorners(const Shape& shape, QJsonObject& record) {
    record.insert("start", PointRecord(shape.StartX, shape.StartY));
    record.insert("end", PointRecord(shape.EndX, shape.EndY));
}

// Both corners are read before any is assigned, so a bad "end" throws with the shape's corners
// untouched.
template <typename Shape> void ReadCorners(const TRecordFields& fields, Shape& shape) {
    const QPointF start = fields.Point(QStringLiteral("start"), kCoordinateLimit);
    const QPointF end = fields.Point(QStringLiteral("end"), kCoordinateLimit);
    shape.StartX = start.x();
    shape.StartY = start.y();
    shape.EndX = end.x();
    shape.EndY = end.y();
}

// One reader and one writer per kind of entry.

void WriteLine(const TLine& line, QJsonObject& record) {
    WriteStyles(line, record);
    WriteCorners(line, record);
    record.insert("length", line.Length);
}

void ReadLine(const TRecordFields& fields, TLine& line) {
    ReadStyles(fields, line);
    ReadCorners(fields, line);
    // The length is taken as stored, not computed from the corners. It may reach twice the
    // coordinate limit, the same bound used for the other lengths.
    line.Length = fields.Number(QStringLiteral("length"), 0, 2 * kCoordinateLimit);
}

void WriteCurve(const TCurve& curve, QJsonObject& record) {
    WriteStyles(curve, record);
    record.insert("points", PointsRecord(curve.Points));
}

void ReadCurve(const TRecordFields& fields, TCurve& curve) {
    ReadStyles(fields, curve);
    // A finished curve has its start and end presses at least.
    curve.Points = PointsFrom(fields, curve, 2, kMaxPoints);
}

void WriteAngle(const TAngle& angle, QJsonObject& record) {
    WriteStyles(angle, record);
    record.insert("points", PointsRecord(angle.Points));
    record.insert("angle", angle.Angle);
}

void ReadAngle(const TRecordFields& fields, TAngle& angle) {
    ReadStyles(fields, angle);
    // An angle needs exactly three points: fewest and most are both 3. Its measure is kept within
    // 0..2π.
    angle.Points = PointsFrom(fields, angle, 3, 3);
    angle.Angle = fields.Number(QStringLiteral("angle"), 0, 2 * M_PI);
}

QJsonObject TintRecord(const TRegionTint& tint) {
    return {{"on", tint.On}, {"red", tint.Red}, {"green", tint.Green}, {"blue", tint.Blue}};
}

// The braced list is evaluated left to right, so a failure names the first bad field in the order
// on, red, green, blue. Each channel offset lies within -255..255.
TRegionTint TintFrom(const TRecordFields& fields) {
    return {fields.Boolean(QStringLiteral("on")), fields.Integer(QStringLiteral("red"), -255, 255),
            fields.Integer(QStringLiteral("green"), -255, 255), fields.Integer(QStringLiteral("blue"), -255, 255)};
}

// Tint belongs to TFengBi, so rectangles, polygons and fitted ellipses all share this writer and
// ReadTint.
void WriteTint(const TFengBi& shape, QJsonObject& record) { record.insert("tint", TintRecord(shape.Tint())); }

void ReadTint(const TRecordFields& fields, TFengBi& shape) {
    shape.SetTint(TintFrom(fields.Object(QStringLiteral("tint"))));
}

void WriteRectangle(const TRectangle& shape, QJsonObject& record) {
    WriteStyles(shape, record);
    WriteTint(shape, record);
    WriteCorners(shape, record);
}

void ReadRectangle(const TRecordFields& fields, TRectangle& shape) {
    ReadStyles(fields, shape);
    ReadTint(fields, shape);
    ReadCorners(fields, shape);
}

// A text box's record is a rectangle's record plus "text". ReadText reads it back in the same way.
void WriteText(const TText& box, QJsonObject& record) {
    WriteRectangle(box, record);
    record.insert("text", box.Text);
}

void ReadText(const TRecordFields& fields, TText& box) {
    ReadRectangle(fields, box);
    box.Text = fields.Text(QStringLiteral("text"), MaxTextLength);
    // Text of spaces only, such as "  ", is rejected just like empty text.
    if (box.Text.trimmed().isEmpty())
        Fail(QStringLiteral("文本框的%1为空").arg(FieldName(QStringLiteral("text"))));
}

void WritePolygon(const TPolygon& shape, QJsonObject& record) {
    WriteStyles(shape, record);
    WriteTint(shape, record);
    record.insert("points", PointsRecord(shape.Points));
}

void ReadPolygon(const TRecordFields& fields, TPolygon& shape) {
    ReadStyles(fields, shape);
    ReadTint(fields, shape);
    // Three vertices and the closing copy of the first.
    shape.Points = PointsFrom(fields, shape, 4, kMaxPoints);
}

void WriteFittedEllipse(const TFittedEllipse& shape, QJsonObject& record) {
    WriteStyles(shape, record);
    WriteTint(shape, record);
    record.insert("centre", PointRecord(shape.Shape.Centre.x(), shape.Shape.Centre.y()));
    record.insert("majorAxis", shape.Shape.MajorAxis);
    record.insert("minorAxis", shape.Shape.MinorAxis);
    record.insert("angle", shape.Shape.Angle);
}

void ReadFittedEllipse(const TRecordFields& fields, TFittedEllipse& shape) {
    ReadStyles(fields, shape);
    ReadTint(fields, shape);
    TEllipseFit fit;
    fit.Centre = fields.Point(QStringLiteral("centre"), kCoordinateLimit);
    fit.MajorAxis = fields.Number(QStringLiteral("majorAxis"), 0, 2 * kCoordinateLimit);
    // The minor axis is bounded by the major axis just read, so the major axis must be read first.
    // With majorAxis 10, a minorAxis of 12 fails.
    fit.MinorAxis = fields.Number(QStringLiteral("minorAxis"), 0, fit.MajorAxis);
    fit.Angle = fields.Number(QStringLiteral("angle"), 0, 180);
    // The fit is built whole and then handed over in one SetShape call, never field by field.
    shape.SetShape(fit);
}

// An edit step names the objects it changes by their indexes in the history,
// which holds every earlier entry while the file is read; null for an object
// that an older file no longer had.
QJsonValue TargetRecord(const TGraphics* target, const TEntryPlaces& places) {
    // Null when the target is not in places, as the comment above describes.
    const auto found = places.find(target);
    return found == places.end() ? QJsonValue(QJsonValue::Null) : QJsonValue(found->second);
}

// The earlier annotation object at an index of the history, of the class
// Target: no picture operation, no step and nothing deleted.
template <typename Target> Target* TargetAt(const QJsonValue& value, const QString& name, TVectorGraph& document) {
    const auto& history = document.History;
    const double index = value.toDouble(-1);
    if (!value.isDouble() || index != std::trunc(index) || index < 0 || index >= double(history.size()))
        Fail(QStringLiteral("%1超出范围").arg(FieldName(name)));
    auto* target = dynamic_cast<Target*>(history[static_cast<std::size_t>(index)].get());
    // Fails for an entry of another class, a hidden one, a picture operation or another edit step.
    if (!target || target->Hidden || TVectorGraph::IsPictureOperation(target) || dynamic_cast<TEditStep*>(target))
        Fail(QStringLiteral("%1不是能这样修改的图形").arg(FieldName(name)));
    return target;
}

// The object a step changes, of the class Target; none for null.
template <typename Target> Target* TargetFrom(const TRecordFields& fields, TVectorGraph& document) {
    const QString name = QStringLiteral("target");
    if (fields.IsNull(name))
        return nullptr;
    return TargetAt<Target>(fields.Value(name), name, document);
}

QJsonObject PlacementRecord(const TPlacement& placement) {
    QJsonArray points;
    for (const QPointF& point : placement.Points)
        points.append(PointRecord(point.x(), point.y()));
    return {{"points", points}, {"measure", placement.Measure}};
}

// A placement for the target: as many points as the target has.
TPlacement PlacementFrom(const TRecordFields& fields, const QString& name, const TGraphics* target) {
    const TRecordFields record = fields.Object(name);
    const QString pointsName = QStringLiteral("points");
    TPlacement placement;
    for (const QJsonValue& value : record.Array(pointsName, kMaxPoints))
        placement.Points.push_back(TRecordFields::PointOf(value, kCoordinateLimit, pointsName));
    // An angle's measure is its angle, which the angle's own record holds to a full turn.
    const double mostMeasure = dynamic_cast<const TAngle*>(target) ? 2 * M_PI : 2 * kCoordinateLimit;
    placement.Measure = record.Number(QStringLiteral("measure"), 0, mostMeasure);
    // A polygon can take in a second region of its outline, which changes
    // its vertices; every other object keeps its number of points.
    const size_t held = target ? target->GetPlacement().Points.size() : 0;
    const bool polygon = dynamic_cast<const TPolygon*>(target) != nullptr;
    if (target && (polygon ? placement.Points.size() < 4 : placement.Points.size() != held))
        Fail(QStringLiteral("%1的点数与图形不符").arg(FieldName(name)));
    return placement;
}

void WriteReshape(const TReshape& step, const TEntryPlaces& places, QJsonObject& record) {
    record.insert("target", TargetRecord(step.Target, places));
    record.insert("before", PlacementRecord(step.Before));
    record.insert("after", PlacementRecord(step.After));
}

// A null target is allowed. A target whose placement has no points fails before either placement
// is read.
std::unique_ptr<TReshape> ReadReshape(const TRecordFields& fields, TVectorGraph& document) {
    TGraphics* target = TargetFrom<TGraphics>(fields, document);
    if (target && target->GetPlacement().Points.empty())
        Fail(QStringLiteral("%1不能移动").arg(FieldName(QStringLiteral("target"))));
    return std::make_unique<TReshape>(&document, target,
                                      PlacementFrom(fields, QStringLiteral("before"), target),
                                      PlacementFrom(fields, QStringLiteral("after"), target));
}

void WriteTextChange(const TTextChange& step, const TEntryPlaces& places, QJsonObject& record) {
    record.insert("target", TargetRecord(step.Target, places));
    record.insert("before", step.Before);
    record.insert("after", step.After);
}

// The target may be null. The "before" text may be empty, but "after" must hold non-space text, as
// ReadText requires of a box.
std::unique_ptr<TTextChange> ReadTextChange(const TRecordFields& fields, TVectorGraph& document) {
    TText* target = TargetFrom<TText>(fields, document);
    const QString before = fields.Text(QStringLiteral("before"), MaxTextLength);
    const QString after = fields.Text(QStringLiteral("after"), MaxTextLength);
    if (after.trimmed().isEmpty())
        Fail(QStringLiteral("%1为空").arg(FieldName(QStringLiteral("after"))));
    return std::make_unique<TTextChange>(&document, target, before, after);
}

void WriteDelete(const TDeleteStep& step, const TEntryPlaces& places, QJsonObject& record) {
    QJsonArray targets;
    for (const TGraphics* target : step.Targets)
        targets.append(TargetRecord(target, places));
    record.insert("targets", targets);
}

// At most MaxHistoryEntries targets and at least one. Null is not allowed here, because TargetAt
// fails on any non-number.
std::unique_ptr<TDeleteStep> ReadDelete(const TRecordFields& fields, TVectorGraph& document) {
    const QString name = QStringLiteral("targets");
    const QJsonArray list = fields.Array(name, MaxHistoryEntries);
    if (list.isEmpty())
        Fail(QStringLiteral("%1为空").arg(FieldName(name)));
    std::vector<TGraphics*> targets;
    std::unordered_set<const TGraphics*> seen;
    for (const QJsonValue& value : list) {
        TGraphics* target = TargetAt<TGraphics>(value, name, document);
        // Two equal indexes give the same pointer, so [2, 2] fails as a duplicate.
        if (!seen.insert(target).second)
            Fail(QStringLiteral("%1中有重复的图形").arg(FieldName(name)));
        targets.push_back(target);
    }
    return std::make_unique<TDeleteStep>(&document, std::move(targets));
}

// A look keeps a pen and a font, but no brush. LookFrom reads back the same two names.
QJsonObject LookRecord(const TLook& look) { return {{"pen", PenRecord(look.Pen)}, {"font", FontRecord(look.Font)}}; }

TLook LookFrom(const TRecordFields& fields) {
    return {PenFrom(fields.Object(QStringLiteral("pen"))), FontFrom(fields.Object(QStringLiteral("font")))};
}

// A step that gives one earlier object a value of its own (a look, a tint):
// the record keeps the object and the value before and after.
template <typename Step, auto Record>
void WriteValueChange(const Step& step, const TEntryPlaces& places, QJsonObject& record) {
    record.insert("target", TargetRecord(step.Target, places));
    record.insert("before", Record(step.Before));
    record.insert("after", Record(step.After));
}

// Unlike TargetFrom, the target here is required. It must be of class Target: any graphic for a
// style change, and a TFengBi for a tint change.
template <typename Step, typename Target, auto From>
std::unique_ptr<Step> ReadValueChange(const TRecordFields& fields, TVectorGraph& document) {
    const QString name = QStringLiteral("target");
    auto* target = TargetAt<Target>(fields.Value(name), name, document);
    return std::make_unique<Step>(&document, target, From(fields.Object(QStringLiteral("before"))),
                                  From(fields.Object(QStringLiteral("after"))));
}

void WriteComparison(const TColorComparison& step, const TEntryPlaces& places, QJsonObject& record) {
    record.insert("first", TargetRecord(step.First, places));
    record.insert("second", TargetRecord(step.Second, places));
}

// Both objects must be of class TFengBi and follow the rules in TargetAt.
std::unique_ptr<TColorComparison> ReadComparison(const TRecordFields& fields, TVectorGraph& document) {
    return std::make_unique<TColorComparison>(
        &document, TargetAt<TFengBi>(fields.Value(QStringLiteral("first")), QStringLiteral("first"), document),
        TargetAt<TFengBi>(fields.Value(QStringLiteral("second")), QStringLiteral("second"), document));
}

// A picture operation is its kind alone: its result is computed again.
void WriteOperation(const TGraphics&, QJsonObject&) {}
// Leaves the default-built operation as it is. Kind still marks it finished.
void ReadOperation(const TRecordFields&, TGraphics&) {}

// Type is compared with the entry's exact dynamic class, so a subclass missing from the table
// never matches its base's row.
struct TEntryKind {
    QString Name;
    std::type_index Type;
    std::function<void(const TGraphics&, const TEntryPlaces&, QJsonObject&)> Write;
    std::function<std::unique_ptr<TGraphics>(const TRecordFields&, TVectorGraph&)> Read;
};

// A kind whose entries are of exactly the class Entry.
template <typename Entry, typename Base>
TEntryKind Kind(const char* name, void (*write)(const Base&, QJsonObject&),
                void (*read)(const TRecordFields&, Base&)) {
    // The write lambda's static_cast relies on EntryRecord having matched typeid(Entry) first. The
    // read lambda builds the entry with the document and its Surface, fills it in and marks it
    // dsFinished.
    return {QLatin1String(name), typeid(Entry),
            [write](const TGraphics& entry, const TEntryPlaces&, QJsonObject& record) {
                write(static_cast<const Entry&>(entry), record);
            },
            [read](const TRecordFields& fields, TVectorGraph& document) -> std::unique_ptr<TGraphics> {
                auto entry = std::make_unique<Entry>(&document, document.Surface);
                read(fields, *entry);
                entry->State = dsFinished;
                return entry;
            }};
}

// A kind whose entries are built from their record, such as edit steps,
// which are made for the object they change.
template <typename Entry>
TEntryKind BuiltKind(const char* name, void (*write)(const Entry&, const TEntryPlaces&, QJsonObject&),
                     std::unique_ptr<Entry> (*build)(const TRecordFields&, TVectorGraph&)) {
    // Unlike Kind, the entry comes out of build already made. No state is set here.
    return {QLatin1String(name), typeid(Entry),
            [write](const TGraphics& entry, const TEntryPlaces& places, QJsonObject& record) {
                write(static_cast<const Entry&>(entry), places, record);
            },
            [build](const TRecordFields& fields, TVectorGraph& document) -> std::unique_ptr<TGraphics> {
                return build(fields, document);
            }};
}

// Built once, on the first call, as a function-local static. Several kinds share a base class's
// writer and reader; an arrow, for example, uses WriteLine. Order matters for reading:
// EntryFromRecord takes the first row whose name matches, so an outline saved as "polygon" comes
// back as a TPolygon.
const std::vector<TEntryKind>& EntryKinds() {
    static const std::vector<TEntryKind> kinds = {
        Kind<TLine, TLine>("line", WriteLine, ReadLine),
        Kind<TArrow, TLine>("arrow", WriteLine, ReadLine),
        Kind<TTextLine, TLine>("measuringLine", WriteLine, ReadLine),
        Kind<TCurve, TCurve>("curve", WriteCurve, ReadCurve),
        Kind<TAngle, TAngle>("angle", WriteAngle, ReadAngle),
        Kind<TRectangle, TRectangle>("rectangle", WriteRectangle, ReadRectangle),
        Kind<TRoundRect, TRectangle>("roundRect", WriteRectangle, ReadRectangle),
        Kind<TEllipse, TRectangle>("ellipse", WriteRectangle, ReadRectangle),
        Kind<TText, TText>("text", WriteText, ReadText),
        Kind<TPolygon, TPolygon>("polygon", WritePolygon, ReadPolygon),
        // An outline is a polygon once found, and is read back as one.
        Kind<TAutoOutline, TPolygon>("polygon", WritePolygon, ReadPolygon),
        Kind<TFittedEllipse, TFittedEllipse>("fittedEllipse", WriteFittedEllipse, ReadFittedEllipse),
        Kind<TRotate, TGraphics>("rotate90", WriteOperation, ReadOperation),
        Kind<TRotate270, TGraphics>("rotate270", WriteOperation, ReadOperation),
        Kind<TImageFlipH, TGraphics>("flipHorizontal", WriteOperation, ReadOperation),
        Kind<TImageFlipV, TGraphics>("flipVertical", WriteOperation, ReadOperation),
        Kind<TInvertRect, TGraphics>("invert", WriteOperation, ReadOperation),
        Kind<TAcute, TGraphics>("sharpen", WriteOperation, ReadOperation),
        Kind<TNoAcute, TGraphics>("smooth", WriteOperation, ReadOperation),
        BuiltKind<TReshape>("reshape", WriteReshape, ReadReshape),
        BuiltKind<TTextChange>("textChange", WriteTextChange, ReadTextChange),
        BuiltKind<TDeleteStep>("delete", WriteDelete, ReadDelete),
        BuiltKind<TStyleChange>("styleChange", WriteValueChange<TStyleChange, LookRecord>,
                                ReadValueChange<TStyleChange, TGraphics, LookFrom>),
        BuiltKind<TTintChange>("tintChange", WriteValueChange<TTintChange, TintRecord>,
                               ReadValueChange<TTintChange, TFengBi, TintFrom>),
        BuiltKind<TColorComparison>("colorComparison", WriteComparison, ReadComparison),
    };
    return kinds;
}

} // namespace

// Wraps the name in the curly quotes used in every reason.
QString FieldName(const QString& name) { return QStringLiteral("“%1”").arg(name); }

// "kind" goes in first, and then the kind's writer adds its own fields. If no row has the entry's
// exact class, EError is thrown with the entry's caption.
QJsonObject EntryRecord(const TGraphics& entry, const TEntryPlaces& places) {
    for (const TEntryKind& kind : EntryKinds()) {
        if (kind.Type == std::type_index(typeid(entry))) {
            QJsonObject record{{"kind", kind.Name}};
            kind.Write(entry, places, record);
            return record;
        }
    }
    throw EError(QStringLiteral("“%1”这一步不能保存到标注文件").arg(entry.GetCaption()));
}

std::unique_ptr<TGraphics> EntryFromRecord(const QJsonObject& record, TVectorGraph& document) {
    const TRecordFields fields(record);
    // A kind name longer than 64 characters fails in Text before the table is searched.
    const QString name = fields.Text(QStringLiteral("kind"), 64);
    for (const TEntryKind& kind : EntryKinds())
        if (kind.Name == name)
            return kind.Read(fields, document);
    Fail(QStringLiteral("未知的步骤种类“%1”").arg(name));
}

// A missing field and a field of the wrong type give different reasons. A null value counts as
// present but has type Null, so it fails the type test.
QJsonValue TRecordFields::Field(const QString& name, QJsonValue::Type type) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined())
        Fail(QStringLiteral("缺少%1").arg(FieldName(name)));
    if (value.type() != type)
        Fail(QStringLiteral("%1不是%2").arg(FieldName(name), TypeName(type)));
    return value;
}

// A missing field gives false, since QJsonObject::value returns Undefined for it and Undefined is
// not null.
bool TRecordFields::IsNull(const QString& name) const { return object_.value(name).isNull(); }

QJsonValue TRecordFields::Value(const QString& name) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined())
        Fail(QStringLiteral("缺少%1").arg(FieldName(name)));
    return value;
}

// The range is checked on the double before the cast, so 3e10 fails as out of range rather than
// being cast. Then 2.5 fails as not whole, and the cast only ever sees a whole value within
// low..high.
int TRecordFields::Integer(const QString& name, int low, int high) const {
    const double value = Number(name, low, high);
    if (value != std::trunc(value))
        Fail(QStringLiteral("%1不是整数").arg(FieldName(name)));
    return static_cast<int>(value);
}

double TRecordFields::Number(const QString& name, double low, double high) const {
    const double number = Field(name, QJsonValue::Double).toDouble();
    // Written in the negated form, so any value for which both comparisons are false, such as NaN,
    // also fails.
    if (!(number >= low && number <= high))
        Fail(QStringLiteral("%1超出范围").arg(FieldName(name)));
    return number;
}

bool TRecordFields::Boolean(const QString& name) const { return Field(name, QJsonValue::Bool).toBool(); }

// maxLength is compared with QString::size, a count of UTF-16 code units.
QString TRecordFields::Text(const QString& name, qsizetype maxLength) const {
    const QString text = Field(name, QJsonValue::String).toString();
    if (text.size() > maxLength)
        Fail(QStringLiteral("%1太长").arg(FieldName(name)));
    return text;
}

TRecordFields TRecordFields::Object(const QString& name) const {
    return TRecordFields(Field(name, QJsonValue::Object).toObject());
}

// The length test comes before any element is read, so an oversized list is rejected without
// walking it.
QJsonArray TRecordFields::Array(const QString& name, qsizetype maxCount) const {
    const QJsonArray list = Field(name, QJsonValue::Array).toArray();
    if (list.size() > maxCount)
        Fail(QStringLiteral("%1的项数超出范围").arg(FieldName(name)));
    return list;
}

QPointF TRecordFields::Point(const QString& name, double limit) const {
    return PointOf(Field(name, QJsonValue::Array), limit, name);
}

// Static, so PointsFrom and PlacementFrom can check list elements that have no field name of their
// own. toArray gives an empty array for a non-array, and the isArray test rejects it first. [1, 2,
// 3] fails the pair test, and [3, -1] fails the bounds test.
QPointF TRecordFields::PointOf(const QJsonValue& value, double limit, const QString& name) {
    const QJsonArray pair = value.toArray();
    if (!value.isArray() || pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
        Fail(QStringLiteral("%1中有不是 [x, y] 的点").arg(FieldName(name)));
    const double x = pair[0].toDouble();
    const double y = pair[1].toDouble();
    if (!(x >= 0 && x <= limit && y >= 0 && y <= limit))
        Fail(QStringLiteral("%1中有超出图片范围的点").arg(FieldName(name)));
    return QPointF(x, y);
}
