/*
 * Reads Windows metafiles and plays their drawing records onto a QImage through a GdiPlayer.
 * ReadPlacement checks the standard header, which may follow a 22-byte placeable header, and works
 * out the picture's logical box and its size in pixels. PlayWindowsMetafile maps that box onto the
 * whole canvas, then walks the records in order. Each record starts with a 32-bit size counted in
 * 16-bit words and a 16-bit function. Each record is wrapped in Params and handed to PlayRecord,
 * and one BitmapBudget is shared by every bitmap in the file. WindowsMetafileSize runs only the
 * placement step.
 */
#include "core/Screen.h"
#include "imaging/BmpReader.h"
#include "imaging/GdiPlayer.h"
#include "imaging/MetafileReader.h"
#include "imaging/MetafileRecord.h"
#include "imaging/PictureFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Function codes of the records PlayRecord acts on; any other code reaches its default branch and
// is skipped.
enum WmfRecord : quint16 {
    MetaEof = 0x0000,
    MetaSaveDc = 0x001E,
    MetaCreatePalette = 0x00F7,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetPolyFillMode = 0x0106,
    MetaRestoreDc = 0x0127,
    MetaSelectObject = 0x012D,
    MetaSetTextAlign = 0x012E,
    MetaDibCreatePatternBrush = 0x0142,
    MetaDeleteObject = 0x01F0,
    MetaCreatePatternBrush = 0x01F9,
    MetaSetBkColor = 0x0201,
    MetaSetTextColor = 0x0209,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaSetViewportOrg = 0x020D,
    MetaSetViewportExt = 0x020E,
    MetaOffsetWindowOrg = 0x020F,
    MetaOffsetViewportOrg = 0x0211,
    MetaLineTo = 0x0213,
    MetaMoveTo = 0x0214,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
    MetaScaleWindowExt = 0x0410,
    MetaScaleViewportExt = 0x0412,
    MetaExcludeClipRect = 0x0415,
    MetaIntersectClipRect = 0x0416,
    MetaEllipse = 0x0418,
    MetaRectangle = 0x041B,
    MetaTextOut = 0x0521,
    MetaPolyPolygon = 0x0538,
    MetaRoundRect = 0x061C,
    MetaPatBlt = 0x061D,
    MetaCreateRegion = 0x06FF,
    MetaArc = 0x0817,
    MetaPie = 0x081A,
    MetaChord = 0x0830,
    MetaDibBitBlt = 0x0940,
    MetaExtTextOut = 0x0A32,
    MetaDibStretchBlt = 0x0B41,
    MetaStretchDib = 0x0F43,
};

// Compared with the file's first 32 bits; a match means a 22-byte placeable header comes before
// the standard header.
constexpr quint32 PlaceableKey = 0x9AC6CDD7;
// Option bits of an extended text record; when either is set, a rectangle of four words sits
// between the options and the text.
constexpr quint16 EtoOpaqueOrClipped = 0x0006;

// Parameters are 16-bit words after the record's size and function.
struct Params {
    // Word i is the signed 16-bit value at byte 6 + 2i, so word 0 follows the 4-byte size and the
    // 2-byte function; U32 reads two such words together.
    const MetafileRecord& r;
    qint16 operator[](qsizetype i) const { return r.I16(6 + 2 * i); }
    quint32 U32(qsizetype i) const { return r.U32(6 + 2 * i); }
    // Records store y before x, so word i is y and word i + 1 is x.
    QPointF PointYX(qsizetype i) const { return QPointF((*this)[i + 1], (*this)[i]); }
    // Stored as bottom, right, top, left.
    QRectF Box(qsizetype i) const {
        // Words i..i+3 hold bottom, right, top, left, so the rectangle runs from (left, top) at
        // words i+3 and i+2 to (right, bottom) at words i+1 and i.
        return QRectF(QPointF((*this)[i + 3], (*this)[i + 2]), QPointF((*this)[i + 1], (*this)[i]));
    }
};

// Takes count points as x then y pairs from word `first`, four bytes each; the whole span is
// requested through Data before any point is read. A polygon with word 0 = 3 takes its points from
// words 1 to 6.
QPolygonF PointList(const Params& p, qsizetype first, qsizetype count) {
    p.r.Data(6 + 2 * first, count * 4);
    QPolygonF points;
    points.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        points.append(QPointF(p[first + 2 * i], p[first + 2 * i + 1]));
    return points;
}

