#pragma once

#include <QByteArray>
#include <QString>

// How many of a file's first bytes PictureKeyFromContent looks at: a DICOM
// file shows itself after its 128-byte preamble.
constexpr qint64 SignatureBytes = 132;

// The picture key ("BMP", "DCM", "EMF", "GIF", "ICO", "JPG", "PNG", "TIF",
// "WEBP", "WMF") that a file's first bytes show, for a file whose name says
// nothing (scanners name DICOM files "IM000001"); empty when they show none.
QString PictureKeyFromContent(const QByteArray& head);
