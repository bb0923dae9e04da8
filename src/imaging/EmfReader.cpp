/*
 * Plays an Enhanced Metafile's bytes onto a canvas. ReadFrame checks the header record, turns its
 * frame rectangle (hundredths of a millimetre) into an output size at the screen's resolution, and
 * builds the mapping from reference-device pixels to output pixels. PlayEnhancedMetafile then
 * walks the records in order, each an 8-byte type-and-size head and its parameters, and PlayRecord
 * reads each record's fields at fixed offsets and calls the matching GdiPlayer method. One
 * BitmapBudget, sized from the file, is shared by every bitmap the records hold. Playing stops at
 * the end-of-file record; running out of bytes before it fails the picture.
 */
#include "core/Screen.h"
#include "imaging/BmpReader.h"
#include "imaging/GdiPlayer.h"
#include "imaging/MetafileReader.h"
#include "imaging/MetafileRecord.h"
#include "imaging/PictureFile.h"

#include <cmath>

namespace {

// Record type numbers the player acts on; any other type reaches the default case of PlayRecord
// and is passed over.
enum EmfRecord : quint32 {
    EmrHeader = 1,
    EmrPolyBezier = 2,
    EmrPolygon = 3,
    EmrPolyline = 4,
    EmrPolyBezierTo = 5,
    EmrPolylineTo = 6,
    EmrPolyPolyline = 7,
    EmrPolyPolygon = 8,
    EmrSetWindowExtEx = 9,
    EmrSetWindowOrgEx = 10,
    EmrSetViewportExtEx = 11,
    EmrSetViewportOrgEx = 12,
    EmrEof = 14,
    EmrSetMapMode = 17,
    EmrSetBkMode = 18,
    EmrSetPolyFillMode = 19,
    EmrSetTextAlign = 22,
    EmrSetTextColor = 24,
    EmrSetBkColor = 25,
    EmrMoveToEx = 27,
    EmrExcludeClipRect = 29,
    EmrIntersectClipRect = 30,
    EmrScaleViewportExtEx = 31,
    EmrScaleWindowExtEx = 32,
    EmrSaveDc = 33,
    EmrRestoreDc = 34,
    EmrSetWorldTransform = 35,
    EmrModifyWorldTransform = 36,
    EmrSelectObject = 37,
    EmrCreatePen = 38,
    EmrCreateBrushIndirect = 39,
    EmrDeleteObject = 40,
    EmrEllipse = 42,
    EmrRectangle = 43,
    EmrRoundRect = 44,
    EmrArc = 45,
    EmrChord = 46,
    EmrPie = 47,
    EmrLineTo = 54,
    EmrArcTo = 55,
    EmrSetArcDirection = 57,
    EmrBeginPath = 59,
    EmrEndPath = 60,
    EmrCloseFigure = 61,
    EmrFillPath = 62,
    EmrStrokeAndFillPath = 63,
    EmrStrokePath = 64,
    EmrSelectClipPath = 67,
    EmrAbortPath = 68,
    EmrFillRgn = 71,
    EmrPaintRgn = 74,
    EmrExtSelectClipRgn = 75,
    EmrBitBlt = 76,
    EmrStretchBlt = 77,
    EmrStretchDiBits = 81,
    EmrExtCreateFontIndirectW = 82,
    EmrExtTextOutA = 83,
    EmrExtTextOutW = 84,
    EmrPolyBezier16 = 85,
    EmrPolygon16 = 86,
    EmrPolyline16 = 87,
    EmrPolyBezierTo16 = 88,
    EmrPolylineTo16 = 89,
    EmrPolyPolyline16 = 90,
    EmrPolyPolygon16 = 91,
    EmrCreateMonoBrush = 93,
    EmrCreateDibPatternBrushPt = 94,
    EmrExtCreatePen = 95,
};

// Compared with the header record's 32-bit value at offset 40 in ReadFrame.
constexpr quint32 EmfSignature = 0x464D4520; // " EMF"

QPointF PointL(const MetafileRecord& r, qsizetype at) {
    return QPointF(r.I32(at), r.I32(at + 4));
}
QSizeF SizeL(const MetafileRecord& r, qsizetype at) {
    return QSizeF(r.I32(at), r.I32(at + 4));
}
// Four 32-bit values: left, top, right, bottom, taken as two corners, so 10, 20, 110, 70 gives a
// 100 × 50 rectangle at (10, 20).
QRectF RectL(const MetafileRecord& r, qsizetype at) {
    return QRectF(PointL(r, at), PointL(r, at + 8));
}

// The points of a poly record: a count at 24, then 32-bit or 16-bit pairs.
QPolygonF Points(const MetafileRecord& r, qsizetype at, quint32 count, bool small) {
    // Each point is two 16-bit or two 32-bit signed coordinates, x first.
    const qsizetype pointBytes = small ? 4 : 8;
    // Data is asked once for the whole span of points and its result is unused; the product is
    // taken in qsizetype, so even 4294967295 points × 8 bytes cannot wrap.
    r.Data(at, static_cast<qsizetype>(count) * pointBytes);
    QPolygonF points;
    points.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype p = at + i * pointBytes;
        points.append(small ? QPointF(r.I16(p), r.I16(p + 2)) : PointL(r, p));
    }
    return points;
}

