/*
 * Tests for the angle-measuring object and its helpers. Three presses, each reached by moves,
 * drive a TAngle to dsFinished with its Angle in radians, and its info text, hint and drawing are
 * checked against that. WholeDegrees, AngleBetween and IsRightOfLine are checked on tables of
 * cases, including arms too long for 16-bit coordinates. Other tests cover the rubber-band preview
 * in not-xor mode, hit testing, selection handles, zooming, the saved record, and the whole tool
 * driven through the main window.
 */
#include "MainWindowFixture.h"
#include "ObjectFixture.h"

#include "objects/Angle.h"
#include "objects/Labels.h"

#include <QListWidget>
#include <QTableWidget>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Each test starts with fixed-size labels, so the expected number sits at a fixed offset from the
// vertex whatever the picture size.
struct AngleFixture : ObjectFixture {
    // The number where the marker has always written it, beside the vertex;
    // labels sized for the picture are tried on their own.
    AngleFixture() { document.Labels.Size = TLabelSize::Fixed; }
    // Three presses, each reached by a move, as a user clicks them.
    void Place(TAngle& angle, QPoint v0, QPoint v1, QPoint v2) {
        // The halfway moves make the object draw and take away rubber bands between presses, as a
        // real pointer does, so the finished angle is checked after its previews.
        Move(angle, v0);
        Press(angle, v0);
        Move(angle, (v0 + v1) / 2);
        Move(angle, v1);
        Press(angle, v1);
        Move(angle, (v1 + v2) / 2);
        Move(angle, v2);
        Press(angle, v2);
    }
    // What the angle should look like: both arms, the arc and the number.
    Picture Expected(const TAngle& angle, QPoint v0, QPoint v1, QPoint v2, const char* number) {
        // The expected picture uses the angle's own font, brush and pen, so only the geometry and
        // the number can differ. The label sits 5 right and 5 up of the vertex: vertex (100,100)
        // puts it at (105,95).
        Picture picture(300, 200);
        Canvas& c = picture.GetCanvas();
        c.Font = angle.Font;
        c.Brush = angle.Brush;
        c.Pen = angle.Pen;
        c.MoveTo(v0.x(), v0.y());
        c.LineTo(v1.x(), v1.y());
        c.LineTo(v2.x(), v2.y());
        DrawVertexArc(c, v1, v0, v2);
        DrawLabel(c, QPoint(v1.x() + 5, v1.y() - 5), QString::fromLatin1(number));
        return picture;
    }
};

} // namespace

// The directed angle runs counter-clockwise on screen from the first arm to the second. With the
// vertex at (100,100), first (150,100) and second (100,50) give 90, and second (100,150) gives
// 270. The included angle is 360 minus the directed one when that is over 180, so 270 includes 90.
// Arms in the same direction give 360, not 0. For (130,40), the arm vector (30,-60) gives
// atan2(60,30) = 63.43°, shown as 63. Reversed, it gives 296.57°, shown as 296, and its included
// 63.43° is also shown as 63.
TEST_F(AngleFixture, WholeDegreesReadTheSameInTheHintThePictureAndTheGrid) {
    RecordingHint& hint = InstallHint();
    const QPoint vertex(100, 100);
    const struct {
        QPoint first, second;
        double radians;
        const char* degrees;
        // The angle the arms include, beside the directed one.
        const char* included;
    } cases[] = {
        {{150, 100}, {100, 50}, pi / 2, "90", "90"},
        {{150, 100}, {100, 150}, 3 * pi / 2, "270", "90"},
        {{150, 100}, {50, 100}, pi, "180", "180"},
        {{150, 100}, {200, 100}, 2 * pi, "360", "0"},
        {{150, 100}, {130, 40}, 1.1071487177940904, "63", "63"},
        {{130, 40}, {150, 100}, 2 * pi - 1.1071487177940904, "296", "63"},
        {{100, 150}, {150, 100}, pi / 2, "90", "90"},
        {{50, 100}, {100, 150}, pi / 2, "90", "90"},
        {{60, 60}, {140, 140}, pi, "180", "180"},
        {{140, 60}, {60, 60}, pi / 2, "90", "90"},
    };
    // Each case builds a new angle with a 16-pixel font, so the number's size matches the picture
    // drawn by Expected, which copies angle.Font.
    for (const auto& c : cases) {
        TAngle angle(&document, &surface);
        angle.Font.Height = 16;
        Place(angle, c.first, vertex, c.second);
        SCOPED_TRACE(c.degrees);
        ASSERT_EQ(angle.State, dsFinished);
        EXPECT_NEAR(angle.Angle, c.radians, 1e-12);
        EXPECT_EQ(angle.GetInfo(), QStringLiteral("角度=%1度\r\n夹角=%2度\r\n")
                                       .arg(QLatin1String(c.degrees), QLatin1String(c.included)));
        // The hint carries the directed degrees only, as the number the second arm reached at the
        // third press.
        EXPECT_EQ(hint.text, QLatin1String(c.degrees)) << "the hint's last reading";
        EXPECT_FALSE(hint.visible) << "the third press hides the hint";
        Picture picture(300, 200);
        angle.DrawOn(picture);
        EXPECT_EQ(picture.Image(), Expected(angle, c.first, vertex, c.second, c.degrees).Image());
    }
}

