/*
 * Checks TPolygon as drawn with the mouse. Left clicks add vertices, and a right release with at
 * least three vertices closes the outline by repeating the first one. The tests then cover its
 * size readout at any zoom, self-crossing and flat outlines, picking near the edge, vertex
 * handles, the rubber segment, the saved record, undo, redo and delete, and tinting.
 * PolygonFixture adds Draw, which replays the clicks, and Stored, which reads back the stored
 * outline.
 */
#include "ShapeFixture.h"

#include "objects/Polygon.h"

namespace {

// Bytes are in blue, green, red order, so this is pure red.
const std::array<int, 3> kRed{0, 0, 255};
const std::array<int, 3> kWhite{255, 255, 255};

struct PolygonFixture : ShapeFixture {
    // Left clicks at every vertex but the last, which the right button places
    // and closes.
    std::unique_ptr<TPolygon> Draw(std::initializer_list<QPoint> vertices) {
        auto polygon = std::make_unique<TPolygon>(&document, &surface);
        const QPoint last = *(vertices.end() - 1);
        for (QPoint p : vertices) {
            // The last vertex is recognised by its value and gets the right button.
            const TMouseButton button = p == last ? mbRight : mbLeft;
            Move(*polygon, p);
            Press(*polygon, p, button);
            Release(*polygon, p, button);
        }
        return polygon;
    }
    // The display points include the closing copy of the first vertex.
    static QPolygon Stored(const TPolygon& polygon) { return polygon.DisplayPoints(); }
};

} // namespace

TEST_F(PolygonFixture, TwoLeftClicksAndARightOneMakeATriangle) {
    auto triangle = Draw({{10, 10}, {100, 10}, {10, 80}});
    EXPECT_EQ(triangle->State, dsFinished);
    EXPECT_EQ(Stored(*triangle), QPolygon({{10, 10}, {100, 10}, {10, 80}, {10, 10}}))
        << "the closing copy of the first vertex";
    EXPECT_EQ(triangle->GetCaption(), QStringLiteral("多边形"));
}

TEST_F(PolygonFixture, OnlyARightReleaseWithThreeVerticesCloses) {
    TPolygon polygon(&document, &surface);
    Press(polygon, {10, 10});
    Release(polygon, {10, 10});
    Press(polygon, {50, 10}, mbRight);
    Release(polygon, {50, 10}, mbRight);
    EXPECT_EQ(polygon.State, dsInProgress) << "a right click after one left click leaves it open";
    EXPECT_EQ(Stored(polygon), QPolygon({{10, 10}, {50, 10}}));
    Press(polygon, {50, 50});
    Release(polygon, {50, 50});
    EXPECT_EQ(polygon.State, dsInProgress) << "a left release never closes";
    // Once three vertices exist, a right release alone closes the polygon, with no press before
    // it.
    Release(polygon, {50, 50}, mbRight);
    EXPECT_EQ(polygon.State, dsFinished);
    EXPECT_EQ(Stored(polygon).size(), 4);
}

// The side is 96 pixels; the expected text implies 96 pixels to the centimetre: a 384-pixel
// perimeter gives 4.0, 9216 square pixels give 1.0, and the 135.8-pixel diagonal gives 1.4.
TEST_F(PolygonFixture, SquareReadsItsWorkedExampleAtEveryZoom) {
    auto square = Draw({{10, 10}, {106, 10}, {106, 106}, {10, 106}});
    for (double zoom : {1.0, 2.0, 0.5, 1.5}) {
        document.SetZoom(zoom);
        EXPECT_EQ(SizeInfo(square->GetInfo()), QStringLiteral("周长=4.0厘米\r\n面积=1.0平方厘米\r\n最大卡尺=1.4厘米\r\n"
                                                    "最小卡尺=1.0厘米\r\n长宽比=1.4\r\n"))
            << zoom << ": a caliper reads the side across and the diagonal along";
    }
    document.SetZoom(2.0);
    // Drawn at zoom 2, the 192×96 screen rectangle is 96×48 picture pixels.
    auto zoomed = Draw({{20, 20}, {212, 20}, {212, 116}, {20, 116}});
    EXPECT_DOUBLE_EQ(zoomed->Perimeter(), 2 * 96.0 + 2 * 48.0) << "drawn while zoomed";
    EXPECT_DOUBLE_EQ(zoomed->Area(), 96.0 * 48.0);
}

TEST_F(PolygonFixture, BowTieReadsNoAreaButTintsBothLobes) {
    document.BasePicture = Picture(300, 200);
    // The crossing edges make the signed shoelace terms cancel: −200 − 8800 + 9800 − 800 = 0.
    auto bowTie = Draw({{10, 10}, {110, 90}, {110, 10}, {10, 90}});
    EXPECT_EQ(bowTie->GetInfo().section(QStringLiteral("\r\n"), 1, 1),
              QStringLiteral("面积=0.0平方厘米"));
    const Region region = bowTie->GetRegion();
    EXPECT_TRUE(region.Contains(20, 50));
    EXPECT_TRUE(region.Contains(100, 50));
    // The edges cross at (60,50); (60,20) lies between the lobes, above the crossing.
    EXPECT_FALSE(region.Contains(60, 20));

    auto flat = Draw({{10, 10}, {50, 10}, {90, 10}});
    // 40 + 40 + 80 = 160 pixels gives 1.7 cm; the largest caliper is 80 pixels, or 0.8 cm. With
    // zero width, no aspect ratio line appears.
    EXPECT_EQ(SizeInfo(flat->GetInfo()), QStringLiteral("周长=1.7厘米\r\n面积=0.0平方厘米\r\n最大卡尺=0.8厘米\r\n"
                                              "最小卡尺=0.0厘米\r\n"))
        << "three vertices on a line: 160 pixels around, no area, no width to compare with";
}