// Word 0 is the number of polygons, followed by one point count per polygon and then every
// polygon's points in turn. With 2 polygons of 3 and 4 points, the counts are words 1 and 2, the
// first points start at word 3 and the second at word 3 + 6 = 9.
std::vector<QPolygonF> PolyPolygonPoints(const Params& p) {
    const int polygons = static_cast<quint16>(p[0]);
    std::vector<QPolygonF> result;
    qsizetype at = 1 + polygons;
    for (int i = 0; i < polygons; ++i) {
        const qsizetype count = static_cast<quint16>(p[1 + i]);
        result.push_back(PointList(p, at, count));
        at += 2 * count;
    }
    return result;
}

// A packed device-independent bitmap filling the rest of the record.
QImage RecordBitmap(const MetafileRecord& r, qsizetype at, BitmapBudget& budget) {
    // The bitmap runs from `at` to the record's end; its pixels are limited by the budget's
    // remaining allowance, and Take charges the decoded image to that budget.
    const qsizetype bytes = r.Size() - at;
    return budget.Take(DecodePackedDib(r.Data(at, bytes), bytes, budget.pixels));
}

// Only the height (word 0), escapement (word 2) and weight (word 4) reach MakeFont, with the
// italic, underline and strike-out bytes at 16 to 18 and the character set at 19.
GdiObject FontOf(const Params& p) {
    // Height, width, escapement, orientation and weight are words; then bytes
    // for italic, underline, strike-out and character set; the face name at 18.
    const qsizetype available = std::clamp<qsizetype>(p.r.Size() - 24, 0, 32);
    QByteArray name(reinterpret_cast<const char*>(p.r.Data(24, available)), available);
    // The name ends at the first zero byte; if there is none, all of the bytes taken are kept.
    if (name.indexOf('\0') >= 0)
        name.truncate(name.indexOf('\0'));
    // The same character set is used both for the font and for turning the face name's bytes into
    // text.
    const int charset = p.r.U8(6 + 13);
    return MakeFont(p[0], p[2], p[4], p.r.U8(6 + 10), p.r.U8(6 + 11), p.r.U8(6 + 12), charset,
                    DecodeAnsi(name, charset));
}

// Word 0 is the byte count, and the text starts at byte 8. The text is padded to whole words, and
// the position (y then x) follows it. With 5 bytes, the text fills 3 words and the position is at
// words 4 and 5.
void PlayText(const Params& p, GdiPlayer& player) {
    const qsizetype count = static_cast<quint16>(p[0]);
    const QByteArrayView bytes(p.r.Data(8, count), count);
    const qsizetype after = 1 + (count + 1) / 2;
    player.TextOut(p.PointYX(after), player.DecodeText(bytes), 0, QRectF());
}

// The position is at words 0 and 1 and the count and options at words 2 and 3. The clipping or
// opaque rectangle (x, y, x, y) takes words 4 to 7 only when an option bit asks for it. That moves
// the text from word 4 to word 8.
void PlayExtText(const Params& p, GdiPlayer& player) {
    const qsizetype count = static_cast<quint16>(p[2]);
    const quint16 options = static_cast<quint16>(p[3]);
    QRectF rect;
    qsizetype at = 4;
    if (options & EtoOpaqueOrClipped) {
        rect = QRectF(QPointF(p[4], p[5]), QPointF(p[6], p[7]));
        at = 8;
    }
    const QByteArrayView bytes(p.r.Data(6 + 2 * at, count), count);
    player.TextOut(p.PointYX(0), player.DecodeText(bytes), options, rect);
}

