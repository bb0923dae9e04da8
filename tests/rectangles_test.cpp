/*
 * Exercises TRectangle, TRoundRect and TEllipse against the document, surface and canvas that
 * ShapeFixture provides. A drag creates each shape, after which its measures, info text, drawing,
 * tint, hit test, saving and undo are checked. Shapes keep their corners in picture units, so the
 * zoom in force while drawing or measuring leaves the figures unchanged. The info text at the
 * document's default scale reads 96 picture pixels as one centimetre, as the 96 x 48 worked
 * example shows. RoundRectCorner sets the corners of rounded rectangles and also the hit region of
 * ellipses.
 */
#include "ShapeFixture.h"

#include "core/Geometry.h"
#include "objects/Rectangles.h"

#include <cmath>
#include <numbers>

namespace {

using RectangleFixture = ShapeFixture;

// Byte triples in PixelBytes order, blue first, which is why kRed has its 255 last.
const std::array<int, 3> kRed{0, 0, 255};
const std::array<int, 3> kBlack{0, 0, 0};
const std::array<int, 3> kWhite{255, 255, 255};

// Builds a shape bound to the fixture's document and surface. The caller holds it until Add moves
// it into the document.
template <typename Shape>
std::unique_ptr<Shape> Make(TVectorGraph& document, FakeSurface& surface) {
    return std::make_unique<Shape>(&document, &surface);
}

// The composite of a fresh document holding only the shape.
Picture Composed(TGraphics& shape, TVectorGraph& document) {
    // Starts from the document's picture at the current zoom and draws just this shape over it,
    // whether or not the shape was added.
    Picture picture(document.GetZoomedPicture(document.ZoomedRect()));
    shape.DrawOn(picture);
    return picture;
}

} // namespace

// The drag 10,10 to 106,58 spans 96 x 48 pixels: perimeter 288 / 96 = 3.0 cm and area 4608 / 9216
// = 0.5 square cm. Zoom changes none of this, while a scale of 2:1 doubles the lengths and
// quadruples the area to 2.0.
TEST_F(RectangleFixture, WorkedExampleReadsTheSameAtEveryZoom) {
    auto rect = Make<TRectangle>(document, surface);
    Drag(*rect, {10, 10}, {106, 58});
    ASSERT_EQ(rect->State, dsFinished);
    for (double zoom : {1.0, 2.0, 0.5, 1.5, 3.0}) {
        document.SetZoom(zoom);
        EXPECT_EQ(SizeInfo(rect->GetInfo()), QStringLiteral("周长=3.0厘米\r\n面积=0.5平方厘米\r\n宽=1.0厘米\r\n高=0.5厘米\r\n")) << zoom;
    }
    document.SetScale(QStringLiteral("2:1"));
    EXPECT_EQ(SizeInfo(rect->GetInfo()), QStringLiteral("周长=6.0厘米\r\n面积=2.0平方厘米\r\n宽=2.0厘米\r\n高=1.0厘米\r\n"));
}

// The drag is in zoomed coordinates, for example 20,20 to 212,116 at zoom 2. The shape still keeps
// the 96 x 48 picture size, so perimeter 288 and area 4608 hold at both zooms.
TEST_F(RectangleFixture, ShapeDrawnWhileZoomedMeasuresThePicture) {
    for (double zoom : {2.0, 0.5}) {
        document.SetZoom(zoom);
        auto rect = Make<TRectangle>(document, surface);
        Drag(*rect, QPoint(10, 10) * zoom, QPoint(106, 58) * zoom);
        EXPECT_DOUBLE_EQ(rect->Perimeter(), 288.0) << zoom;
        EXPECT_DOUBLE_EQ(rect->Area(), 96.0 * 48.0) << zoom;
        document.SetZoom(1.0);
        EXPECT_EQ(SizeInfo(rect->GetInfo()), QStringLiteral("周长=3.0厘米\r\n面积=0.5平方厘米\r\n宽=1.0厘米\r\n高=0.5厘米\r\n")) << zoom;
    }
}

