#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class Picture;
class TVectorGraph;

// The annotation file (.tva): a JSON text that keeps the work done on one
// picture so it can be taken up again. It names the picture, keeps the ratio
// text, the calibration with its unit and decimals, the whole-picture tint,
// whether the scale bar shows, and the history in order, each measuring entry
// with its values as shown; the redo list is not kept.

// The picture an annotation file belongs to: its file name without folder,
// its size as loaded, and a SHA-256 of the file's bytes (empty with no file).
struct TPictureIdentity {
    QString FileName;
    int Width = 0;
    int Height = 0;
    QByteArray Sha256;
    bool operator==(const TPictureIdentity&) const = default;
};

// The identity of the picture file as loaded into the base picture. A file
// that cannot be read gives an empty hash.
TPictureIdentity IdentifyPicture(const QString& fileName, const Picture& base);

// What the file keeps of the document besides the picture and the history:
// the ratio, the whole-picture tint and the scale bar flag.
QJsonObject AnnotationSettings(const TVectorGraph& document);

// What the file keeps of the document besides the picture. Two documents with
// equal states compose the same pixels. Raises EError for an entry of a kind
// the file cannot hold.
QJsonObject AnnotationState(const TVectorGraph& document);

struct TAnnotations {
    TPictureIdentity Picture;
    QJsonObject State;
};

// The whole file's text.
QByteArray AnnotationFileBytes(const TPictureIdentity& picture, const TVectorGraph& document);
// The file's picture and state; raises EReadError with the reason when the
// text is not an annotation file. The history is checked when it is restored.
TAnnotations ParseAnnotations(const QByteArray& bytes);
// Gives a document that has no history yet the state's ratio, calibration,
// tint, scale bar flag and history; a state without a calibration measures
// in 厘米 with one decimal. Raises EReadError with the reason at the first field that
// is not right; the document is then to be thrown away.
void RestoreAnnotations(const QJsonObject& state, TVectorGraph& document);

// Reads and parses the file; every failure raises an error naming it.
TAnnotations ReadAnnotationFile(const QString& fileName);
// Writes the file through the safe writer: whole or not at all.
void WriteAnnotationFile(const QString& fileName, const TPictureIdentity& picture, const TVectorGraph& document);
// "无法打开标注文件 <name>：<reason>"
QString AnnotationReadError(const QString& fileName, const QString& reason);

// Larger files are refused before they are read.
constexpr qint64 MaxAnnotationFileBytes = 256 * 1024 * 1024;