// Turns one record into GdiPlayer calls. Most records store their parameters last to first, which
// is why many word indices below count downward.
void PlayRecord(quint16 function, const Params& p, GdiPlayer& player, BitmapBudget& budget) {
    switch (function) {
    case MetaSaveDc:
        player.SaveDC();
        break;
    case MetaRestoreDc:
        // The signed word is passed as it stands, so a negative value reaches RestoreDC unchanged.
        player.RestoreDC(p[0]);
        break;
    case MetaSetBkMode:
        player.SetBkMode(p[0]);
        break;
    case MetaSetMapMode:
        player.SetMapMode(p[0]);
        break;
    case MetaSetPolyFillMode:
        player.SetPolyFillMode(p[0]);
        break;
    case MetaSetTextAlign:
        player.SetTextAlign(static_cast<quint16>(p[0]));
        break;
    case MetaSetBkColor:
        player.SetBkColor(ColourOf(p.U32(0)));
        break;
    case MetaSetTextColor:
        player.SetTextColor(ColourOf(p.U32(0)));
        break;
    case MetaSetWindowOrg:
        player.SetWindowOrg(p.PointYX(0));
        break;
    case MetaSetWindowExt:
        // Extents are stored height first, then width.
        player.SetWindowExt(QSizeF(p[1], p[0]));
        break;
    case MetaSetViewportOrg:
        player.SetViewportOrg(p.PointYX(0));
        break;
    case MetaSetViewportExt:
        player.SetViewportExt(QSizeF(p[1], p[0]));
        break;
    case MetaOffsetWindowOrg:
        player.OffsetWindowOrg(p.PointYX(0));
        break;
    case MetaOffsetViewportOrg:
        player.OffsetViewportOrg(p.PointYX(0));
        break;
    case MetaScaleWindowExt:
        // The four scale words are stored in reverse, so word 3 is passed first.
        player.ScaleWindowExt(p[3], p[2], p[1], p[0]);
        break;
    case MetaScaleViewportExt:
        player.ScaleViewportExt(p[3], p[2], p[1], p[0]);
        break;
    case MetaLineTo:
        player.LineTo(p.PointYX(0));
        break;
    case MetaMoveTo:
        player.MoveTo(p.PointYX(0));
        break;
    case MetaExcludeClipRect:
        player.ExcludeClipRect(p.Box(0));
        break;
    case MetaIntersectClipRect:
        player.IntersectClipRect(p.Box(0));
        break;
    case MetaEllipse:
        player.Ellipse(p.Box(0));
        break;
    case MetaRectangle:
        player.Rectangle(p.Box(0));
        break;
    case MetaRoundRect:
        // The corner size (height, width) takes words 0 and 1, and the box follows it at word 2.
        player.RoundRect(p.Box(2), QSizeF(p[1], p[0]));
        break;
    case MetaArc:
        // The box takes words 4 to 7; the point at words 2 and 3 is passed before the one at words
        // 0 and 1.
        player.Arc(GdiPlayer::OpenArc, p.Box(4), p.PointYX(2), p.PointYX(0));
        break;
    case MetaPie:
        player.Arc(GdiPlayer::PieArc, p.Box(4), p.PointYX(2), p.PointYX(0));
        break;
    case MetaChord:
        player.Arc(GdiPlayer::ChordArc, p.Box(4), p.PointYX(2), p.PointYX(0));
        break;
    case MetaPolygon:
        player.Polygon(PointList(p, 1, static_cast<quint16>(p[0])));
        break;
    case MetaPolyline:
        player.Polyline(PointList(p, 1, static_cast<quint16>(p[0])));
        break;
    case MetaPolyPolygon:
        player.PolyPolygon(PolyPolygonPoints(p));
        break;
    case MetaSelectObject:
        player.SelectObject(static_cast<quint16>(p[0]));
        break;
    case MetaDeleteObject:
        player.DeleteObject(static_cast<quint16>(p[0]));
        break;
    case MetaCreatePenIndirect:
        player.AddObject(MakePen(static_cast<quint16>(p[0]), p[1], ColourOf(p.U32(3))));
        break;
    case MetaCreateBrushIndirect:
        player.AddObject(
            MakeBrush(static_cast<quint16>(p[0]), ColourOf(p.U32(1)), static_cast<quint16>(p[3])));
        break;
    case MetaDibCreatePatternBrush: {
        // A gray brush is added whether or not the bitmap decodes, so the object slot is taken
        // either way.
        GdiObject brush = MakeBrush(0, Qt::gray, 0);
        // The bitmap starts at byte 10, after two parameter words.
        const QImage pattern = RecordBitmap(p.r, 10, budget);
        if (!pattern.isNull())
            brush.brush = QBrush(pattern.convertToFormat(QImage::Format_RGB32));
        player.AddObject(brush);
        break;
    }
    case MetaCreateFontIndirect:
        player.AddObject(FontOf(p));
        break;
    case MetaCreatePalette:
    case MetaCreatePatternBrush:
    case MetaCreateRegion:
        // Palettes, old-style pattern brushes and regions are not used for drawing, but each one
        // takes an object index. Adding an empty object keeps the index numbers of later
        // SelectObject and DeleteObject records in line with the file.
        player.AddObject(GdiObject()); // holds its slot
        break;
    case MetaTextOut:
        PlayText(p, player);
        break;
    case MetaExtTextOut:
        PlayExtText(p, player);
        break;
    case MetaPatBlt:
        // The 32-bit raster operation is at words 0 and 1; x, y, width and height are at words 5,
        // 4, 3 and 2.
        player.PatBlt(QRectF(p[5], p[4], p[3], p[2]), p.U32(0));
        break;
    case MetaDibBitBlt: {
        // A record of only 8 words carries no bitmap and fills the destination with a pattern.
        // Otherwise the source rectangle starts at words 3 and 2 and takes the destination's size,
        // since this record has no source size of its own.
        const QRectF dest(p[7], p[6], p[5], p[4]);
        const QImage bitmap =
            p.r.Size() > 6 + 2 * 8 ? RecordBitmap(p.r, 6 + 2 * 8, budget) : QImage();
        if (bitmap.isNull())
            player.PatBlt(dest, p.U32(0));
        else
            player.DrawBitmap(dest, bitmap, QRectF(p[3], p[2], p[5], p[4]), p.U32(0));
        break;
    }
    case MetaDibStretchBlt: {
        // Here the bitmap follows 10 words. The source origin is at words 5 and 4 and its size at
        // words 3 and 2, so source and destination may differ in size.
        const QRectF dest(p[9], p[8], p[7], p[6]);
        const QImage bitmap =
            p.r.Size() > 6 + 2 * 10 ? RecordBitmap(p.r, 6 + 2 * 10, budget) : QImage();
        if (bitmap.isNull())
            player.PatBlt(dest, p.U32(0));
        else
            player.DrawBitmap(dest, bitmap, QRectF(p[5], p[4], p[3], p[2]), p.U32(0));
        break;
    }
    case MetaStretchDib:
        // The bitmap follows 11 words. The destination is at words 10 to 7 and the source at words
        // 6 to 3; word 2 is not read.
        player.DrawBitmap(QRectF(p[10], p[9], p[8], p[7]), RecordBitmap(p.r, 6 + 2 * 11, budget),
                          QRectF(p[6], p[5], p[4], p[3]), p.U32(0));
        break;
    default:
        break; // escapes, palettes, regions as clipping and the rest
    }
}

