/*
 * Checks the shared behaviour of drawn objects through Probe, a minimal TGraphics whose Paint
 * draws one selection handle. Mouse slots clamp points to the surface. A new object copies the
 * surface's styles with a clear brush, and DrawOn restores the canvas styles that painting
 * changed. The style record written by SaveTo reads back through LoadFrom and refuses truncated
 * bytes. TWriter and TReader keep typed values and list markers, and TPointX converts between
 * picture and display at the document's zoom.
 */
#include "FakeEntries.h"
#include "TestSupport.h"

#include "core/Document.h"
#include "core/Graphics.h"

#include <gtest/gtest.h>

namespace {

// Records the clamped points its mouse slots receive, and paints handles.
class Probe : public TGraphics {
public:
    using TGraphics::TGraphics;
    QString GetCaption() const override { return QStringLiteral("探针"); }
    bool HitTest(const QPoint&) override { return false; }
    void Paint(Picture& picture) override {
        Canvas& canvas = picture.GetCanvas();
        // Pen mode and brush colour are changed here so DrawOnPutsTheCanvasStylesBack has
        // something for DrawOn to restore.
        canvas.Pen.Mode = pmXor;
        canvas.Brush.SetColor(clBlue);
        DrawSelectionHandles(canvas, {QPoint(10, 10)});
    }
    void PaintPreview(Canvas&, const QPoint&) override {}
};

} // namespace

TEST(ObjectBase, MouseSlotsClampToTheSurface) {
    FakeSurface surface(300, 200);
    TVectorGraph document(&surface, QString());
    Probe probe(&document, &surface);
    struct Case {
        QPoint in, out;
    };
    // Clamping keeps x within 0..300 and y within 0..200, the width and height themselves
    // included: (350, 250) becomes (300, 200) and (-1, -1) becomes (0, 0).
    for (const Case c : {Case{{-5, 40}, {0, 40}}, Case{{350, 250}, {300, 200}},
                         Case{{299, 199}, {299, 199}}, Case{{-1, -1}, {0, 0}}}) {
        // The slots change their point argument in place, so each gets its own copy to check.
        QPoint down = c.in, move = c.in, up = c.in;
        probe.MouseDown(surface.SurfaceCanvas(), mbLeft, 0, down);
        probe.MouseMove(surface.SurfaceCanvas(), 0, move);
        probe.MouseUp(surface.SurfaceCanvas(), mbLeft, 0, up);
        EXPECT_EQ(down, c.out);
        EXPECT_EQ(move, c.out);
        EXPECT_EQ(up, c.out);
    }
}

TEST(ObjectBase, NewObjectCopiesSurfaceStylesWithAHollowBrush) {
    FakeSurface surface;
    Canvas& canvas = surface.SurfaceCanvas();
    canvas.Pen.Width = 3;
    canvas.Pen.Color = clBlue;
    canvas.Brush.SetColor(clRed);
    canvas.Font.Add(fsItalic);
    TVectorGraph document(&surface, QString());
    Probe probe(&document, &surface);
    // Changing the canvas after construction shows the object kept copies: its pen stays 3 wide
    // and blue.
    canvas.Pen.Width = 1;
    canvas.Pen.Color = clBlack;
    EXPECT_EQ(probe.Pen.Width, 3);
    EXPECT_EQ(probe.Pen.Color, clBlue);
    EXPECT_EQ(probe.Brush.Style(), bsClear);
    EXPECT_EQ(probe.Brush.Color(), clRed);
    EXPECT_TRUE(probe.Font.Has(fsItalic));
    EXPECT_EQ(probe.State, 0);
    EXPECT_FALSE(probe.Selected);
    EXPECT_EQ(probe.GetInfo(), QString());
}

