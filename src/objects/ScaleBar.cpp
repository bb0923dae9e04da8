#include "objects/ScaleBar.h"

#include "core/Canvas.h"
#include "core/Units.h"

#include <cmath>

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

void TScaleLine::Paint(Picture& picture) {
    Canvas& canvas = picture.GetCanvas();
    DrawScaleBar(canvas);
    if (!Selected)
        return;
    const QPoint s = StartPoint();
    const QPoint e = EndPoint();
    DrawSelectionHandles(canvas, {s, QPoint(s.x(), e.y()), QPoint(e.x(), s.y()), e});
}