TEST_F(PolygonFixture, PickedNearItsOutlineOnly) {
    auto polygon = Draw({{20, 20}, {220, 20}, {220, 180}, {20, 180}});
    EXPECT_TRUE(polygon->HitTest({120, 23}));
    // The top edge lies at y = 20, so a point 3 pixels off picks it and a point 4 pixels off does
    // not.
    EXPECT_FALSE(polygon->HitTest({120, 24}));
    EXPECT_TRUE(polygon->HitTest({18, 100})) << "the closing edge counts";
    EXPECT_FALSE(polygon->HitTest({120, 100})) << "deep inside";
}

TEST_F(PolygonFixture, HandlesAtEveryVertexButTheClosingCopy) {
    document.BasePicture = Picture(300, 200);
    auto polygon = Draw({{20, 20}, {120, 20}, {70, 100}});
    polygon->Selected = true;
    Picture picture(document.GetZoomedPicture(document.ZoomedRect()));
    polygon->DrawOn(picture);
    for (QPoint vertex : {QPoint(20, 20), QPoint(120, 20), QPoint(70, 100)}) {
        int reds = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                reds += PixelBytes(picture, vertex.x() + dx, vertex.y() + dy) == kRed;
        // 25 red pixels in the 7×7 window make one 5×5 handle; the first vertex's closing copy
        // draws no second handle.
        EXPECT_EQ(reds, 25) << vertex.x() << "," << vertex.y() << ": one handle, drawn once";
    }
    EXPECT_EQ(PixelBytes(picture, 70, 20), (std::array<int, 3>{0, 0, 0})) << "the outline";
    // The inside is not filled unless tinted.
    EXPECT_EQ(PixelBytes(picture, 70, 50), kWhite);
}

TEST_F(PolygonFixture, RubberSegmentLeavesTheSurfaceAsItWas) {
    const Picture before = RandomPicture(300, 200, 3);
    surface.picture = before;
    TPolygon polygon(&document, &surface);
    Move(polygon, {40, 40});
    EXPECT_EQ(surface.picture.Image(), before.Image()) << "nothing before the first press";
    Press(polygon, {40, 40});
    Release(polygon, {40, 40});
    // The moves include a point off the surface.
    for (QPoint p : {QPoint(41, 40), QPoint(200, 150), QPoint(400, -20), QPoint(10, 190)})
        Move(polygon, p);
    EXPECT_NE(surface.picture.Image(), before.Image());
    polygon.DrawPreviewOn(canvas, polygon.Cursor);
    // Drawing the preview again at the same cursor takes the last rubber segment away, so the
    // surface is as it was.
    EXPECT_EQ(surface.picture.Image(), before.Image());
    EXPECT_EQ(polygon.Cursor, QPoint(10, 190));
}

TEST_F(PolygonFixture, RecordIsThePointListAlone) {
    // At zoom 2 the record keeps display coordinates, while Points hold picture coordinates: 11
    // becomes 5.5.
    document.SetZoom(2.0);
    auto polygon = Draw({{11, 21}, {201, 21}, {101, 181}});
    // The tint is set only to show that it is left out of the record.
    polygon->TintRed = 7;
    QByteArray bytes;
    TWriter writer(&bytes);
    polygon->SaveTo(writer);

    TReader check(bytes);
    check.ReadListBegin();
    QList<int> values;
    while (!check.EndOfList())
        values << check.ReadInteger();
    check.ReadListEnd();
    EXPECT_EQ(values, (QList<int>{11, 21, 201, 21, 101, 181, 11, 21})) << "no styles and no tint";

    TPolygon copy(&document, &surface);
    TReader reader(bytes);
    copy.LoadFrom(reader);
    EXPECT_EQ(Stored(copy), Stored(*polygon));
    EXPECT_DOUBLE_EQ(copy.Points[0].X, 5.5);
}

TEST_F(PolygonFixture, UndoRedoAndDeleteMoveIt) {
    TPolygon& polygon = Add(Draw({{20, 20}, {120, 20}, {70, 100}}));
    const Picture drawn(document.Compose());
    document.Undo();
    EXPECT_TRUE(document.History.empty());
    document.Redo();
    EXPECT_EQ(document.Compose().Image(), drawn.Image());
    // (70,21) is one pixel from the top edge.
    EXPECT_EQ(document.FindEntryAt({70, 21}), &polygon);
    polygon.Selected = true;
    document.DeleteSelected();
    // Deleting hides the polygon rather than removing it, so it can no longer be picked.
    EXPECT_TRUE(polygon.Hidden);
    EXPECT_EQ(document.FindEntryAt({70, 21}), nullptr);
}

TEST_F(PolygonFixture, TintFillsTheInsideWithTheMenu) {
    TPolygon& polygon = Add(Draw({{20, 20}, {120, 20}, {70, 100}}));
    polygon.TintRed = -255;
    polygon.TintGreen = polygon.TintBlue = 0;
    ChooseFromMenu(polygon, TFengBi::TintToggleItem);
    EXPECT_TRUE(polygon.Tinted);
    const Picture& composed = document.Compose();
    // A point inside the triangle changes colour, while (70,110) lies below it and stays white.
    EXPECT_EQ(PixelBytes(composed, 70, 40), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(PixelBytes(composed, 70, 110), kWhite);
}