TEST_F(RectangleFixture, CurvedShapesMeasureTheFigureDrawn) {
    // Hand computations. Ellipse 96 x 48: a = 48, b = 24, h = (24 / 72)^2 = 1/9,
    // perimeter = pi * 72 * (1 + 3h / (10 + sqrt(4 - 3h))) = 232.52, area = pi * 48 * 24.
    // Rounded rectangle 100 x 50: corners 25 wide and 50 high, radii 12.5 and 25;
    // area = 5000 - (4 - pi) * 12.5 * 25; perimeter = 2 * 75 + 2 * 0 + the
    // perimeter of the 12.5 x 25 ellipse (121.106). 200 x 40: corner height 100
    // is cut to the rectangle's 40, radii 10 and 20. 101 x 51: the corner is
    // drawn 25 wide and 50 high from whole halves of the sides, so radii 12.5
    // and 25, not a quarter of each side.
    const struct {
        bool ellipse;
        QPoint from, to;
        // Figures are in picture pixels. The 101 x 51 rounded rectangle gains exactly 4 in
        // perimeter over 100 x 50, because its corner stays 25 x 50 and only the straight sides
        // grow, by one pixel each. The 0 x 60 case is a line traced there and back: perimeter 120,
        // area 0.
        double perimeter, area;
    } cases[] = {
        {true, {10, 10}, {106, 58}, 232.5228, std::numbers::pi * 48 * 24},
        {true, {106, 58}, {10, 10}, 232.5228, std::numbers::pi * 48 * 24},
        {true, {20, 20}, {120, 120}, std::numbers::pi * 100, std::numbers::pi * 2500},
        {true, {20, 20}, {20, 20}, 0, 0},
        {false, {10, 10}, {110, 60}, 271.1057, 5000 - (4 - std::numbers::pi) * 12.5 * 25},
        {false, {110, 60}, {10, 10}, 271.1057, 5000 - (4 - std::numbers::pi) * 12.5 * 25},
        {false, {10, 10}, {210, 50}, 456.8839, 8000 - (4 - std::numbers::pi) * 10 * 20},
        {false, {10, 10}, {111, 61}, 275.1057, 5151 - (4 - std::numbers::pi) * 12.5 * 25},
        {false, {111, 61}, {10, 10}, 275.1057, 5151 - (4 - std::numbers::pi) * 12.5 * 25},
        {false, {30, 30}, {30, 90}, 120, 0},
    };
    // Each shape is drawn at zoom 1 and then measured at three zooms. Forward and reversed drags
    // must both give the hand-computed values.
    for (const auto& c : cases) {
        for (double zoom : {1.0, 2.0, 0.5}) {
            document.SetZoom(1.0);
            std::unique_ptr<TRectangle> shape;
            if (c.ellipse)
                shape = Make<TEllipse>(document, surface);
            else
                shape = Make<TRoundRect>(document, surface);
            Drag(*shape, c.from, c.to);
            document.SetZoom(zoom);
            EXPECT_NEAR(shape->Perimeter(), c.perimeter, 0.001)
                << shape->GetCaption().toStdString() << " " << c.to.x() << "," << c.to.y()
                << " zoom " << zoom;
            EXPECT_NEAR(shape->Area(), c.area, 0.001)
                << shape->GetCaption().toStdString() << " " << c.to.x() << "," << c.to.y()
                << " zoom " << zoom;
        }
    }
    document.SetZoom(1.0);
    auto ellipse = Make<TEllipse>(document, surface);
    Drag(*ellipse, {10, 10}, {106, 58});
    EXPECT_EQ(SizeInfo(ellipse->GetInfo()), QStringLiteral("周长=2.4厘米\r\n面积=0.4平方厘米\r\n长轴=1.0厘米\r\n短轴=0.5厘米\r\n"))
        << "232.52 / 96 and 3619.1 / 9216";
    // Dragged up and to the left, this ellipse is 48 wide and 96 high, yet it still reports a
    // major axis of 1.0 cm.
    auto tall = Make<TEllipse>(document, surface);
    Drag(*tall, {58, 106}, {10, 10});
    EXPECT_TRUE(SizeInfo(tall->GetInfo()).endsWith(QStringLiteral("长轴=1.0厘米\r\n短轴=0.5厘米\r\n")))
        << "the major axis is the longer side, whichever way it lies";
}

