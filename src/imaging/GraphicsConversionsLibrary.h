#pragma once

#include "core/Picture.h"
#include "imaging/RowsDecoded.h"

#include <QString>

// Reads a picture file into the target, choosing the decoder by the picture
// key of the name (BMP, GIF, ICO, JPG, WMF, EMF, DCM, PNG, TIF, WEBP, and the
// camera RAW files CR2, CR3, NEF, ARW, DNG, ORF, RAF, RW2). A BMP
// file keeps its pixel format; every other format is drawn at (0, 0) onto the
// target resized to the picture, at 24 bits, over white. A missing file
// changes nothing. Fits the document's PictureLoader.
//
// A name whose key is not in the table is read by what its first bytes show.
//
// Errors: EAssertionFailed for such a file whose first bytes show no format;
// EInOutError or EInvalidGraphic naming the file and the reason for a file
// that cannot be read or decoded. A damaged icon is ignored.
void LoadPictureFile(const QString& fileName, Picture& target);
// The same, and `rowsDecoded` hears of a JPEG picture's rows as they are
// decoded (see TRowsDecoded); other formats do not tell.
void LoadPictureFileWithRows(const QString& fileName, Picture& target, const TRowsDecoded& rowsDecoded);

// Whether the name's picture key is one of the table's, so that the file is
// read by its name.
bool HasPictureKey(const QString& fileName);

// The key of the decoder that reads the file: its name's, when that is one of
// the table, else what its first bytes show; empty when neither says.
// Errors: EInOutError when the first bytes cannot be read.
QString PictureFileKey(const QString& fileName);
