#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QPolygon>
#include <QString>

// Typed values of an object's persistence record. Each value is a one-byte
// type tag followed by its payload in a QDataStream (big-endian).
enum class TValueType : quint8 { ListEnd = 0, ListBegin, Integer, False, True, String, WideString,
                                 Float };

class TWriter {
public:
    explicit TWriter(QByteArray* buffer);
    void WriteInteger(qint32 value);
    void WriteBoolean(bool value);
    // An 8-bit text in the Chinese code page.
    void WriteString(const QString& value);
    void WriteWideString(const QString& value);
    void WriteFloat(double value);
    void WriteListBegin();
    void WriteListEnd();

private:
    QDataStream stream_;
};

class TReader {
public:
    explicit TReader(const QByteArray& buffer);
    qint32 ReadInteger();
    bool ReadBoolean();
    QString ReadString();
    QString ReadWideString();
    double ReadFloat();
    void ReadListBegin();
    void ReadListEnd();
    // The next item is a list-end marker.
    bool EndOfList();

private:
    TValueType Next();
    void Expect(TValueType type);

    QDataStream stream_;
};

// The record of a multi-point object: one list of x, y integer pairs.
void WritePointList(TWriter& writer, const QPolygon& points);
QPolygon ReadPointList(TReader& reader);

// Text in the Chinese 8-bit code page (GBK) and back.
QByteArray ToCodePage(const QString& text);
QString FromCodePage(const QByteArray& bytes);