// The first window extent and origin of a metafile without a placeable header.
QRectF FirstWindow(const MetafileRecord& file, qsizetype at) {
    // Without a placeable header, the picture's box comes from the first window-extent record. The
    // origin is that of the last window-origin record before it, or (0, 0). The scan stops with an
    // empty rectangle at the end of the data, at an end-of-file record or at a record whose size
    // is below 6 bytes or runs past the data.
    QPointF origin;
    while (file.Has(at, 6)) {
        // The size field counts 16-bit words, so it is doubled to get bytes.
        const qsizetype size = static_cast<qsizetype>(file.U32(at)) * 2;
        const quint16 function = file.U16(at + 4);
        if (size < 6 || !file.Has(at, size) || function == MetaEof)
            break;
        const MetafileRecord record(file.Data(at, size), size);
        const Params p{record};
        if (function == MetaSetWindowOrg)
            origin = p.PointYX(0);
        if (function == MetaSetWindowExt)
            return QRectF(origin, QSizeF(p[1], p[0]));
        at += size;
    }
    return QRectF();
}

// The picture's box in logical units, its size in pixels and where the records start.
struct WmfPlacement {
    // Box in logical units, size in pixels, and the byte offset of the first record after the
    // header(s).
    QRectF box;
    QSize size;
    qsizetype recordsAt = 0;
};

