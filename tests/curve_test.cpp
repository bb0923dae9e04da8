/*
 * Tests the curve object through a fixture that feeds it presses, moves and releases: its state,
 * clamped and zoomed display points, the trail on the drawing surface, markers when selected, hit
 * testing, its saved record and undo of its deletion, then the same tool through the main window.
 * A curve starts on its first press, gains a point per move, ignores releases and finishes on the
 * next press.
 */
#include "MainWindowFixture.h"
#include "ObjectFixture.h"

#include "objects/Curve.h"

#include <QListWidget>
#include <QTableWidget>

namespace {

// PixelBytes gives blue, green, red, as the saved-bitmap test among the document tests shows, so
// this is pure red, the marker colour.
const std::array<int, 3> kRed{0, 0, 255};

struct CurveFixture : ObjectFixture {
    // A press at the first point, moves through the others, a press at the last.
    void Draw(TCurve& curve, std::initializer_list<QPoint> points) {
        const QList<QPoint> list(points);
        Press(curve, list.first());
        // Only interior points become moves; a two-point list is just two presses.
        for (qsizetype i = 1; i + 1 < list.size(); ++i)
            Move(curve, list[i]);
        Press(curve, list.last());
    }
    // Counts pure-red pixels in the 5 by 5 square around p, from 0 to 25.
    int RedAround(const Picture& picture, QPoint p) {
        int reds = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                reds += PixelBytes(picture, p.x() + dx, p.y() + dy) == kRed;
        return reds;
    }
};

} // namespace

TEST_F(CurveFixture, SecondPressAddsItsOwnPointAndFinishes) {
    TCurve curve(&document, &surface);
    const QPoint a(10, 10), b(40, 30), c(70, 20), d(90, 60);
    Press(curve, a);
    EXPECT_EQ(curve.State, dsInProgress);
    Release(curve, a);
    Move(curve, b);
    Move(curve, c);
    Release(curve, c);
    EXPECT_EQ(curve.State, dsInProgress) << "a release does nothing";
    Press(curve, d);
    EXPECT_EQ(curve.State, dsFinished);
    EXPECT_EQ(curve.DisplayPoints(), QPolygon({a, b, c, d}));
    // A finished curve ignores moves and presses, so it keeps its four points.
    Move(curve, {5, 5});
    Press(curve, {6, 6});
    EXPECT_EQ(curve.Points.size(), 4u) << "a finished curve never changes";
}

TEST_F(CurveFixture, PointsOutsideTheSurfaceLieOnItsEdge) {
    TCurve curve(&document, &surface);
    // Each coordinate is clamped on its own into 0..300 by 0..200: (-5, 40) moves only in x, (120,
    // -9) only in y.
    Draw(curve, {{-5, 40}, {350, 250}, {120, -9}, {400, 100}});
    EXPECT_EQ(curve.DisplayPoints(), QPolygon({{0, 40}, {300, 200}, {120, 0}, {300, 100}}));
}

TEST_F(CurveFixture, TrailIsDrawnOnceInTheCurvesPenAndStays) {
    for (int width : {1, 3}) {
        surface.picture = Picture(300, 200, pf24bit);
        TCurve curve(&document, &surface);
        curve.Pen.Width = width;
        curve.Pen.Color = clBlue;
        // NotXor and dash are set on purpose: the expected picture is solid and copied, so the
        // trail draws each segment once in the pen's colour and width.
        curve.Pen.Mode = pmNotXor;
        curve.Pen.Style = psDash;
        const std::initializer_list<QPoint> path = {{10, 10}, {60, 15}, {60, 90}, {20, 150}, {250, 180}};
        Draw(curve, path);

        Picture expected(300, 200, pf24bit);
        Canvas& c = expected.GetCanvas();
        c.Pen = curve.Pen;
        c.Pen.Mode = pmCopy;
        c.Pen.Style = psSolid;
        const QList<QPoint> list(path);
        for (qsizetype i = 0; i + 1 < list.size(); ++i) {
            c.MoveTo(list[i].x(), list[i].y());
            c.LineTo(list[i + 1].x(), list[i + 1].y());
        }
        EXPECT_EQ(surface.picture.Image(), expected.Image()) << "pen width " << width;
    }
    EXPECT_GT(surface.invalidations, 0);
}

