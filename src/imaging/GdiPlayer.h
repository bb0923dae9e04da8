#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>
#include <optional>
#include <unordered_map>
#include <vector>

// A drawing object of a metafile: pen, brush, font, or something the player
// keeps only to hold its slot (palette, region).
struct GdiObject {
    enum Kind { Pen, Brush, Font, Other } kind = Other;
    QPen pen;
    QBrush brush;
    QFont font;
    double fontHeight = 0; // logical units; negative is the character height
    double escapement = 0; // degrees, counter-clockwise
    int charset = 0;
};

// Text in the 8-bit code page of a font's character set (GBK for GB2312).
QString DecodeAnsi(QByteArrayView bytes, int charset);
// A COLORREF (0x00BBGGRR) as a colour.
QColor ColourOf(quint32 colorRef);
// A pen of the given style bits (line style, end cap, join, geometric) and width
// in logical units; a cosmetic pen of width 0 or 1 is one pixel wide.
GdiObject MakePen(quint32 style, double width, QColor colour);
// A solid, null or hatched brush; other styles fill with the colour.
GdiObject MakeBrush(quint32 style, QColor colour, quint32 hatch);
GdiObject MakeFont(double height, double escapementTenths, int weight, bool italic, bool underline,
                   bool strikeOut, int charset, const QString& face);

// The part of the Windows graphics device that metafiles drive, played onto a
// 32-bit canvas with QPainter: mapping modes with window and viewport,
// a world transform, saved states, drawing objects, clipping by rectangles and
// regions, paths, lines, shapes, arcs, text and bitmaps. Raster operations
// other than the four common bitmap ones are drawn as plain copies.
// Coordinates are logical units unless a name says device.
class GdiPlayer {
public:
    // The canvas (Format_RGB32) must outlive the player.
    explicit GdiPlayer(QImage& canvas);

    // Reference-device pixels to output pixels (for EMF: the frame onto the
    // output); pixelsPerMm is the device resolution the fixed mapping modes use.
    void SetDeviceTransform(const QTransform& transform, double pixelsPerMm);
    void SetMapMode(int mode);
    void SetWindowOrg(QPointF origin);
    void SetWindowExt(QSizeF extent);
    void SetViewportOrg(QPointF origin);
    void SetViewportExt(QSizeF extent);
    void OffsetWindowOrg(QPointF by) { SetWindowOrg(state_.windowOrg + by); }
    void OffsetViewportOrg(QPointF by) { SetViewportOrg(state_.viewportOrg + by); }
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    // mode: 1 identity, 2 multiply on the left, 3 on the right, 4 set.
    void ModifyWorldTransform(const QTransform& transform, int mode);

    void SaveDC();
    // Negative: that many states back; positive: the n-th saved state.
    void RestoreDC(int which);

    // EMF names its slots; WMF takes the lowest free one.
    void SetObject(quint32 index, GdiObject object);
    quint32 AddObject(GdiObject object);
    void SelectObject(quint32 index);
    void DeleteObject(quint32 index);

    void SetTextColor(QColor colour) { state_.textColour = colour; }
    void SetBkColor(QColor colour) { state_.bkColour = colour; }
    void SetBkMode(int mode) { state_.opaqueBk = mode == 2; }
    void SetTextAlign(quint32 align) { state_.textAlign = align; }
    void SetPolyFillMode(int mode) { state_.winding = mode == 2; }
    void SetArcDirection(int direction) { state_.clockwise = direction == 2; }

    void MoveTo(QPointF point);
    void LineTo(QPointF point);
    void Polyline(const QPolygonF& points);
    void PolylineTo(const QPolygonF& points);
    void PolyBezier(const QPolygonF& points);
    void PolyBezierTo(const QPolygonF& points);
    void Polygon(const QPolygonF& points);
    void PolyPolygon(const std::vector<QPolygonF>& polygons);
    void PolyPolyline(const std::vector<QPolygonF>& lines);
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, QSizeF corner);
    void Ellipse(const QRectF& box);
    enum ArcKind { OpenArc, ChordArc, PieArc };
    void Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    // ETO_OPAQUE fills the rectangle with the background colour first.
    void TextOut(QPointF reference, const QString& text, quint32 options, const QRectF& rect);
    // Text in the 8-bit code page of the selected font's character set.
    QString DecodeText(QByteArrayView bytes) const;
    void DrawBitmap(const QRectF& dest, const QImage& image, const QRectF& source, quint32 rop);
    // A bit-block transfer with no source bitmap: fills with the brush, white or black.
    void PatBlt(const QRectF& dest, quint32 rop);
    // Rectangles in logical units, filled with the given object's brush or the selected one.
    void FillRegion(const std::vector<QRectF>& rects, std::optional<quint32> brushIndex);

    void IntersectClipRect(const QRectF& rect);
    void ExcludeClipRect(const QRectF& rect);
    // Rectangles in device units; mode 1 and, 2 or, 3 xor, 4 diff, 5 copy;
    // no rectangles with copy removes the clipping.
    void SelectClipRegion(const std::vector<QRectF>& deviceRects, int mode);

    void BeginPath();
    void EndPath() { inPath_ = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void SelectClipPath(int mode);

private:
    struct State {
        int mapMode = 1;
        QPointF windowOrg;
        QSizeF windowExt{1, 1};
        QPointF viewportOrg;
        QSizeF viewportExt{1, 1};
        QTransform world;
        QPen pen{QColor(Qt::black), 0};
        QBrush brush{Qt::white};
        GdiObject font;
        QColor textColour = Qt::black;
        QColor bkColour = Qt::white;
        bool opaqueBk = true;
        quint32 textAlign = 0;
        bool winding = false;
        bool clockwise = false;
        QPointF position;
        std::optional<QRegion> clip; // output pixels; none clips nothing
    };

    QTransform PageTransform() const;
    QTransform Transform() const { return state_.world * PageTransform() * device_; }
    void Apply(); // puts the transform and the clipping on the painter
    void Draw(const QPainterPath& path, bool fill, bool stroke);
    void SetClip(const QRegion& region, int mode);
    QRegion Full() const { return QRegion(canvas_.rect()); }
    // The canvas with a pixel to spare on each side: clipping beyond it changes nothing.
    QRect CanvasBounds() const { return canvas_.rect().adjusted(-1, -1, 1, 1); }
    // An output rectangle cut to CanvasBounds; empty when it is not finite.
    QRect OnCanvas(const QRectF& rect) const;
    QPainterPath ArcPath(ArcKind kind, const QRectF& box, QPointF start, QPointF end) const;

    QImage& canvas_;
    QPainter painter_;
    QTransform device_;
    double pixelsPerMm_ = 96 / 25.4;
    State state_;
    std::vector<State> saved_;
    std::unordered_map<quint32, GdiObject> objects_;
    quint32 firstFree_ = 0; // every slot below it is taken
    bool inPath_ = false;
    QPainterPath path_;
};