TEST(ObjectBase, DrawOnPutsTheCanvasStylesBack) {
    FakeSurface surface;
    TVectorGraph document(&surface, QString());
    Probe probe(&document, &surface);
    probe.Pen.Color = clBlue;
    Picture picture(30, 30, pf24bit);
    Canvas& canvas = picture.GetCanvas();
    canvas.Pen.Color = RGBColor(1, 2, 3);
    canvas.Font.Height = 20;
    const TPen pen = canvas.Pen;
    const TBrush brush = canvas.Brush;
    const TFont font = canvas.Font;
    probe.DrawOn(picture);
    EXPECT_EQ(canvas.Pen, pen);
    EXPECT_EQ(canvas.Brush, brush);
    EXPECT_EQ(canvas.Font, font);
    // The handle: a 7 x 7 square centred on (10, 10), red inside, outlined with the pen.
    EXPECT_EQ(PixelBytes(picture, 10, 10), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(PixelBytes(picture, 7, 7), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(PixelBytes(picture, 13, 13), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(PixelBytes(picture, 14, 14), (std::array<int, 3>{255, 255, 255}));
}

TEST(ObjectBase, StyleRecordRoundTripAddsStylesOnly) {
    FakeSurface surface;
    TVectorGraph document(&surface, QString());
    Probe written(&document, &surface);
    written.Font.Name = QStringLiteral("宋体");
    written.Font.Height = -16;
    written.Font.Color = clBlue;
    written.Font.Add(fsUnderline);
    written.Brush.SetColor(RGBColor(9, 8, 7));
    written.Brush.SetStyle(bsCross);
    written.Pen = {clRed, 4, psDot, pmNotXor};
    QByteArray bytes;
    TWriter writer(&bytes);
    written.SaveTo(writer);

    Probe read(&document, &surface);
    // Bold is set before loading and was not written as set, so LoadFrom only adds the styles
    // written as present and clears none.
    read.Font.Add(fsBold);
    TReader reader(bytes);
    read.LoadFrom(reader);
    EXPECT_EQ(read.Font.Name, QStringLiteral("宋体"));
    EXPECT_EQ(read.Font.Height, -16);
    EXPECT_EQ(read.Font.Color, clBlue);
    EXPECT_TRUE(read.Font.Has(fsUnderline));
    EXPECT_TRUE(read.Font.Has(fsBold)) << "a false style removes nothing";
    EXPECT_EQ(read.Brush, written.Brush);
    EXPECT_EQ(read.Pen, written.Pen);
}

TEST(ObjectBase, DamagedRecordRaisesAnErrorInsteadOfReadingGarbage) {
    FakeSurface surface;
    TVectorGraph document(&surface, QString());
    Probe probe(&document, &surface);
    QByteArray bytes;
    TWriter writer(&bytes);
    probe.SaveTo(writer);
    // Cuts of 0, 1 and 5 bytes, and one byte short of the whole record, must each throw EReadError
    // rather than load partial values.
    for (int cut : {0, 1, 5, static_cast<int>(bytes.size()) - 1}) {
        TReader reader(bytes.left(cut));
        EXPECT_THROW(probe.LoadFrom(reader), EReadError) << cut;
    }
}

TEST(ObjectBase, TypedValuesAndListMarkers) {
    QByteArray bytes;
    TWriter writer(&bytes);
    writer.WriteListBegin();
    writer.WriteInteger(-7);
    writer.WriteFloat(0.25);
    writer.WriteWideString(QStringLiteral("文本"));
    writer.WriteListEnd();
    TReader reader(bytes);
    reader.ReadListBegin();
    EXPECT_FALSE(reader.EndOfList());
    EXPECT_EQ(reader.ReadInteger(), -7);
    EXPECT_EQ(reader.ReadFloat(), 0.25);
    // After the integer and the float, the next value written is a wide string, so asking for an
    // integer throws.
    EXPECT_THROW(reader.ReadInteger(), EReadError) << "a text is not an integer";
}

TEST(ObjectBase, PointXConvertsAtTheDocumentZoom) {
    TVectorGraph document(nullptr, QString());
    Probe owner(&document, nullptr);
    TPointX point(&owner);
    document.Zoom = 2.0;
    // SetDisplayPoint divides by the zoom: (101, 55) / 2 = (50.5, 27.5).
    point.SetDisplayPoint(QPoint(101, 55));
    EXPECT_DOUBLE_EQ(point.X, 50.5);
    EXPECT_DOUBLE_EQ(point.Y, 27.5);
    document.Zoom = 1.0;
    // DisplayPoint multiplies and drops the fraction: 50.5 gives 50 and 27.5 gives 27 at zoom 1;
    // at 0.5, 25.25 gives 25 and 13.75 gives 13.
    EXPECT_EQ(point.DisplayPoint(), QPoint(50, 27));
    document.Zoom = 0.5;
    EXPECT_EQ(point.DisplayPoint(), QPoint(25, 13));
}