// The count is at 24 and the points start at 28.
QPolygonF PolyPoints(const MetafileRecord& r, bool small) {
    return Points(r, 28, r.U32(24), small);
}

// Layout: polygon count at 24, total point count at 28, one 32-bit count per polygon from 32, then
// all points. With 2 polygons of 3 and 4 points and a total of 7, the points start at 40; the
// first polygon takes points 0 to 2, the second 3 to 6. Points past the sum of the counts are left
// out.
std::vector<QPolygonF> PolyPolyPoints(const MetafileRecord& r, bool small) {
    const quint32 polygons = r.U32(24);
    const quint32 total = r.U32(28);
    r.Data(32, static_cast<qsizetype>(polygons) * 4);
    const QPolygonF points = Points(r, 32 + static_cast<qsizetype>(polygons) * 4, total, small);
    std::vector<QPolygonF> result;
    qsizetype from = 0;
    for (quint32 i = 0; i < polygons; ++i) {
        const qsizetype count = r.U32(32 + 4 * static_cast<qsizetype>(i));
        // Written as a subtraction so a huge count cannot overflow the sum; a count beyond the
        // points that are left fails the record.
        if (count > points.size() - from)
            FailPicture(QStringLiteral("图元文件记录损坏"));
        result.push_back(points.mid(from, count));
        from += count;
    }
    return result;
}

// The rectangles of a RGNDATA structure at the given place.
std::vector<QRectF> RegionRects(const MetafileRecord& r, qsizetype at, qsizetype bytes) {
    std::vector<QRectF> rects;
    if (bytes < 32)
        return rects;
    const quint32 count = r.U32(at + 8);
    r.Data(at + 32, static_cast<qsizetype>(count) * 16);
    for (quint32 i = 0; i < count; ++i)
        rects.push_back(RectL(r, at + 32 + 16 * static_cast<qsizetype>(i)));
    return rects;
}

// A bitmap held in the record: its header and bits at the given offsets.
QImage RecordBitmap(const MetafileRecord& r, qsizetype bmiAt, qsizetype bitsAt,
                    BitmapBudget& budget) {
    const quint32 offBmi = r.U32(bmiAt);
    const quint32 cbBmi = r.U32(bmiAt + 4);
    const quint32 offBits = r.U32(bitsAt);
    const quint32 cbBits = r.U32(bitsAt + 4);
    if (cbBmi == 0)
        return QImage();
    return budget.Take(
        DecodeDib(r.Data(offBmi, cbBmi), cbBmi, r.Data(offBits, cbBits), cbBits, budget.pixels));
}

GdiObject FontOf(const MetafileRecord& r) {
    // The face name is 32 UTF-16 units; it is cut at the first NUL, or kept whole when there is
    // none.
    const uchar* face = r.Data(40 + 12, 64);
    QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(face), 32);
    name.truncate(name.indexOf(QChar(0)) < 0 ? 32 : name.indexOf(QChar(0)));
    return MakeFont(r.I32(12), r.I32(20), r.I32(28), r.U8(32), r.U8(33), r.U8(34), r.U8(35), name);
}

QTransform TransformAt(const MetafileRecord& r, qsizetype at) {
    // Six floats in QTransform's order: m11, m12, m21, m22, dx, dy.
    return QTransform(r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16),
                      r.F32(at + 20));
}

void PlayText(const MetafileRecord& r, GdiPlayer& player, bool wide) {
    // The reference point is at 36, the character count at 44, the string's offset from the
    // record's start at 48, the options at 52 and the clipping rectangle at 56.
    const quint32 chars = r.U32(44);
    const quint32 offString = r.U32(48);
    const quint32 options = r.U32(52);
    QString text;
    if (wide) {
        // Wide text is two bytes a character, read as UTF-16; narrow text is one byte each, and
        // the player decodes it.
        const uchar* data = r.Data(offString, static_cast<qsizetype>(chars) * 2);
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), chars);
    } else {
        const uchar* data = r.Data(offString, chars);
        text = player.DecodeText(QByteArrayView(data, chars));
    }
    player.TextOut(PointL(r, 36), text, options, RectL(r, 56));
}

