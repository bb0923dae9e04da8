#pragma once

#include "core/Cielab.h"
#include "objects/PictureMeasurement.h"

#include <QString>

// The colour a batch compares each picture's main object with: in an
// annotation file (.tva) the mean colour of its first closed shape, as the
// file keeps it; in a picture the mean colour of its main object, measured as
// the batch measures every picture. Raises EError with the reason when the
// file gives no colour.
TLab ReferenceColor(const QString& file, const TMeasureOptions& options);