TEST_F(RectangleFixture, EveryDirectionDrawsTintsAndHitsAlike) {
    // QRect's bottomRight is inclusive, so the drags end one past it, at 140,90. A shape fills up
    // to just before its end corner.
    const QRect box(QPoint(40, 30), QPoint(139, 89)); // pixels 40..139 x 30..89
    const QPoint corners[] = {box.topLeft(), box.bottomRight() + QPoint(1, 1),
                              QPoint(box.right() + 1, box.top()),
                              QPoint(box.left(), box.bottom() + 1)};
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<Picture> drawn;
        std::vector<QRect> regions;
        std::vector<QString> infos;
        for (int from = 0; from < 4; ++from) {
            const QPoint start = corners[from];
            // from ^ 1 pairs corner 0 with 1 and corner 2 with 3, so the four drags cover both
            // diagonals in both directions over the same box.
            const QPoint end = corners[from ^ 1];
            std::unique_ptr<TRectangle> shape;
            if (kind == 0)
                shape = Make<TRectangle>(document, surface);
            else if (kind == 1)
                shape = Make<TRoundRect>(document, surface);
            else
                shape = Make<TEllipse>(document, surface);
            Drag(*shape, start, end);
            // A negative red tint must change the same pixels whichever corner the drag began at.
            shape->Tinted = true;
            shape->TintRed = -100;
            drawn.push_back(Composed(*shape, document));
            regions.push_back(shape->GetRegion().BoundingBox());
            infos.push_back(shape->GetInfo());
            EXPECT_TRUE(shape->HitTest(box.center()));
            EXPECT_FALSE(shape->HitTest(box.topLeft() - QPoint(1, 1)));
            EXPECT_FALSE(shape->HitTest(box.bottomRight() + QPoint(2, 2)));
            if (from > 0) {
                const std::string what =
                    shape->GetCaption().toStdString() + " from corner " + std::to_string(from);
                EXPECT_EQ(drawn[from].Image(), drawn[0].Image()) << what;
                EXPECT_EQ(regions[from], regions[0]) << what;
                EXPECT_EQ(infos[from], infos[0]) << what;
            }
        }
        // The region's bounding box is exactly the 100 x 60 pixels, so the end corner's row and
        // column fall outside it.
        EXPECT_EQ(regions[0], box) << kind;
    }
}

TEST_F(RectangleFixture, RectangleHitTestKeepsLeftAndTopEdgesOnly) {
    auto rect = Make<TRectangle>(document, surface);
    // The drag runs 60,50 to 20,10, yet the hit area spans 20..59 by 10..49: the smaller
    // coordinates count as inside and the larger edges do not.
    Drag(*rect, {60, 50}, {20, 10});
    EXPECT_TRUE(rect->HitTest({20, 10}));
    EXPECT_TRUE(rect->HitTest({59, 49}));
    EXPECT_FALSE(rect->HitTest({60, 30}));
    EXPECT_FALSE(rect->HitTest({30, 50}));
    EXPECT_FALSE(rect->HitTest({19, 30}));

    auto flat = Make<TRectangle>(document, surface);
    Drag(*flat, {20, 30}, {80, 30});
    EXPECT_FALSE(flat->HitTest({50, 30})) << "a rectangle without height is never hit";
}

TEST_F(RectangleFixture, EllipseIsPickedByItsRoundedRectangle) {
    auto ellipse = Make<TEllipse>(document, surface);
    // RoundRectCorner for 200 x 100 gives 50 x 100, and the hit test uses a rounded rectangle with
    // that corner. Point 20,12 lies inside that shape but outside the ellipse, while 1,1 lies
    // outside both.
    Drag(*ellipse, {0, 0}, {200, 100});
    // Corner ellipse 50 x 100: the rounded rectangle's corner arcs hug the box corners more
    // closely than the ellipse does.
    EXPECT_TRUE(ellipse->HitTest({20, 12}));
    EXPECT_FALSE(ellipse->GetRegion().Contains(20, 12)) << "outside the ellipse itself";
    EXPECT_FALSE(ellipse->HitTest({1, 1}));
    EXPECT_TRUE(ellipse->HitTest({100, 50}));
    EXPECT_TRUE(ellipse->HitTest({200, 50}))
        << "the hit region reaches one pixel past the end corner";
}

TEST_F(RectangleFixture, RoundRectCornersTakeTheirWidthFromTheHeight) {
    // The corner width is the height / 2 and the corner height is the width / 2, using C++ integer
    // division. So 7 x 9 gives 4 x 3, and a reversed drag gives negative sizes truncated toward
    // zero.
    EXPECT_EQ(RoundRectCorner({0, 0}, {100, 50}), QSize(25, 50));
    EXPECT_EQ(RoundRectCorner({100, 50}, {0, 0}), QSize(-25, -50));
    EXPECT_EQ(RoundRectCorner({0, 0}, {7, 9}), QSize(4, 3));
}

