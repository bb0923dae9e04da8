#include "objects/ScaleBar.h"

#include "core/Canvas.h"
#include "core/Colors.h"
#include "core/Units.h"
#include "objects/Labels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLeast = 0.15, kMost = 0.25, kAimed = 0.2;

} // namespace

TRoundLength RoundScaleLength(double pixelsPerUnit, int pictureWidth) {
    if (!(pixelsPerUnit > 0) || pictureWidth <= 0)
        return {};
    const double aimed = kAimed * pictureWidth / pixelsPerUnit;
    const double power = std::pow(10.0, std::floor(std::log10(aimed)));
    TRoundLength best;
    double bestMiss = INFINITY;
    // The steps of 1, 2, 5 first; the others only where those miss the span.
    for (const auto& steps : {std::initializer_list<double>{1, 2, 5}, std::initializer_list<double>{1.5, 3, 7.5}}) {
        for (const double scale : {0.1, 1.0, 10.0})
            for (const double step : steps) {
                const double length = step * power * scale;
                const double share = length * pixelsPerUnit / pictureWidth;
                const double miss = std::abs(std::log(share / kAimed));
                if (share >= kLeast && share <= kMost && miss < bestMiss) {
                    best = {length, length * pixelsPerUnit};
                    bestMiss = miss;
                }
            }
        if (best.Length > 0)
            return best;
    }
    return best;
}

QString RoundLengthText(double length, TLengthUnit unit) {
    // Round lengths carry at most a few significant digits.
    return QString::number(length, 'g', 6) + QLatin1Char(' ') + UnitSymbol(unit);
}

int ScaleBarInterval(int pixelsPerInch, double zoom) {
    // 12.7 is half of 25.4 millimetres to the inch.
    return static_cast<int>(std::trunc(static_cast<long double>(pixelsPerInch) / 12.7L * zoom));
}

QString TScaleLine::GetCaption() const {
    return QStringLiteral("比例尺");
}

void TScaleLine::LoadFrom(TReader& reader) {
    TRectangle::LoadFrom(reader);
    Text = reader.ReadString();
}

void TScaleLine::SaveTo(TWriter& writer) const {
    TRectangle::SaveTo(writer);
    writer.WriteString(Text);
}

QString TScaleLine::GetInfo() const {
    return QStringLiteral("比例尺=") + Text + QStringLiteral("\r\n");
}

void TScaleLine::DrawScaleBar(Canvas& canvas) {
    if (Document && Document->Calibration) {
        DrawTrueBar(canvas);
        return;
    }
    // Against the whole composite drawn on, of which a view holds a part, and
    // which the surface takes its height from only after it has shown it.
    SetStartPoint(QPoint(10, canvas.Target().Extent().height() - 15));
    const int a = StartPoint().x();
    const int b = StartPoint().y();
    const int c = ScaleBarInterval(MeasurePixelsPerInch, Zoom());
    SetEndPoint(StartPoint() + QPoint(10 * c, 5));

    const int keptHeight = canvas.Font.Height;
    canvas.Font.Height = static_cast<int>(std::trunc(keptHeight * Zoom()));
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    const int y0 = b + 5;
    for (int i = 0; i <= 10; ++i) {
        const int x = a + c * i;
        canvas.MoveTo(x, y0);
        canvas.LineTo(x, i % 5 == 0 ? y0 - 12 : y0 - 6);
        if (i < 10) {
            canvas.MoveTo(x, y0);
            canvas.LineTo(x + c, y0);
        }
        // A font given by point size has a negative height: the text stands
        // above the middle tick.
        if (i == 5)
            canvas.TextOut(x - 10, y0 - 12 + canvas.Font.Height, Text);
    }
    canvas.Font.Height = keptHeight;
}

void TScaleLine::DrawTrueBar(Canvas& canvas) {
    const QSize picture = Document->LatestPicture().Image().size();
    const TRoundLength round = RoundScaleLength(Document->PixelsPerUnit(), picture.width());
    if (round.Length <= 0)
        return;
    const QSize extent = canvas.Target().Extent();
    const int size = LabelPixelSize(*this, Font);
    canvas.Font.Height = -size;
    const QString text = RoundLengthText(round.Length, Document->Units.Unit);
    // Seen at the picture's size: as thick as a stroke of the label's letters.
    const int thickness = std::max(2, size / 6);
    const int margin = std::max(10, size);
    const int length = std::max(1, static_cast<int>(std::lround(round.Pixels * Zoom())));
    const QRect bar(extent.width() - margin - length, extent.height() - margin - thickness, length, thickness);
    // Ends rising from the bar, so that where it starts and stops is plain.
    const QRect ends[] = {QRect(bar.left(), bar.top() - 2 * thickness, thickness, 3 * thickness),
                          QRect(bar.right() + 1 - thickness, bar.top() - 2 * thickness, thickness, 3 * thickness)};
    const int halo = std::max(1, size / 14);
    canvas.Pen.Mode = pmCopy;
    canvas.Brush.SetColor(FromQColor(HaloColour(Pen.Color)));
    for (const QRect& part : {bar, ends[0], ends[1]})
        canvas.FillRect(part.adjusted(-halo, -halo, halo, halo));
    canvas.Brush.SetColor(Pen.Color);
    for (const QRect& part : {bar, ends[0], ends[1]})
        canvas.FillRect(part);
    const QPointF top(QRectF(bar).center().x(), ends[0].top() - halo);
    DrawLabel(canvas, PlaceLabel(canvas, text, top, QPointF(0, -1), halo), text);
    // Picked on the band of the bar and its ends.
    SetStartPoint(ends[0].topLeft());
    SetEndPoint(bar.bottomRight() + QPoint(1, 1));
}

void TScaleLine::Paint(Picture& picture) {
    Canvas& canvas = picture.GetCanvas();
    DrawScaleBar(canvas);
    if (!Selected)
        return;
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    DrawSelectionHandles(canvas, {s, QPoint(s.x(), e.y()), QPoint(e.x(), s.y()), e});
}
