#pragma once

#include <QByteArray>
#include <QtGlobal>

// A look over a DICOM file's data elements, inside sequences and items too,
// without reading any value. DCMTK takes some microseconds and a few hundred
// bytes for each element it reads (an empty element is only 8 bytes of file)
// and allocates each value's declared length before it finds that the file
// ends sooner, so both are known before DCMTK reads anything. A deflated
// dataset is not looked into (its elements cannot be seen without inflating
// it).
struct DicomElementSurvey {
    qint64 elements = 0; // counting stops past the limit
    bool cutOff = false; // a length runs past the end of the file
};

DicomElementSurvey SurveyDicomElements(const QByteArray& bytes, qint64 limit);
