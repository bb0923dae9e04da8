/*
 * Base behaviour of every drawn object. An object takes its font, brush and pen from the surface's
 * canvas when built, and converts between display and picture coordinates by the document's zoom.
 * It writes and reads its style in one fixed order and draws with its own style. Free helpers
 * clamp pointer positions, mark selection and draw handles, and convert points to and from
 * placements.
 */
#include "core/Graphics.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/Platform.h"

#include <cmath>

TGraphics::TGraphics(TVectorGraph* document, ISurface* surface) : Document(document), Surface(surface) {
    if (surface) {
        const Canvas& canvas = surface->SurfaceCanvas();
        Font = canvas.Font;
        Brush = canvas.Brush;
        Pen = canvas.Pen;
    }
    // Set after the copy, so every object starts unfilled even when the canvas brush was solid or
    // there is no surface.
    Brush.SetStyle(bsClear);
}

TGraphics::~TGraphics() = default;

// Without a document the zoom is 1, so display and picture coordinates coincide.
double TGraphics::Zoom() const { return Document ? Document->Zoom : 1.0; }

QPoint TGraphics::ToDisplay(double x, double y) const {
    // Truncation goes toward zero: x = 2.7 at zoom 1.5 gives 4.05 and so 4, and −1.5 gives −1.
    return QPoint(static_cast<int>(std::trunc(x * Zoom())), static_cast<int>(std::trunc(y * Zoom())));
}

QPointF TGraphics::ToPicture(const QPoint& point) const {
    // There is no rounding here, so this undoes ToDisplay only up to the truncation.
    return QPointF(point.x() / Zoom(), point.y() / Zoom());
}

void TGraphics::SaveTo(TWriter& writer) const {
    // LoadFrom reads these fields in exactly this order. Adding or moving a field here without the
    // same change there misaligns every later value of the record.
    writer.WriteInteger(Font.Size());
    writer.WriteInteger(Font.Height);
    writer.WriteInteger(Font.Color);
    writer.WriteString(Font.Name);
    writer.WriteInteger(Font.Charset);
    writer.WriteInteger(Font.Pitch);
    writer.WriteBoolean(Font.Has(fsBold));
    writer.WriteBoolean(Font.Has(fsItalic));
    writer.WriteBoolean(Font.Has(fsUnderline));
    writer.WriteBoolean(Font.Has(fsStrikeOut));
    writer.WriteInteger(Brush.Color());
    writer.WriteInteger(Brush.Style());
    writer.WriteInteger(Pen.Color);
    writer.WriteInteger(Pen.Width);
    writer.WriteInteger(Pen.Style);
    writer.WriteInteger(Pen.Mode);
}

