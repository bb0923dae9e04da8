#pragma once

#include <QByteArray>
#include <QtGlobal>

// The number of data elements in a DICOM file's bytes, inside sequences and
// items too, counted without reading any value; counting stops past `limit`.
// DCMTK takes some microseconds and a few hundred bytes for each element it
// reads, and an empty element is only 8 bytes of file, so the count is known
// before DCMTK reads any. A deflated dataset counts as none (its elements
// cannot be seen without inflating it); damage ends the count early, and
// DCMTK then reports it.
qint64 CountDicomElements(const QByteArray& bytes, qint64 limit);
