#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <memory>
#include <unordered_map>

class TGraphics;
class TVectorGraph;

// One history entry as the annotation file keeps it: a JSON object whose
// "kind" names the entry's class, with the entry's styles, geometry in picture
// coordinates, text and tint state. Picture operations keep their kind alone.
// Each kind has a reader and a writer of its own in EntryRecords.cpp.

// The most entries a history kept in a file may have.
constexpr qsizetype MaxHistoryEntries = 100'000;

// The index of every entry in the history, by entry: steps name the objects
// they change by index, and a lookup here keeps writing a file linear.
using TEntryPlaces = std::unordered_map<const TGraphics*, int>;

// The record of an entry; raises EError for an entry of a kind no record is
// made for, so that no step is left out of a file unnoticed.
QJsonObject EntryRecord(const TGraphics& entry, const TEntryPlaces& places);

// A finished entry for the document, built from its record. Raises EReadError
// with the reason when the kind is unknown or a field is missing, of the wrong
// type or out of range; nothing is added to the document.
std::unique_ptr<TGraphics> EntryFromRecord(const QJsonObject& record, TVectorGraph& document);

// The fields of one record, read with the checks that keep a hand-edited file
// from giving the program a value it could never have made itself. Every
// failure raises EReadError naming the field.
class TRecordFields {
public:
    explicit TRecordFields(QJsonObject object) : object_(std::move(object)) {}

    // The field is there and null.
    bool IsNull(const QString& name) const;
    // The field, of any type, which must be there.
    QJsonValue Value(const QString& name) const;
    int Integer(const QString& name, int low, int high) const;
    double Number(const QString& name, double low, double high) const;
    bool Boolean(const QString& name) const;
    QString Text(const QString& name, qsizetype maxLength) const;
    TRecordFields Object(const QString& name) const;
    QJsonArray Array(const QString& name, qsizetype maxCount) const;
    // A point [x, y] in picture coordinates, each within 0..limit.
    QPointF Point(const QString& name, double limit) const;
    // One point of the list in the named field, read as Point reads one.
    static QPointF PointOf(const QJsonValue& value, double limit, const QString& name);

private:
    // The named field, which must be there and of the type.
    QJsonValue Field(const QString& name, QJsonValue::Type type) const;

    QJsonObject object_;
};

// A field named in a reason: “name”.
QString FieldName(const QString& name);
