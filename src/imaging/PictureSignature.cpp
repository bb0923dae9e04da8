/*
 * Finds a picture format from a file's first bytes by trying a fixed table of byte strings, each
 * expected at its own offset, and returning the key of the first one present. Table order settles
 * overlaps. The WEBP and EMF entries also need "RIFF" or an EMF record type at the start.
 */
#include "imaging/PictureSignature.h"

namespace {

// The bytes expected at offset `at` of the head, and the key returned when they are there.
struct Signature {
    qsizetype at;
    QByteArray bytes;
    const char* key;
};

} // namespace

QString PictureKeyFromContent(const QByteArray& head) {
    // DICOM first: its preamble is free for other formats' headers.
    static const Signature signatures[] = {
        {128, QByteArray("DICM"), "DCM"},
        {0, QByteArray("\x89PNG\r\n\x1A\n", 8), "PNG"},
        {0, QByteArray("\xFF\xD8\xFF", 3), "JPG"},
        {0, QByteArray("GIF87a"), "GIF"},
        {0, QByteArray("GIF89a"), "GIF"},
        {0, QByteArray("II*\0", 4), "TIF"},
        {0, QByteArray("MM\0*", 4), "TIF"},
        {0, QByteArray("II+\0", 4), "TIF"}, // BigTIFF
        {0, QByteArray("MM\0+", 4), "TIF"},
        {8, QByteArray("WEBP"), "WEBP"}, // after "RIFF" and its length
        {40, QByteArray(" EMF"), "EMF"},
        {0, QByteArray("\xD7\xCD\xC6\x9A", 4), "WMF"},   // placeable
        {0, QByteArray("\x01\0\x09\0\0\x03", 6), "WMF"}, // in memory, version 3
        {0, QByteArray("\x02\0\x09\0\0\x03", 6), "WMF"}, // on disk, version 3
        {0, QByteArray("\0\0\x01\0", 4), "ICO"},
        {0, QByteArray("BM"), "BMP"},
    };
    // mid yields fewer bytes past the head's end, so a 100-byte head never matches the "DICM"
    // entry at 128.
    for (const Signature& s : signatures)
        if (head.mid(s.at, s.bytes.size()) == s.bytes &&
            (qstrcmp(s.key, "WEBP") != 0 || head.startsWith("RIFF")) &&
            (qstrcmp(s.key, "EMF") != 0 || head.startsWith(QByteArray("\x01\0\0\0", 4))))
            return QString::fromLatin1(s.key);
    return QString();
}
