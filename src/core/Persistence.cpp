/*
 * Writes and reads a stream of tagged values: TWriter puts a one-byte TValueType tag before each
 * value's payload in QDataStream form, and TReader checks that tag before reading the payload
 * back. Any wrong tag, short stream or unknown tag raises EReadError "Invalid property value".
 * Lists are a ListBegin tag, their items and a ListEnd tag. Point lists are stored as lists of
 * integer pairs.
 */
#include "core/Persistence.h"

#include "core/Errors.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
EReadError InvalidRecord() { return EReadError(QStringLiteral("Invalid property value")); }
} // namespace

// Narrow strings are stored in the GBK code page; where Qt has no GBK codec, the locale's 8-bit
// encoding is used for both writing and reading.
QByteArray ToCodePage(const QString& text) {
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        return text.toLocal8Bit();
    return encoder.encode(text);
}

QString FromCodePage(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes);
    return decoder.decode(bytes);
}

// In append mode, values go after whatever the buffer already holds.
TWriter::TWriter(QByteArray* buffer) : stream_(buffer, QIODevice::WriteOnly | QIODevice::Append) {}

void TWriter::WriteInteger(qint32 value) { stream_ << quint8(TValueType::Integer) << value; }

// A boolean has no payload: its value is the tag itself.
void TWriter::WriteBoolean(bool value) {
    stream_ << quint8(value ? TValueType::True : TValueType::False);
}

void TWriter::WriteString(const QString& value) {
    stream_ << quint8(TValueType::String) << ToCodePage(value);
}

void TWriter::WriteWideString(const QString& value) {
    stream_ << quint8(TValueType::WideString) << value;
}

void TWriter::WriteFloat(double value) { stream_ << quint8(TValueType::Float) << value; }

void TWriter::WriteListBegin() { stream_ << quint8(TValueType::ListBegin); }

void TWriter::WriteListEnd() { stream_ << quint8(TValueType::ListEnd); }

TReader::TReader(const QByteArray& buffer) : stream_(buffer) {}

TValueType TReader::Next() {
    quint8 tag = 0xFF;
    stream_ >> tag;
    // Float is the highest tag accepted; a larger byte, or no byte at all, is rejected.
    if (stream_.status() != QDataStream::Ok || tag > quint8(TValueType::Float))
        throw InvalidRecord();
    return TValueType(tag);
}

void TReader::Expect(TValueType type) {
    if (Next() != type)
        throw InvalidRecord();
}

qint32 TReader::ReadInteger() {
    Expect(TValueType::Integer);
    qint32 value = 0;
    stream_ >> value;
    if (stream_.status() != QDataStream::Ok)
        throw InvalidRecord();
    return value;
}

bool TReader::ReadBoolean() {
    const TValueType type = Next();
    if (type != TValueType::True && type != TValueType::False)
        throw InvalidRecord();
    return type == TValueType::True;
}

QString TReader::ReadString() {
    Expect(TValueType::String);
    QByteArray bytes;
    stream_ >> bytes;
    if (stream_.status() != QDataStream::Ok)
        throw InvalidRecord();
    return FromCodePage(bytes);
}

QString TReader::ReadWideString() {
    Expect(TValueType::WideString);
    QString value;
    stream_ >> value;
    if (stream_.status() != QDataStream::Ok)
        throw InvalidRecord();
    return value;
}

double TReader::ReadFloat() {
    Expect(TValueType::Float);
    double value = 0;
    stream_ >> value;
    if (stream_.status() != QDataStream::Ok)
        throw InvalidRecord();
    return value;
}

void TReader::ReadListBegin() { Expect(TValueType::ListBegin); }

void TReader::ReadListEnd() { Expect(TValueType::ListEnd); }

bool TReader::EndOfList() {
    // A list that runs out before its ListEnd tag fails here instead of looping forever.
    if (stream_.atEnd())
        throw InvalidRecord();
    quint8 tag = 0xFF;
    // Peeking leaves the tag in the stream, so the next read, either of an item or of ListEnd,
    // still sees it.
    stream_.device()->peek(reinterpret_cast<char*>(&tag), 1);
    return tag == quint8(TValueType::ListEnd);
}

void WritePointList(TWriter& writer, const QPolygon& points) {
    writer.WriteListBegin();
    for (const QPoint& point : points) {
        writer.WriteInteger(point.x());
        writer.WriteInteger(point.y());
    }
    writer.WriteListEnd();
}

QPolygon ReadPointList(TReader& reader) {
    QPolygon points;
    reader.ReadListBegin();
    // Points (1,2),(3,4) read as four Integer records. With an odd count, the last ReadInteger
    // meets ListEnd and throws.
    while (!reader.EndOfList()) {
        const int x = reader.ReadInteger();
        const int y = reader.ReadInteger();
        points << QPoint(x, y);
    }
    reader.ReadListEnd();
    return points;
}