TEST_F(CurveFixture, TwoPointCurveIsAnEntryThatIsHitButNeverPainted) {
    const Picture empty(document.Compose());
    auto owned = std::make_unique<TCurve>(&document, &surface);
    TCurve& curve = *owned;
    Press(curve, {20, 20});
    Press(curve, {120, 20});
    ASSERT_EQ(curve.State, dsFinished);
    document.AddEntry(std::move(owned));

    EXPECT_EQ(document.Compose().Image(), empty.Image()) << "two points are never painted";
    // At zoom 1, a point 2 pixels off the segment hits and one 4 pixels off misses.
    EXPECT_EQ(document.FindEntryAt({70, 22}), &curve);
    EXPECT_EQ(document.FindEntryAt({70, 24}), nullptr);
    SelectObject(curve);
    EXPECT_EQ(curve.GetInfo(), QStringLiteral("长度=1.0厘米\r\n")) << "100 pixels along the trail";
    document.DeleteSelected();
    EXPECT_TRUE(curve.Hidden);
    EXPECT_EQ(document.FindEntryAt({70, 22}), nullptr);
    // Undo takes away the delete step, so the curve is the only entry and is hit again.
    document.Undo();
    ASSERT_EQ(document.History.size(), 1u);
    EXPECT_EQ(document.FindEntryAt({70, 22}), &curve);
}