// r covers just this record, so offsets count from its start: type at 0, size at 4, parameters
// from 8.
void PlayRecord(quint32 type, const MetafileRecord& r, GdiPlayer& player, BitmapBudget& budget) {
    switch (type) {
    case EmrPolyBezier:
        player.PolyBezier(PolyPoints(r, false));
        break;
    case EmrPolygon:
        player.Polygon(PolyPoints(r, false));
        break;
    case EmrPolyline:
        player.Polyline(PolyPoints(r, false));
        break;
    case EmrPolyBezierTo:
        player.PolyBezierTo(PolyPoints(r, false));
        break;
    case EmrPolylineTo:
        player.PolylineTo(PolyPoints(r, false));
        break;
    case EmrPolyPolyline:
        player.PolyPolyline(PolyPolyPoints(r, false));
        break;
    case EmrPolyPolygon:
        player.PolyPolygon(PolyPolyPoints(r, false));
        break;
    case EmrPolyBezier16:
        player.PolyBezier(PolyPoints(r, true));
        break;
    case EmrPolygon16:
        player.Polygon(PolyPoints(r, true));
        break;
    case EmrPolyline16:
        player.Polyline(PolyPoints(r, true));
        break;
    case EmrPolyBezierTo16:
        player.PolyBezierTo(PolyPoints(r, true));
        break;
    case EmrPolylineTo16:
        player.PolylineTo(PolyPoints(r, true));
        break;
    case EmrPolyPolyline16:
        player.PolyPolyline(PolyPolyPoints(r, true));
        break;
    case EmrPolyPolygon16:
        player.PolyPolygon(PolyPolyPoints(r, true));
        break;
    case EmrSetWindowExtEx:
        player.SetWindowExt(SizeL(r, 8));
        break;
    case EmrSetWindowOrgEx:
        player.SetWindowOrg(PointL(r, 8));
        break;
    case EmrSetViewportExtEx:
        player.SetViewportExt(SizeL(r, 8));
        break;
    case EmrSetViewportOrgEx:
        player.SetViewportOrg(PointL(r, 8));
        break;
    case EmrScaleViewportExtEx:
        player.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EmrScaleWindowExtEx:
        player.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EmrSetMapMode:
        player.SetMapMode(r.I32(8));
        break;
    case EmrSetBkMode:
        player.SetBkMode(r.I32(8));
        break;
    case EmrSetPolyFillMode:
        player.SetPolyFillMode(r.I32(8));
        break;
    case EmrSetTextAlign:
        player.SetTextAlign(r.U32(8));
        break;
    case EmrSetTextColor:
        player.SetTextColor(ColourOf(r.U32(8)));
        break;
    case EmrSetBkColor:
        player.SetBkColor(ColourOf(r.U32(8)));
        break;
    case EmrMoveToEx:
        player.MoveTo(PointL(r, 8));
        break;
    case EmrLineTo:
        player.LineTo(PointL(r, 8));
        break;
    case EmrExcludeClipRect:
        player.ExcludeClipRect(RectL(r, 8));
        break;
    case EmrIntersectClipRect:
        player.IntersectClipRect(RectL(r, 8));
        break;
    case EmrSaveDc:
        player.SaveDC();
        break;
    case EmrRestoreDc:
        player.RestoreDC(r.I32(8));
        break;
    case EmrSetWorldTransform:
        // Mode 4, which GDI's ModifyWorldTransform takes as replacing the matrix, lets one player
        // method serve both records.
        player.ModifyWorldTransform(TransformAt(r, 8), 4);
        break;
    case EmrModifyWorldTransform:
        player.ModifyWorldTransform(TransformAt(r, 8), r.I32(32));
        break;
    case EmrSelectObject:
        player.SelectObject(r.U32(8));
        break;
    case EmrDeleteObject:
        player.DeleteObject(r.U32(8));
        break;
    case EmrCreatePen:
        player.SetObject(r.U32(8), MakePen(r.U32(12), r.I32(16), ColourOf(r.U32(24))));
        break;
    case EmrExtCreatePen:
        player.SetObject(r.U32(8), MakePen(r.U32(28), r.U32(32), ColourOf(r.U32(40))));
        break;
    case EmrCreateBrushIndirect:
        player.SetObject(r.U32(8), MakeBrush(r.U32(12), ColourOf(r.U32(16)), r.U32(20)));
        break;
    // Both start as a solid grey brush and take the record's bitmap as their pattern only when one
    // decodes.
    case EmrCreateMonoBrush:
    case EmrCreateDibPatternBrushPt: {
        GdiObject brush = MakeBrush(0, Qt::gray, 0);
        const QImage pattern = RecordBitmap(r, 16, 24, budget);
        if (!pattern.isNull())
            brush.brush = QBrush(pattern.convertToFormat(QImage::Format_RGB32));
        player.SetObject(r.U32(8), brush);
        break;
    }
    case EmrExtCreateFontIndirectW:
        player.SetObject(r.U32(8), FontOf(r));
        break;
    case EmrEllipse:
        player.Ellipse(RectL(r, 8));
        break;
    case EmrRectangle:
        player.Rectangle(RectL(r, 8));
        break;
    case EmrRoundRect:
        player.RoundRect(RectL(r, 8), SizeL(r, 24));
        break;
    case EmrArc:
    case EmrArcTo:
        player.Arc(GdiPlayer::OpenArc, RectL(r, 8), PointL(r, 24), PointL(r, 32));
        break;
    case EmrChord:
        player.Arc(GdiPlayer::ChordArc, RectL(r, 8), PointL(r, 24), PointL(r, 32));
        break;
    case EmrPie:
        player.Arc(GdiPlayer::PieArc, RectL(r, 8), PointL(r, 24), PointL(r, 32));
        break;
    case EmrSetArcDirection:
        player.SetArcDirection(r.I32(8));
        break;
    case EmrBeginPath:
        player.BeginPath();
        break;
    case EmrEndPath:
        player.EndPath();
        break;
    case EmrCloseFigure:
        player.CloseFigure();
        break;
    case EmrFillPath:
        player.FillPath();
        break;
    case EmrStrokeAndFillPath:
        player.StrokeAndFillPath();
        break;
    case EmrStrokePath:
        player.StrokePath();
        break;
    case EmrSelectClipPath:
        player.SelectClipPath(r.I32(8));
        break;
    case EmrAbortPath:
        player.AbortPath();
        break;
    case EmrFillRgn:
        player.FillRegion(RegionRects(r, 32, r.U32(24)), r.U32(28));
        break;
    case EmrPaintRgn:
        player.FillRegion(RegionRects(r, 28, r.U32(24)), std::nullopt);
        break;
    case EmrExtSelectClipRgn:
        player.SelectClipRegion(RegionRects(r, 16, r.U32(8)), r.I32(12));
        break;
    case EmrBitBlt:
    case EmrStretchBlt: {
        // Here the destination is x, y, width and height, not two corners as RectL reads them.
        // Without a bitmap only the raster operation at 40 is applied to the destination.
        const QRectF dest(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
        const QImage bitmap = RecordBitmap(r, 84, 92, budget);
        if (bitmap.isNull()) {
            player.PatBlt(dest, r.U32(40));
        } else {
            // StretchBlt gives the source size at 100; BitBlt copies a source as large as its
            // destination.
            const QSizeF size = type == EmrStretchBlt ? SizeL(r, 100) : dest.size();
            player.DrawBitmap(dest, bitmap, QRectF(PointL(r, 44), size), r.U32(40));
        }
        break;
    }
    case EmrStretchDiBits: {
        const QImage bitmap = RecordBitmap(r, 48, 56, budget);
        // Destination x and y are at 24 and 28 with its size at 72 and 76; the source rectangle is
        // at 32 to 44 and the raster operation at 68.
        player.DrawBitmap(QRectF(r.I32(24), r.I32(28), r.I32(72), r.I32(76)), bitmap,
                          QRectF(r.I32(32), r.I32(36), r.I32(40), r.I32(44)), r.U32(68));
        break;
    }
    case EmrExtTextOutA:
        PlayText(r, player, false);
        break;
    case EmrExtTextOutW:
        PlayText(r, player, true);
        break;
    default:
        break; // comments (EMF+), palettes, colour management and the rest
    }
}

// Where the picture frame lies: its size in output pixels and the mapping of
// reference-device pixels onto it.
struct EmfFrame {
    // Output size in whole pixels, from the frame and the screen's resolution.
    QSize size;
    QTransform onOutput;
    // 96 pixels an inch, about 3.78 a millimetre, stands in when the header gives no usable device
    // size.
    double pixelsPerMm = 96 / 25.4;
};

// The header must hold at least 88 bytes, be of type 1 and carry the signature at 40; its own
// size, at 4, must lie within the file.
EmfFrame ReadFrame(const MetafileRecord& file) {
    if (!file.Has(0, 88) || file.U32(0) != EmrHeader || file.U32(40) != EmfSignature)
        FailPicture(QStringLiteral("不是有效的 EMF 文件"));
    const quint32 headerBytes = file.U32(4);
    if (headerBytes < 88 || !file.Has(0, headerBytes))
        FailPicture(QStringLiteral("文件不完整"));

    // The frame is in hundredths of a millimetre; the reference device's size in
    // pixels and millimetres (micrometres in newer headers) gives its resolution.
    const QRectF frame = RectL(file, 24);
    // The reference device is given in millimetres at 80 and 84 and in pixels at 72 and 76; a
    // header of 108 bytes or more can give micrometres at 100 and 104, which are preferred when
    // positive. For example, 1920 pixels over 320 mm makes 6 pixels a millimetre.
    double deviceMm = file.I32(80);
    double deviceMmY = file.I32(84);
    if (headerBytes >= 108 && file.I32(100) > 0 && file.I32(104) > 0) {
        deviceMm = file.I32(100) / 1000.0;
        deviceMmY = file.I32(104) / 1000.0;
    }
    EmfFrame result;
    const double pixelsPerMmX =
        deviceMm > 0 && file.I32(72) > 0 ? file.I32(72) / deviceMm : result.pixelsPerMm;
    const double pixelsPerMmY =
        deviceMmY > 0 && file.I32(76) > 0 ? file.I32(76) / deviceMmY : result.pixelsPerMm;

    const double ppi = Screen::PixelsPerInch();
    // Hundredths of a millimetre × ppi / 2540: a 21000-wide frame (210 mm) at 96 ppi gives 793.7,
    // rounded to 794 pixels.
    const double width = std::round(frame.width() * ppi / 2540);
    const double height = std::round(frame.height() * ppi / 2540);
    // The pixel limit grows with the file's size.
    CheckPictureSize(static_cast<qint64>(width), static_cast<qint64>(height),
                     MetafilePixelLimit(file.Size()));

    // Hundredths of a millimetre divided by 100 give millimetres, which the device's pixels a
    // millimetre turn into device pixels.
    const QRectF frameOnDevice(frame.left() / 100 * pixelsPerMmX, frame.top() / 100 * pixelsPerMmY,
                               frame.width() / 100 * pixelsPerMmX,
                               frame.height() / 100 * pixelsPerMmY);
    result.size = QSize(static_cast<int>(width), static_cast<int>(height));
    // The translation applies first, moving the frame's top-left corner to the origin; the scale
    // then stretches the frame onto the output size.
    result.onOutput =
        QTransform::fromTranslate(-frameOnDevice.left(), -frameOnDevice.top()) *
        QTransform::fromScale(width / frameOnDevice.width(), height / frameOnDevice.height());
    // Only the horizontal resolution is handed on.
    result.pixelsPerMm = pixelsPerMmX;
    return result;
}

MetafileRecord WholeFile(const QByteArray& bytes) {
    return MetafileRecord(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

} // namespace

// Reads the header alone, with the same checks and size limit as playing.
QSize EnhancedMetafileSize(const QByteArray& bytes) {
    return ReadFrame(WholeFile(bytes)).size;
}

void PlayEnhancedMetafile(const QByteArray& bytes, QImage& canvas) {
    const MetafileRecord file = WholeFile(bytes);
    const EmfFrame frame = ReadFrame(file);
    GdiPlayer player(canvas);
    // The frame's mapping is set before any record plays, so every coordinate goes through it.
    player.SetDeviceTransform(frame.onOutput, frame.pixelsPerMm);
    BitmapBudget budget(bytes.size());

    // Starts at 0, so the header is the first record read; type 1 has no case in PlayRecord and is
    // skipped.
    qsizetype at = 0;
    while (true) {
        if (!file.Has(at, 8))
            FailPicture(QStringLiteral("文件不完整"));
        const quint32 type = file.U32(at);
        const quint32 size = file.U32(at + 4);
        // A size below 8 could not cover the record's own head, and a size of 0 would leave the
        // walk in place for ever.
        if (size < 8 || size % 4 != 0)
            FailPicture(QStringLiteral("图元文件记录损坏"));
        if (!file.Has(at, size))
            FailPicture(QStringLiteral("文件不完整"));
        // The end-of-file record is not played; a file without one ends in the incomplete-file
        // failure once its bytes run out.
        if (type == EmrEof)
            break;
        // The view spans exactly size bytes, so PlayRecord's offsets are relative to the record's
        // start.
        PlayRecord(type, MetafileRecord(file.Data(at, size), size), player, budget);
        at += size;
    }
}