// Real fractions are truncated (89.9999 gives 89, 0.5 gives 0). A value short of a whole number by
// only rounding error counts as that number: 89.99999999999999 gives 90, 359.99999999999994 gives
// 360 and 1 - 1e-13 gives 1. The tolerance therefore lies between 1e-13 and about 1e-7 degrees.
TEST(AngleMeasure, WholeDegreesTruncateEveryRealFraction) {
    const struct {
        double degrees;
        int whole;
    } cases[] = {{63.43494882292201, 63}, {296.565051177078, 296}, {89.9999, 89}, {89.99999999999999, 90},
                 {359.99999999999994, 360}, {0.5, 0}, {179.9999999, 179}, {1.0 - 1e-13, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(WholeDegrees(c.degrees * pi / 180), c.whole) << c.degrees;
}

// Coordinates such as 40100 or -39900 are beyond 16 bits. For vertex (100,100), a first arm to
// (40100,100) points right and a second to (100,60100) points down, giving 270. The last case has
// both arms pointing down from the vertex, so it gives 360.
TEST(AngleMeasure, ArmsBeyondSixteenBitsKeepTheirDirection) {
    const struct {
        QPoint q1, q2, q3;
        int degrees;
    } cases[] = {
        {{40100, 100}, {100, 100}, {100, 60100}, 270},
        {{100, 100}, {40100, 100}, {40100, 10}, 270},
        {{40100, 40100}, {100, 100}, {100, 40100}, 315},
        {{-39900, 100}, {100, 100}, {100, -39900}, 270},
        {{70000, 100}, {100, 100}, {-70000, 100}, 180},
        {{100, 100000}, {100, 100}, {100, 5000}, 360},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeDegrees(AngleBetween(c.q1, c.q2, c.q3)), c.degrees)
            << c.q1.x() << "," << c.q1.y() << " / " << c.q3.x() << "," << c.q3.y();
}

// A 40200-wide surface lets real pointer events reach 40000-pixel arms. The move before each press
// matches what the window sends.
TEST(AngleMeasure, ObjectOnALargeZoomedPictureMeasuresFortyThousandPixelArms) {
    FakeSurface surface(40200, 120);
    TVectorGraph document(&surface, QString());
    TAngle angle(&document, &surface);
    Canvas& canvas = surface.SurfaceCanvas();
    for (QPoint p : {QPoint(100, 100), QPoint(40100, 100), QPoint(40100, 10)}) {
        angle.MouseMove(canvas, 0, p);
        angle.MouseDown(canvas, mbLeft, ssLeft, p);
    }
    ASSERT_EQ(angle.State, dsFinished);
    EXPECT_EQ(angle.GetInfo(), QStringLiteral("角度=270度\r\n夹角=90度\r\n"))
        << "from the arm pointing left, counter-clockwise to the arm pointing up";
}

// Points are right of the directed line q1→q2 as seen on screen, with y growing downward. Heading
// east from (0,0) to (10,0), the point (5,5) below is right. A point on the line, such as (20,20),
// is not right. When q1 equals q2, (5,4) counts as right and (5,6) does not.
TEST(AngleMeasure, RightOfLineFollowsTheScreen) {
    const struct {
        QPoint q1, q2, q3;
        bool right;
    } cases[] = {
        {{0, 0}, {10, 0}, {5, 5}, true},     {{0, 0}, {10, 0}, {5, -5}, false},
        {{10, 0}, {0, 0}, {5, -5}, true},    {{0, 0}, {0, 10}, {-5, 5}, true},
        {{0, 10}, {0, 0}, {5, 5}, true},     {{0, 0}, {10, 10}, {0, 10}, true},
        {{0, 0}, {10, 10}, {10, 0}, false},  {{10, 10}, {0, 0}, {10, 0}, true},
        {{0, 0}, {10, 10}, {20, 20}, false}, {{5, 5}, {5, 5}, {5, 4}, true},
        {{5, 5}, {5, 5}, {5, 6}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRightOfLine(c.q1, c.q2, c.q3), c.right)
            << c.q1.x() << "," << c.q1.y() << " -> " << c.q2.x() << "," << c.q2.y() << " : " << c.q3.x()
            << "," << c.q3.y();
}

// A not-xor line drawn twice restores the pixels under it. The patterned picture therefore shows
// any band that was not drawn exactly twice. Moves go off the surface (400,-30 and -20,250) and
// back, with pen widths 1 and 3. First arms go all round the vertex, including the one-pixel arm
// to (152,101) and the zero-length arm at the vertex itself.
TEST_F(AngleFixture, RubberBandsCancelAndLeaveOnlyTheFirstArm) {
    FillPattern(surface.picture);
    const Picture before(surface.picture);
    InstallHint();
    const QPoint vertex(150, 100);
    const QPoint arms[] = {{250, 100}, {230, 20},  {150, 10},  {60, 30},  {50, 100},
                           {70, 180},  {150, 195}, {240, 170}, {152, 101}, {150, 100}};
    for (int width : {1, 3}) {
        for (const QPoint first : arms) {
            TAngle angle(&document, &surface);
            angle.Pen.Width = width;
            angle.Pen.Color = clBlue;
            Move(angle, first);
            Press(angle, first);
            for (QPoint p : {QPoint(20, 20), QPoint(290, 190), QPoint(400, -30), vertex})
                Move(angle, p);
            Press(angle, vertex);
            for (QPoint p : {QPoint(151, 99), QPoint(10, 100), QPoint(-20, 250), first, QPoint(200, 30)})
                Move(angle, p);
            EXPECT_EQ(angle.State, dsInProgress);
            // After the preview is drawn at the cursor, the surface must hold the pattern plus the
            // first arm alone.
            angle.DrawPreviewOn(canvas, angle.Cursor);

            Picture expected(before);
            Canvas& c = expected.GetCanvas();
            c.Pen = angle.Pen;
            c.Pen.Mode = pmNotXor;
            c.MoveTo(vertex.x(), vertex.y());
            c.LineTo(first.x(), first.y());
            EXPECT_EQ(surface.picture.Image(), expected.Image())
                << "first arm end " << first.x() << "," << first.y() << " pen width " << width;
            // The surface is reset so each case starts from the same pattern.
            surface.picture = before;
        }
    }
    EXPECT_GT(surface.invalidations, 0) << "the surface is told to show its new pixels";
}

// With the vertex at (100,100), the screen offset (1000,500) places the hint at (1100,600). Its
// width is the text width plus 4 and its height is the text height, both measured in the angle's
// font.
TEST_F(AngleFixture, HintFollowsTheSecondArmFromTheVertex) {
    RecordingHint& hint = InstallHint();
    TAngle angle(&document, &surface);
    angle.Font.Height = 16;
    Press(angle, {150, 100});
    Move(angle, {120, 80});
    EXPECT_FALSE(hint.visible) << "no hint while the first arm is placed";
    Press(angle, {100, 100});
    Move(angle, {130, 40});
    ASSERT_TRUE(hint.visible);
    EXPECT_EQ(hint.text, QStringLiteral("63")) << "the number alone, no unit";
    Canvas measure(&surface.picture);
    measure.Font = angle.Font;
    EXPECT_EQ(hint.screenRect, QRect(1100, 600, measure.TextWidth(hint.text) + 4, measure.TextHeight(hint.text)))
        << "placed at the vertex on the screen";
}

// A first arm of zero length must neither leave pixels in the preview nor stop the angle from
// finishing with a number.
TEST_F(AngleFixture, CoincidentFirstPressesStillMeasureAndCancel) {
    FillPattern(surface.picture);
    const Picture before(surface.picture);
    TAngle angle(&document, &surface);
    Press(angle, {100, 100});
    Press(angle, {100, 100});
    Move(angle, {130, 60});
    Move(angle, {150, 100});
    angle.DrawPreviewOn(canvas, angle.Cursor);
    EXPECT_EQ(surface.picture.Image(), before.Image()) << "a first arm of no length leaves nothing";
    Press(angle, {150, 100});
    ASSERT_EQ(angle.State, dsFinished);
    EXPECT_EQ(angle.GetInfo(), QStringLiteral("角度=270度\r\n夹角=90度\r\n"));
}

// A fourth press leaves the three points and the finished state as they were.
TEST_F(AngleFixture, FinishedAngleIgnoresFurtherPresses) {
    TAngle angle(&document, &surface);
    Place(angle, {150, 100}, {100, 100}, {100, 50});
    Press(angle, {20, 20});
    EXPECT_EQ(angle.Points.size(), 3u);
    EXPECT_EQ(angle.State, dsFinished);
}

// (130,103) is 3 pixels off the first arm and (98,70) is 2 pixels off the second. (114,86) lies
// inside the angle near the arc, and (160,100) lies 10 pixels past the first arm's end at
// (150,100).
TEST_F(AngleFixture, EitherArmIsHitButNotTheArc) {
    TAngle angle(&document, &surface);
    EXPECT_FALSE(angle.HitTest({100, 100})) << "an unfinished angle is never hit";
    Place(angle, {150, 100}, {100, 100}, {100, 50});
    EXPECT_TRUE(angle.HitTest({130, 103}));
    EXPECT_TRUE(angle.HitTest({98, 70}));
    EXPECT_FALSE(angle.HitTest({114, 86})) << "on the arc, away from both arms";
    EXPECT_FALSE(angle.HitTest({160, 100})) << "beyond the first arm's end";
}

// Each handle covers the pixel one right and one down of its point, in pure red (bytes 0,0,255 in
// blue, green, red order). The canvas pen mode must be back at pmCopy afterwards.
TEST_F(AngleFixture, SelectedAngleShowsHandlesAtItsThreePoints) {
    TAngle angle(&document, &surface);
    Place(angle, {150, 100}, {100, 100}, {100, 50});
    angle.Selected = true;
    Picture picture(300, 200);
    angle.DrawOn(picture);
    for (QPoint p : {QPoint(150, 100), QPoint(100, 100), QPoint(100, 50)})
        EXPECT_EQ(PixelBytes(picture, p.x() + 1, p.y() + 1), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(picture.GetCanvas().Pen.Mode, pmCopy);
}

// At zoom 0.5 the points halve and truncate: (151,101) becomes (75,50), (101,101) becomes (50,50)
// and (117,48) becomes (58,24). These display points measure 72°, yet the label keeps the 73
// measured at full size.
TEST_F(AngleFixture, ZoomedOutPictureKeepsTheMeasuredNumber) {
    document.BasePicture = Picture(300, 200);
    TAngle angle(&document, &surface);
    angle.Font.Height = 16;
    Place(angle, {151, 101}, {101, 101}, {117, 48});
    ASSERT_EQ(angle.GetInfo(), QStringLiteral("角度=73度\r\n夹角=73度\r\n"));
    document.SetZoom(0.5);
    EXPECT_EQ(WholeDegrees(AngleBetween(angle.Vertex(0), angle.Vertex(1), angle.Vertex(2))), 72)
        << "the points truncated to the smaller display move the arms";
    Picture picture(150, 100);
    angle.DrawOn(picture);
    Picture expected(150, 100);
    Canvas& c = expected.GetCanvas();
    c.Font = angle.Font;
    c.Brush = angle.Brush;
    c.Pen = angle.Pen;
    c.MoveTo(75, 50);
    c.LineTo(50, 50);
    c.LineTo(58, 24);
    DrawVertexArc(c, {50, 50}, {75, 50}, {58, 24});
    DrawLabel(c, QPoint(55, 45), QStringLiteral("73"));
    EXPECT_EQ(picture.Image(), expected.Image());
}

// The record keeps the styles and the measured Angle but no points. A loaded copy has only its
// number and pen until it is placed again.
TEST_F(AngleFixture, RecordHoldsTheStylesAndTheAngle) {
    TAngle angle(&document, &surface);
    angle.Pen.Width = 3;
    Place(angle, {150, 100}, {100, 100}, {130, 40});
    QByteArray bytes;
    TWriter writer(&bytes);
    angle.SaveTo(writer);

    TAngle copy(&document, &surface);
    TReader reader(bytes);
    copy.LoadFrom(reader);
    EXPECT_DOUBLE_EQ(copy.Angle, angle.Angle);
    EXPECT_EQ(copy.Pen.Width, 3);
    EXPECT_TRUE(copy.Points.empty()) << "the points are not part of the record";
    EXPECT_EQ(copy.GetCaption(), QStringLiteral("角度"));
}

// Each point gets a move with no button, then a press and a release, as the window forwards them.
// (200,100) lies on the first arm from (250,100) to (100,100). The tool then holds a fresh angle
// for the next measurement. Selecting by a click at (180,102), near the first arm, fills the value
// grid with both readings.
TEST_F(MainWindowFixture, AngleToolMeasuresARightAngleThroughTheWindow) {
    TFrmMain& w = OpenPicture();
    w.ActAngle->trigger();
    for (QPoint p : {QPoint(250, 100), QPoint(100, 100), QPoint(100, 20)}) {
        Move(p, Qt::NoButton);
        Press(p);
        Release(p);
    }
    ASSERT_EQ(w.Document->History.size(), 1u);
    EXPECT_EQ(w.ListBox1->item(0)->text(), QStringLiteral("角度"));
    EXPECT_EQ(Pixel(200, 100), (std::array<int, 3>{0, 0, 0})) << "the arms are on the repainted surface";
    ASSERT_TRUE(dynamic_cast<TAngle*>(w.Drawing.get())) << "the next angle is ready";

    w.ActSelect->trigger();
    Press({180, 102});
    Release({180, 102});
    ASSERT_EQ(w.ValueListEditor->rowCount(), 2);
    EXPECT_EQ(w.ValueListEditor->item(0, 0)->text(), QStringLiteral("角度"));
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("90度"));
    EXPECT_EQ(w.ValueListEditor->item(1, 0)->text(), QStringLiteral("夹角"));
    EXPECT_EQ(w.ValueListEditor->item(1, 1)->text(), QStringLiteral("90度"));
}