// Each point after the first and before the last is a marker when it is more than 40 pixels, in a
// straight line, from the previous marker; the first reference is point 0, which is not listed.
// With points 30 apart: 30 no, 60 marks index 2, 90 no, 120 marks index 4, 150 is last. The
// diagonal (24, 32) is exactly 40 away, (25, 32) about 40.6.
TEST(CurveMarkers, MarkTheStartOfSegmentsMoreThanFortyPixelsFromThePreviousMarker) {
    const struct {
        const char* name;
        QPolygon points;
        std::vector<int> markers;
    } cases[] = {
        {"all within 40 of the first", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {}},
        {"every other point at 30 apart", {{0, 0}, {30, 0}, {60, 0}, {90, 0}, {120, 0}, {150, 0}}, {2, 4}},
        {"exactly 40 is not more", {{0, 0}, {40, 0}, {80, 0}, {81, 0}}, {2}},
        {"a diagonal just beyond 40", {{0, 0}, {24, 32}, {25, 32}, {26, 32}}, {2}},
        {"the last point is never considered", {{0, 0}, {10, 0}, {100, 0}}, {}},
        {"measured from marker to marker, not along the curve",
         {{0, 0}, {30, 0}, {0, 1}, {30, 1}, {0, 2}, {50, 0}, {51, 0}},
         {5}},
        {"going back counts the distance again", {{0, 0}, {50, 0}, {0, 0}, {60, 0}, {61, 0}}, {1, 2, 3}},
        {"a single point", {{5, 5}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurveMarkerIndices(c.points), c.markers) << c.name;
}

TEST_F(CurveFixture, SelectedCurveMarksItsEndsAndItsWay) {
    TCurve curve(&document, &surface);
    // By that rule x 80 and 140 are marked, with both ends at x 20 and 170; x 50 and 110 are not.
    Draw(curve, {{20, 50}, {50, 50}, {80, 50}, {110, 50}, {140, 50}, {170, 50}});
    Picture plain(200, 100);
    curve.DrawOn(plain);
    EXPECT_EQ(PixelBytes(plain, 100, 50), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(RedAround(plain, {80, 50}), 0);

    curve.Selected = true;
    Picture picture(200, 100);
    curve.DrawOn(picture);
    for (QPoint marked : {QPoint(20, 50), QPoint(80, 50), QPoint(140, 50), QPoint(170, 50)})
        EXPECT_GE(RedAround(picture, marked), 15) << marked.x();
    for (QPoint unmarked : {QPoint(50, 50), QPoint(110, 50)})
        EXPECT_EQ(RedAround(picture, unmarked), 0) << unmarked.x();
    EXPECT_EQ(picture.GetCanvas().Brush.Color(), clWhite) << "the canvas keeps its own styles";
}

TEST_F(CurveFixture, ZoomedCurveIsPaintedAndHitAtItsZoomedPlace) {
    TCurve curve(&document, &surface);
    Draw(curve, {{10, 10}, {40, 10}, {40, 40}});
    document.SetZoom(2.0);
    EXPECT_EQ(curve.DisplayPoints(), QPolygon({{20, 20}, {80, 20}, {80, 80}}));
    // Both probes are 2 pixels off a segment: (50, 22) off the zoomed one, (25, 12) off the
    // unzoomed one.
    EXPECT_TRUE(curve.HitTest({50, 22}));
    EXPECT_FALSE(curve.HitTest({25, 12})) << "the place it had at zoom 1";
    Picture picture(200, 200);
    curve.DrawOn(picture);
    EXPECT_EQ(PixelBytes(picture, 50, 20), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelBytes(picture, 80, 50), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelBytes(picture, 25, 10), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(CurveFixture, RecordIsThePointListAtTheCurrentZoom) {
    // Zoom 2 comes first, so the display point (11, 21) is stored as (5.5, 10.5).
    document.SetZoom(2.0);
    TCurve curve(&document, &surface);
    curve.Pen.Width = 5;
    Draw(curve, {{11, 21}, {31, 41}, {51, 61}});
    QByteArray bytes;
    TWriter writer(&bytes);
    curve.SaveTo(writer);

    // The record holds display coordinates, so its first value is 11, not 5.5.
    TReader check(bytes);
    check.ReadListBegin();
    EXPECT_EQ(check.ReadInteger(), 11) << "the record begins with the list, no styles";

    TCurve copy(&document, &surface);
    TReader reader(bytes);
    copy.LoadFrom(reader);
    EXPECT_EQ(copy.DisplayPoints(), curve.DisplayPoints());
    EXPECT_DOUBLE_EQ(copy.Points[0].X, 5.5);
    EXPECT_EQ(copy.Pen.Width, 1) << "the styles are not part of the record";
}

TEST_F(MainWindowFixture, CurveToolDrawsBetweenTwoClicksAndShowsItsLength) {
    TFrmMain& w = OpenPicture();
    w.ActCurve->trigger();
    Press({50, 50});
    Release({50, 50});
    for (QPoint p : {QPoint(100, 60), QPoint(150, 100), QPoint(200, 100)})
        Move(p, Qt::NoButton);
    EXPECT_EQ(Pixel(125, 80), (std::array<int, 3>{0, 0, 0})) << "the trail shows while drawing";
    Press({250, 150});
    Release({250, 150});
    ASSERT_EQ(w.Document->History.size(), 1u);
    EXPECT_EQ(w.ListBox1->item(0)->text(), QStringLiteral("曲线"));
    EXPECT_EQ(Pixel(225, 125), (std::array<int, 3>{0, 0, 0})) << "painted from the composite";
    ASSERT_TRUE(dynamic_cast<TCurve*>(w.Drawing.get()));

    w.ActSelect->trigger();
    Press({175, 101});
    EXPECT_EQ(w.SelectedObject, w.Document->History[0].get());
    ASSERT_EQ(w.ValueListEditor->rowCount(), 1);
    EXPECT_EQ(w.ValueListEditor->item(0, 0)->text(), QStringLiteral("长度"));
    // The trail is about 51.0 + 64.0 + 50 + 70.7 = 235.7 pixels, which at the 96 pixels per
    // centimetre the document tests check at 1:1 gives about 2.46.
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("2.5厘米")) << "235.7 pixels along the trail";
}