TEST_F(RectangleFixture, PointerBeyondTheSurfaceClampsTheCorner) {
    auto rect = Make<TRectangle>(document, surface);
    QPoint press(-20, 40);
    // MouseDown takes the point by reference and clamps it into the surface. The later move and
    // release past the bottom right end at 300,200.
    rect->MouseDown(canvas, mbLeft, ssLeft, press);
    EXPECT_EQ(press, QPoint(0, 40)) << "the caller's point holds the clamped value";
    Move(*rect, {400, 250});
    Release(*rect, {450, 260});
    EXPECT_EQ(rect->StartPoint(), QPoint(0, 40));
    EXPECT_EQ(rect->EndPoint(), QPoint(300, 200));
}

TEST_F(RectangleFixture, ClickWithoutDraggingGivesAnEmptyEntry) {
    auto rect = Make<TRectangle>(document, surface);
    // A middle-button press and release on one spot finishes a zero-size shape. It measures 0, is
    // not found at its own point, and leaves the composite unchanged even when tinted.
    Press(*rect, {50, 50}, mbMiddle);
    Release(*rect, {50, 50}, mbMiddle);
    ASSERT_EQ(rect->State, dsFinished) << "any button starts and finishes";
    TRectangle& added = Add(std::move(rect));
    EXPECT_EQ(added.GetInfo(), QStringLiteral("周长=0.0厘米\r\n面积=0.0平方厘米\r\n宽=0.0厘米\r\n高=0.0厘米\r\n"));
    EXPECT_EQ(document.FindEntryAt({50, 50}), nullptr);
    const Picture before(document.GetZoomedPicture(document.ZoomedRect()));
    added.Tinted = true;
    EXPECT_EQ(document.Compose().Image(), before.Image()) << "nothing drawn, nothing tinted";
}

// Drawing the preview once more at the current end point must remove the last rubber band, so
// every pixel returns. This includes moves past the surface's edges and a 3-pixel pen.
TEST_F(RectangleFixture, RubberBandLeavesTheSurfaceAsItWas) {
    const Picture before = RandomPicture(300, 200, 7);
    for (int width : {1, 3}) {
        canvas.Pen.Width = width;
        std::vector<std::unique_ptr<TRectangle>> shapes;
        shapes.push_back(Make<TRectangle>(document, surface));
        shapes.push_back(Make<TRoundRect>(document, surface));
        shapes.push_back(Make<TEllipse>(document, surface));
        for (auto& shape : shapes) {
            // Each shape starts from the same random picture, so a trace left by one shape cannot
            // be hidden by the next.
            surface.picture = before;
            Press(*shape, {150, 100});
            for (QPoint p : {QPoint(151, 101), QPoint(40, 20), QPoint(299, 199), QPoint(400, -30),
                             QPoint(150, 160), QPoint(150, 100)})
                Move(*shape, p);
            Move(*shape, {20, 170});
            EXPECT_NE(surface.picture.Image(), before.Image()) << "the rubber band shows";
            shape->DrawPreviewOn(canvas, shape->EndPoint());
            EXPECT_EQ(surface.picture.Image(), before.Image())
                << shape->GetCaption().toStdString() << " pen width " << width;
        }
    }
    // The surface must have been asked to repaint at least once during the drags.
    EXPECT_GT(surface.invalidations, 0);
}

TEST_F(RectangleFixture, FinishedShapeUsesItsOwnSolidPenAndRedHandles) {
    // The shape takes the canvas pen as it is at construction, blue at width 1. The later change
    // to black is ignored, and the dash style is not kept, so the edges draw solid blue.
    canvas.Pen.Width = 1;
    canvas.Pen.Color = clBlue;
    canvas.Pen.Style = psDash;
    auto rect = Make<TRectangle>(document, surface);
    canvas.Pen.Color = clBlack;
    Drag(*rect, {20, 20}, {81, 51});
    Picture picture = Composed(*rect, document);
    const std::array<int, 3> blue{255, 0, 0};
    // The edges cover x from 20 to 80 on rows 20 and 50. The end corner 81,51 lies one past them.
    for (int x = 20; x <= 80; ++x) {
        EXPECT_EQ(PixelBytes(picture, x, 20), blue) << "solid, not dashed: " << x;
        EXPECT_EQ(PixelBytes(picture, x, 50), blue) << x;
    }
    EXPECT_EQ(PixelBytes(picture, 81, 30), kWhite) << "the right edge lies outside";
    EXPECT_EQ(PixelBytes(picture, 50, 51), kWhite) << "the bottom edge lies outside";

    // A selected shape adds a red handle at each of the four corners, the end corner included.
    // Each handle has a pen-coloured outline 3 pixels out and white beyond 4.
    rect->Selected = true;
    picture = Composed(*rect, document);
    for (QPoint corner : {QPoint(20, 20), QPoint(20, 51), QPoint(81, 20), QPoint(81, 51)}) {
        EXPECT_EQ(PixelBytes(picture, corner.x(), corner.y()), kRed);
        EXPECT_EQ(PixelBytes(picture, corner.x() - 3, corner.y() - 3), blue)
            << "outlined with the pen";
        EXPECT_EQ(PixelBytes(picture, corner.x() + 4, corner.y() + 4), kWhite);
    }
    // Drawing leaves the picture's own canvas with a solid pen and a white brush.
    EXPECT_EQ(picture.GetCanvas().Pen.Style, psSolid) << "the canvas keeps its own styles";
    EXPECT_EQ(picture.GetCanvas().Brush.Color(), clWhite);
}