WmfPlacement ReadPlacement(const MetafileRecord& file) {
    // A placeable header is taken only when 22 bytes exist and the key matches. The standard
    // header then needs 18 bytes, a first word of 1 or 2 and a second word of 9, or the picture
    // fails.
    const bool placeable = file.Has(0, 22) && file.U32(0) == PlaceableKey;
    const qsizetype headerAt = placeable ? 22 : 0;
    if (!file.Has(headerAt, 18) || (file.U16(headerAt) != 1 && file.U16(headerAt) != 2) ||
        file.U16(headerAt + 2) != 9)
        FailPicture(QStringLiteral("不是有效的 WMF 文件"));
    WmfPlacement result;
    result.recordsAt = headerAt + 18;
    double width = 0;
    double height = 0;
    if (placeable) {
        // The placeable header holds the box as two signed x, y corners at bytes 6 to 12 and the
        // logical units per inch at byte 14. Zero units per inch fails rather than dividing by
        // zero.
        result.box = QRectF(QPointF(file.I16(6), file.I16(8)), QPointF(file.I16(10), file.I16(12)));
        const double unitsPerInch = file.U16(14);
        if (unitsPerInch == 0)
            FailPicture(QStringLiteral("不是有效的 WMF 文件"));
        const double ppi = Screen::PixelsPerInch();
        // Pixel size is the absolute box size times screen pixels per inch over the file's units
        // per inch: a box 1440 wide at 1440 units per inch on a 96-pixel-per-inch screen gives 96
        // pixels.
        width = std::round(std::abs(result.box.width()) * ppi / unitsPerInch);
        height = std::round(std::abs(result.box.height()) * ppi / unitsPerInch);
    } else {
        result.box = FirstWindow(file, result.recordsAt);
        if (result.box.isNull())
            FailPicture(QStringLiteral("无法确定图元文件的尺寸"));
        // Without a placeable header, one logical unit becomes one pixel.
        width = std::abs(result.box.width());
        height = std::abs(result.box.height());
    }
    // The size is checked against a pixel limit that grows with the file's length, before it is
    // narrowed to int.
    CheckPictureSize(static_cast<qint64>(width), static_cast<qint64>(height),
                     MetafilePixelLimit(file.Size()));
    result.size = QSize(static_cast<int>(width), static_cast<int>(height));
    return result;
}

MetafileRecord WholeFile(const QByteArray& bytes) {
    // Wraps the whole byte array as one record, so the same bounds-checked reads serve both the
    // header and the records.
    return MetafileRecord(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

} // namespace

QSize WindowsMetafileSize(const QByteArray& bytes) {
    // Only the header and placement are read; no record is played.
    return ReadPlacement(WholeFile(bytes)).size;
}

void PlayWindowsMetafile(const QByteArray& bytes, QImage& canvas) {
    const MetafileRecord file = WholeFile(bytes);
    const WmfPlacement placement = ReadPlacement(file);
    GdiPlayer player(canvas);
    // Device units are set to screen pixels per millimetre (inches over 25.4) before the mapping
    // is chosen.
    player.SetDeviceTransform(QTransform(), Screen::PixelsPerInch() / 25.4);
    // Window and viewport extents are set after the map mode, so the box's logical extent maps
    // onto the pixel size worked out by ReadPlacement, and the box's corner lands at the canvas
    // origin.
    player.SetMapMode(8);
    player.SetWindowOrg(placement.box.topLeft());
    player.SetWindowExt(placement.box.size());
    player.SetViewportExt(QSizeF(placement.size));
    // One budget for the whole file, sized from its byte length, so the bitmaps of all records
    // together are limited.
    BitmapBudget budget(bytes.size());

    qsizetype at = placement.recordsAt;
    while (true) {
        // The record list must end with an end-of-file record; running out of data first fails as
        // an incomplete file.
        if (!file.Has(at, 6))
            FailPicture(QStringLiteral("文件不完整"));
        const qsizetype size = static_cast<qsizetype>(file.U32(at)) * 2;
        const quint16 function = file.U16(at + 4);
        // End-of-file is checked before the size, so it ends playback whatever size it declares.
        if (function == MetaEof)
            break;
        // A size below 6 bytes would not cover the record's own header, and a size of 0 would
        // leave `at` where it is forever.
        if (size < 6)
            FailPicture(QStringLiteral("图元文件记录损坏"));
        if (!file.Has(at, size))
            FailPicture(QStringLiteral("文件不完整"));
        const MetafileRecord record(file.Data(at, size), size);
        PlayRecord(function, Params{record}, player, budget);
        at += size;
    }
}
