#pragma once

#include "core/Graphics.h"

#include <QPoint>
#include <utility>

// A straight line drawn from the press to the release point; its property
// text reports its length in centimetres.
class TLine : public TGraphics {
public:
    using TGraphics::TGraphics;

    QString GetCaption() const override;
    void LoadFrom(TReader& reader) override;
    void SaveTo(TWriter& writer) const override;
    QString GetInfo() const override;
    bool HitTest(const QPoint& point) override;
    void Paint(Picture& picture) override;
    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    void MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    void MouseMove(Canvas& canvas, TShiftState shift, QPoint& point) override;
    void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;
    // The start and the end point, and the length.
    TPlacement GetPlacement() const override;
    void SetPlacement(const TPlacement& placement) override;
    // One at each end: 0 the start, 1 the end.
    std::vector<THandle> Handles() const override;
    void MoveHandle(int point, const QPointF& to) override;
    void PaintBand(Canvas& canvas) override;

    QPoint StartPoint() const { return ToDisplay(StartX, StartY); }
    QPoint EndPoint() const { return ToDisplay(EndX, EndY); }
    void SetStartPoint(const QPoint& point);
    void SetEndPoint(const QPoint& point);
    // The length in centimetres by the document's scale.
    double LengthInCm() const;

    double EndX = 0;
    double StartX = 0;
    double EndY = 0;
    double StartY = 0;
    // In picture pixels, so that a line reads the same at every zoom.
    double Length = 0;

protected:
    // The figure itself, shared by the rubber band and the finished line.
    virtual void DrawShape(Canvas& canvas, const QPoint& from, const QPoint& to);
    // What the finished line writes beside its figure.
    virtual void PaintLabel(Canvas&, const QPoint&, const QPoint&) {}
    // Erases the rubber band, follows the point, and draws it again.
    void FollowPointer(Canvas& canvas, const QPoint& point);

private:
    void MeasureLength();
};

// A line with an arrow head at its end point.
class TArrow : public TLine {
public:
    using TLine::TLine;

    QString GetCaption() const override;

protected:
    void DrawShape(Canvas& canvas, const QPoint& from, const QPoint& to) override;
};

// The measuring line: writes its length beside it on the picture and
// shows the live length in the document's hint window while it is dragged.
class TTextLine : public TLine {
public:
    using TLine::TLine;

    void PaintPreview(Canvas& canvas, const QPoint& point) override;
    void MouseUp(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) override;

    // The length as written on the picture and in the hint: "1.0cm".
    QString LengthText() const;

protected:
    // Beside the line's middle, off the line; at its start point when
    // labels keep the font's size.
    void PaintLabel(Canvas& canvas, const QPoint& start, const QPoint& end) override;
};

// Euclidean distance with the squares summed in 32-bit integers.
double PixelDistance(const QPoint& a, const QPoint& b);
// The two back corners of an arrow head at `to` for a shaft from `from`.
std::pair<QPoint, QPoint> ArrowHeadPoints(const QPoint& from, const QPoint& to);
// The head (20 pixels long, 10 wide) and then the shaft, with the canvas pen.
// Nothing is drawn when the two points coincide.
void DrawArrow(Canvas& canvas, const QPoint& from, const QPoint& to);