TEST_F(RectangleFixture, RecordRoundTripsWithTheTint) {
    // Drawn at zoom 2, so 11,21 is stored as 5.5,10.5 in picture units, and StartPoint converts it
    // back to 11,21. A tint outside the byte range, such as 300, is saved and read unchanged.
    document.SetZoom(2.0);
    auto ellipse = Make<TEllipse>(document, surface);
    ellipse->Pen.Width = 3;
    Drag(*ellipse, {11, 21}, {201, 121});
    ellipse->TintRed = -40;
    ellipse->TintGreen = 7;
    ellipse->TintBlue = 300;
    ellipse->Tinted = true;
    QByteArray bytes;
    TWriter writer(&bytes);
    ellipse->SaveTo(writer);

    TEllipse copy(&document, &surface);
    TReader reader(bytes);
    copy.LoadFrom(reader);
    EXPECT_EQ(copy.StartPoint(), QPoint(11, 21));
    EXPECT_EQ(copy.EndPoint(), QPoint(201, 121));
    EXPECT_DOUBLE_EQ(copy.StartX, 5.5);
    EXPECT_EQ(copy.Pen.Width, 3);
    EXPECT_EQ(copy.TintRed, -40);
    EXPECT_EQ(copy.TintGreen, 7);
    EXPECT_EQ(copy.TintBlue, 300);
    EXPECT_TRUE(copy.Tinted);
    EXPECT_FALSE(copy.TintMenu.Items[TFengBi::TintToggleItem].Checked)
        << "the check mark is not read";
}

TEST_F(RectangleFixture, UndoRedoAndDeleteMoveEachShape) {
    std::vector<TRectangle*> shapes;
    shapes.push_back(&Add(Make<TRectangle>(document, surface)));
    shapes.push_back(&Add(Make<TRoundRect>(document, surface)));
    shapes.push_back(&Add(Make<TEllipse>(document, surface)));
    // The corners are set directly in picture units, bypassing a drag. Two Undos leave only the
    // first entry, and two Redos bring back an identical composite. Deleting records its own entry
    // and hides the shape rather than removing it, so undoing that entry shows the shape again.
    for (TRectangle* shape : shapes) {
        shape->StartX = 10;
        shape->StartY = 10;
        shape->EndX = 60;
        shape->EndY = 40;
    }
    EXPECT_EQ(document.EntryListText(), QStringLiteral("矩形\r\n圆角矩形\r\n椭圆\r\n"));
    const Picture all(document.Compose());
    document.Undo();
    document.Undo();
    EXPECT_EQ(document.EntryListText(), QStringLiteral("矩形\r\n"));
    document.Redo();
    document.Redo();
    EXPECT_EQ(document.EntryListText(), QStringLiteral("矩形\r\n圆角矩形\r\n椭圆\r\n"));
    EXPECT_EQ(document.Compose().Image(), all.Image());
    shapes[1]->Selected = true;
    document.DeleteSelected();
    EXPECT_EQ(document.EntryListText(), QStringLiteral("矩形\r\n圆角矩形\r\n椭圆\r\n删除\r\n"));
    EXPECT_TRUE(shapes[1]->Hidden);
    document.Undo();
    EXPECT_EQ(document.Compose().Image(), all.Image());
}

// Each caption depends only on the class, not on any corners or state.
TEST_F(RectangleFixture, CaptionsNameTheClass) {
    EXPECT_EQ(TRectangle(&document, &surface).GetCaption(), QStringLiteral("矩形"));
    EXPECT_EQ(TRoundRect(&document, &surface).GetCaption(), QStringLiteral("圆角矩形"));
    EXPECT_EQ(TEllipse(&document, &surface).GetCaption(), QStringLiteral("椭圆"));
}