void TGraphics::LoadFrom(TReader& reader) {
    // Out-of-range values stop loading with EReadError. Colours, the font name and the pen width
    // are taken as read.
    auto inRange = [](qint32 value, int low, int high) {
        if (value < low || value > high)
            throw EReadError(QStringLiteral("Invalid property value"));
        return value;
    };
    Font.SetSize(inRange(reader.ReadInteger(), -MaxFontHeight, MaxFontHeight));
    Font.Height = inRange(reader.ReadInteger(), -MaxFontHeight, MaxFontHeight);
    Font.Color = reader.ReadInteger();
    Font.Name = reader.ReadString();
    Font.Charset = inRange(reader.ReadInteger(), 0, 255);
    Font.Pitch = TFontPitch(inRange(reader.ReadInteger(), fpDefault, fpFixed));
    // A false style adds nothing and removes nothing.
    for (TFontStyle style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (reader.ReadBoolean())
            Font.Add(style);
    Brush.SetColor(reader.ReadInteger());
    Brush.SetStyle(TBrushStyle(inRange(reader.ReadInteger(), bsSolid, bsDiagCross)));
    Pen.Color = reader.ReadInteger();
    Pen.Width = reader.ReadInteger();
    Pen.Style = TPenStyle(inRange(reader.ReadInteger(), psSolid, psInsideFrame));
    Pen.Mode = TPenMode(inRange(reader.ReadInteger(), pmBlack, pmNotXor));
}

void TGraphics::DrawOn(Picture& picture) {
    // The object's own font, brush and pen are put on the picture's canvas before Paint, so
    // subclasses draw with the object's style rather than whatever the canvas last held.
    Canvas& canvas = picture.GetCanvas();
    CanvasStyleGuard keep(canvas);
    canvas.Font = Font;
    canvas.Brush = Brush;
    canvas.Pen = Pen;
    Paint(picture);
}

void TGraphics::DrawPreviewOn(Canvas& canvas, const QPoint& point) {
    CanvasStyleGuard keep(canvas);
    canvas.Font = Font;
    canvas.Brush = Brush;
    canvas.Pen = Pen;
    PaintPreview(canvas, point);
}

void TGraphics::MouseDown(Canvas&, TMouseButton, TShiftState, QPoint& point) {
    // These base handlers only clamp the point in place. Overrides that call them go on with the
    // clamped point through the reference.
    ClampToSurface(*this, point);
}

void TGraphics::MouseMove(Canvas&, TShiftState, QPoint& point) { ClampToSurface(*this, point); }

void TGraphics::MouseUp(Canvas&, TMouseButton, TShiftState, QPoint& point) {
    ClampToSurface(*this, point);
}

void ClampToSurface(const TGraphics& object, QPoint& point) {
    if (!object.Surface)
        return;
    // The limits are 0 and the surface size inclusive. On a surface 100 wide, x = 130 becomes 100
    // and x = −4 becomes 0. Without a surface the point stays as given.
    if (point.x() > object.Surface->Width())
        point.setX(object.Surface->Width());
    if (point.y() > object.Surface->Height())
        point.setY(object.Surface->Height());
    if (point.x() < 0)
        point.setX(0);
    if (point.y() < 0)
        point.setY(0);
}

void SelectObject(TGraphics& object) { object.Selected = true; }

void UnselectObject(TGraphics& object) { object.Selected = false; }

void DrawSelectionHandles(Canvas& canvas, const QPolygon& points) {
    const TColor keptColour = canvas.Brush.Color();
    const TBrushStyle keptStyle = canvas.Brush.Style();
    // The pen mode is left at pmCopy afterwards. Only the brush's colour and style are put back.
    canvas.Pen.Mode = pmCopy;
    canvas.Brush.SetColor(clRed);
    for (const QPoint& p : points)
        canvas.Rectangle(p.x() - 3, p.y() - 3, p.x() + 4, p.y() + 4);
    canvas.Brush.SetColor(keptColour);
    canvas.Brush.SetStyle(keptStyle);
}

void DrawSelectionHandles(Canvas& canvas, const std::vector<THandle>& handles) {
    QPolygon points;
    for (const THandle& handle : handles)
        points << handle.At;
    DrawSelectionHandles(canvas, points);
}

void DrawSelectionHandles(Canvas& canvas, std::initializer_list<QPoint> points) {
    DrawSelectionHandles(canvas, QPolygon(QList<QPoint>(points)));
}

QPoint TPointX::DisplayPoint() const {
    // This is the same truncation as ToDisplay, with the zoom taken through the owner. A point
    // with no owner or no document uses zoom 1.
    const double zoom = Owner && Owner->Document ? Owner->Document->Zoom : 1.0;
    return QPoint(static_cast<int>(std::trunc(X * zoom)), static_cast<int>(std::trunc(Y * zoom)));
}

void TPointX::SetDisplayPoint(const QPoint& point) {
    const double zoom = Owner && Owner->Document ? Owner->Document->Zoom : 1.0;
    // Unrounded picture coordinates are stored: (5, 7) at zoom 2 becomes (2.5, 3.5).
    X = point.x() / zoom;
    Y = point.y() / zoom;
}

TPlacement PlacementOf(const std::vector<TPointX>& points, double measure) {
    TPlacement placement{{}, measure};
    placement.Points.reserve(points.size());
    for (const TPointX& point : points)
        placement.Points.emplace_back(point.X, point.Y);
    return placement;
}

std::vector<TPointX> PointsOf(const TPlacement& placement, const TGraphics* owner) {
    std::vector<TPointX> points;
    points.reserve(placement.Points.size());
    for (const QPointF& p : placement.Points) {
        // Each point gets the owner, so its DisplayPoint follows that owner's document zoom.
        TPointX point(owner);
        point.X = p.x();
        point.Y = p.y();
        points.push_back(point);
    }
    return points;
}
