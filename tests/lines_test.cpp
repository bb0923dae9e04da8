/*
 * Checks the one-decimal number format and the line, arrow and measuring-line objects. Each test
 * drives the objects through ObjectFixture's press, move, release and drag helpers over a fake
 * surface, then reads back their state, info text, live hint and drawn pixels. Most tests build a
 * TLine, TArrow or TTextLine on the fixture's document. Some set the document's zoom or base
 * picture first, so display points and picture lengths differ. PixelBytes triples hold blue, green
 * and red in that order, as the labels tests' At() unpacks them, so {0, 0, 255} is red.
 */
#include "ObjectFixture.h"

#include "core/NumberFormat.h"
#include "objects/Lines.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Adds nothing to ObjectFixture; it only gives the line tests their own suite name for TEST_F.
struct LineFixture : ObjectFixture {};

} // namespace

// Each case goes through the nearest double. 0.25, 2.75 and -0.25 are exact halves and go away
// from zero to 0.3, 2.8 and -0.3. 0.35 is stored just below its half and reads 0.3, and 0.05 is
// stored just above and reads 0.1. 1.0416666 reads 1.0, the text a 100-pixel line gets further
// down.
TEST(NumberFormat, OneDecimalRoundsExactHalvesAwayFromZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.25, "0.3"}, {0.35, "0.3"}, {1.0416666, "1.0"}, {12.34, "12.3"},
                 {0.05, "0.1"}, {2.75, "2.8"}, {-0.25, "-0.3"}, {0.0, "0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatDecimals(c.value, 1), QString::fromLatin1(c.text)) << c.value;
}

// Lengths are written as ratios are read, with ".", also where the system's
// locale writes decimals with ",". The locale is taken from the environment at
// start, so the test runs itself again under a German one.
TEST(NumberFormat, DecimalSeparatorIsAPointInEveryLocale) {
    // In the child run the test only prints the locale's decimal point and a formatted 1.5 between
    // brackets, for the parent to read from standard output.
    if (qEnvironmentVariableIsSet("TORVANE_SHOW_DECIMALS")) {
        std::printf("[%s|%s]\n", qPrintable(QLocale::system().decimalPoint()),
                    qPrintable(FormatDecimals(1.5, 1)));
        return;
    }
    // The test binary is started again with LC_ALL set to a German locale, so the child's system
    // locale writes a comma. The marker variable sends the child into the printing branch above,
    // and the filter runs just this test.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "de_DE.UTF-8");
    environment.insert("TORVANE_SHOW_DECIMALS", "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=NumberFormat.DecimalSeparatorIsAPointInEveryLocale"});
    // The child gets a minute. Output "[,|1.5]" shows both that the German locale took effect and
    // that FormatDecimals still wrote a point.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(output.contains("[,|1.5]")) << output.toStdString();
}

// A release 8 pixels from the press does not finish the line: it stays in progress and keeps
// following the pointer, and further presses are ignored. A later release 9 pixels away finishes
// it with that length.
TEST_F(LineFixture, ReleaseWithinEightPixelsKeepsTheLineFollowingThePointer) {
    TLine line(&document, &surface);
    Press(line, {10, 10});
    Release(line, {18, 10});
    EXPECT_EQ(line.State, dsInProgress);
    EXPECT_DOUBLE_EQ(line.Length, 8.0);

    Move(line, {40, 30});
    EXPECT_EQ(line.EndPoint(), QPoint(40, 30)) << "it keeps following the pointer";
    Press(line, {60, 60});
    EXPECT_EQ(line.StartPoint(), QPoint(10, 10)) << "a further press does nothing";
    Release(line, {19, 10});
    EXPECT_EQ(line.State, dsFinished);
    EXPECT_DOUBLE_EQ(line.Length, 9.0);
}

// (18, 11) is sqrt(64 + 1), about 8.062 pixels from the press, just past the limit, so a single
// release finishes the line.
TEST_F(LineFixture, ReleaseJustBeyondEightPixelsFinishesAtOnce) {
    TLine line(&document, &surface);
    Press(line, {10, 10});
    Release(line, {18, 11});
    EXPECT_EQ(line.State, dsFinished);
    EXPECT_NEAR(line.Length, 8.062, 0.001);
}

// A 96-pixel drag reads 1.0 cm at the document's default scale; after SetScale with "2:1" the same
// line reads 2.0 cm.
TEST_F(LineFixture, LengthReadsInCentimetresByTheCurrentScale) {
    TLine line(&document, &surface);
    Drag(line, {10, 10}, {106, 10});
    EXPECT_EQ(line.GetInfo(), QStringLiteral("长度=1.0厘米\r\n"));
    document.SetScale(QStringLiteral("2:1"));
    EXPECT_EQ(line.GetInfo(), QStringLiteral("长度=2.0厘米\r\n"));
}

// The line is drawn at three zooms and read at three. It always keeps the 96 picture pixels, since
// display points are divided by the zoom when drawn and later zoom changes leave the length alone.
TEST_F(LineFixture, LengthMeasuresThePictureWhateverTheZoom) {
    document.BasePicture = Picture(300, 200);
    for (double drawnAt : {2.0, 0.5, 1.5}) {
        document.SetZoom(drawnAt);
        TTextLine line(&document, &surface);
        // 96 picture pixels long, wherever the display points fall.
        Drag(line, QPoint(10, 10) * drawnAt, QPoint(106, 10) * drawnAt);
        ASSERT_EQ(line.State, dsFinished) << drawnAt;
        EXPECT_DOUBLE_EQ(line.Length, 96.0) << drawnAt;
        for (double zoom : {1.0, 2.0, 0.5}) {
            document.SetZoom(zoom);
            EXPECT_EQ(line.GetInfo(), QStringLiteral("长度=1.0厘米\r\n")) << drawnAt << " at " << zoom;
            EXPECT_EQ(line.LengthText(), QStringLiteral("1.0cm")) << drawnAt << " at " << zoom;
        }
    }
}

// At zoom 2 the eight-pixel limit is counted in display pixels. 8 display pixels keep the line in
// progress, while 9 finish it and measure 4.5 picture pixels.
TEST_F(LineFixture, FinishingNeedsMoreThanEightPixelsOnTheScreen) {
    document.BasePicture = Picture(300, 200);
    document.SetZoom(2.0);
    TLine line(&document, &surface);
    Press(line, {10, 10});
    Release(line, {18, 10});
    EXPECT_EQ(line.State, dsInProgress) << "8 display pixels, 4 picture pixels";
    Release(line, {19, 10});
    EXPECT_EQ(line.State, dsFinished);
    EXPECT_DOUBLE_EQ(line.Length, 4.5);
}

// While the pointer moves, the live hint shows the same picture length the finished line would
// get, so at zoom 2 it reads what a 96-pixel line reads.
TEST_F(LineFixture, LiveHintReadsThePictureLength) {
    RecordingHint& hint = InstallHint();
    document.BasePicture = Picture(300, 200);
    document.SetZoom(2.0);
    TTextLine line(&document, &surface);
    Press(line, {20, 30});
    Move(line, {212, 30});
    EXPECT_EQ(hint.text, QStringLiteral("1.0cm")) << "192 display pixels are 96 picture pixels";
}

// MouseUp takes the point by reference. A release at (350, 250), outside the 300 x 200 surface, is
// clamped to the corner both in the line's end point and in the caller's variable.
TEST_F(LineFixture, PointerBeyondTheSurfaceEndsTheLineAtTheEdge) {
    TLine line(&document, &surface);
    QPoint release(350, 250);
    Press(line, {100, 50});
    line.MouseUp(canvas, mbLeft, 0, release);
    EXPECT_EQ(line.EndPoint(), QPoint(300, 200));
    EXPECT_EQ(release, QPoint(300, 200)) << "the caller's point holds the clamped value";
}

// Runs for pen widths 1 and 3 and for each line type. The rubber band is moved through points
// inside the surface, across it and beyond its edges, and drawing the preview once more at the
// last end point must restore the patterned surface byte for byte.
TEST_F(LineFixture, RubberBandLeavesTheSurfaceAsItWasAfterErasing) {
    FillPattern(surface.picture);
    const Picture before(surface.picture);
    InstallHint();
    for (int width : {1, 3}) {
        surface.SurfaceCanvas().Pen.Width = width;
        std::vector<std::unique_ptr<TLine>> lines;
        lines.push_back(std::make_unique<TLine>(&document, &surface));
        lines.push_back(std::make_unique<TArrow>(&document, &surface));
        lines.push_back(std::make_unique<TTextLine>(&document, &surface));
        for (auto& line : lines) {
            Press(*line, {150, 100});
            for (QPoint p : {QPoint(152, 101), QPoint(40, 20), QPoint(290, 190), QPoint(400, -30),
                             QPoint(150, 160)})
                Move(*line, p);
            EXPECT_NE(surface.picture.Image(), before.Image()) << "the rubber band shows";
            // This second draw at the same end point erases the band left by the last move.
            line->DrawPreviewOn(canvas, line->EndPoint());
            EXPECT_EQ(surface.picture.Image(), before.Image())
                << line->GetCaption().toStdString() << " pen width " << width;
        }
    }
    EXPECT_GT(surface.invalidations, 0) << "the surface is told to show its new pixels";
}

// The hint's rectangle is the text width plus 4, by the text height, measured on a canvas using
// the line's font, so a change of font or padding shows here. Releasing finishes the line and
// hides the hint.
TEST_F(LineFixture, MeasuringLineShowsItsLiveLengthAndHidesItWhenFinished) {
    RecordingHint& hint = InstallHint();
    TTextLine line(&document, &surface);
    line.Font.Height = 16;
    Press(line, {20, 30});
    Move(line, {120, 30});
    ASSERT_TRUE(hint.visible);
    EXPECT_EQ(hint.text, QStringLiteral("1.0cm")) << "100 pixels at 96 per inch";
    Canvas measure(&surface.picture);
    measure.Font = line.Font;
    EXPECT_EQ(hint.screenRect,
              QRect(1020, 530, measure.TextWidth(hint.text) + 4, measure.TextHeight(hint.text)))
        << "placed at the start point on the screen";

    Release(line, {212, 30});
    EXPECT_EQ(line.State, dsFinished);
    EXPECT_FALSE(hint.visible);
}

// With fixed labels the length text starts at the start point (10, 40). Every pixel that differs
// from the same line drawn plain must lie at or right of x 9 and at or below y 39.
TEST_F(LineFixture, FixedLabelsWriteTheLengthAtTheStartPoint) {
    document.Labels.Size = TLabelSize::Fixed;
    TTextLine line(&document, &surface);
    line.Font.Height = 16;
    line.StartX = 10;
    line.StartY = 40;
    line.EndX = 90;
    line.EndY = 40;
    line.Length = 100;
    EXPECT_EQ(line.LengthText(), QStringLiteral("1.0cm"));

    Picture withText(120, 80);
    line.DrawOn(withText);
    TLine plain(&document, &surface);
    plain.StartX = 10;
    plain.StartY = 40;
    plain.EndX = 90;
    plain.EndY = 40;
    Picture lineOnly(120, 80);
    plain.DrawOn(lineOnly);

    // Pixels where the measuring line's drawing differs from the plain line's can only be the
    // length text and its halo; more than 20 of them show that text was drawn.
    int textPixels = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (PixelBytes(withText, x, y) != PixelBytes(lineOnly, x, y)) {
                ++textPixels;
                // The halo reaches a pixel past the letters.
                EXPECT_GE(x, 9);
                EXPECT_GE(y, 39) << "the text's top-left corner is the start point";
            }
    EXPECT_GT(textPixels, 20);
}

// Each handle is a 7 x 7 square around an end. Its 5 x 5 inside, 25 pixels, is red and its corners
// are black from the pen outline, while (4, -4) from the end stays white. After drawing, the
// picture's own canvas still has copy mode and a white brush.
TEST_F(LineFixture, SelectedLineDrawsRedHandlesCentredOnItsEnds) {
    TLine line(&document, &surface);
    Drag(line, {20, 20}, {80, 50});
    line.Selected = true;
    Picture picture(120, 80);
    line.DrawOn(picture);
    const std::array<int, 3> red{0, 0, 255};
    const std::array<int, 3> black{0, 0, 0};
    const std::array<int, 3> white{255, 255, 255};
    for (QPoint end : {QPoint(20, 20), QPoint(80, 50)}) {
        int reds = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                reds += PixelBytes(picture, end.x() + dx, end.y() + dy) == red;
        EXPECT_EQ(reds, 25) << "a 7 x 7 square outlined with the pen";
        EXPECT_EQ(PixelBytes(picture, end.x() - 3, end.y() - 3), black);
        EXPECT_EQ(PixelBytes(picture, end.x() + 3, end.y() + 3), black);
        EXPECT_EQ(PixelBytes(picture, end.x() + 4, end.y() - 4), white);
    }
    EXPECT_EQ(picture.GetCanvas().Pen.Mode, pmCopy);
    EXPECT_EQ(picture.GetCanvas().Brush.Color(), clWhite) << "the canvas keeps its own styles";
}

// Along the axes the two head points sit 20 pixels back from the tip and 5 to either side; the
// diagonal uses the table's rounded points. The order of b1 and b2 is checked as well.
TEST(Arrow, HeadPointsFollowTheTable) {
    const struct {
        QPoint from, to, b1, b2;
    } cases[] = {
        {{0, 0}, {100, 0}, {80, -5}, {80, 5}},
        {{100, 0}, {0, 0}, {20, 5}, {20, -5}},
        {{50, 0}, {50, 100}, {55, 80}, {45, 80}},
        {{50, 100}, {50, 0}, {45, 20}, {55, 20}},
        {{0, 0}, {100, 100}, {89, 82}, {82, 89}},
    };
    for (const auto& c : cases) {
        const auto [b1, b2] = ArrowHeadPoints(c.from, c.to);
        EXPECT_EQ(b1, c.b1) << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
        EXPECT_EQ(b2, c.b2) << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
    }
}

// The tip is the start of both head strokes, so it is drawn whichever way the
// arrow points.
TEST_F(LineFixture, ArrowDrawsItsTipInEveryDirection) {
    // Eight compass directions around (50, 50) plus two slanted ones; in each the tip pixel must
    // be black.
    for (const QPoint& to :
         {QPoint(90, 50), QPoint(90, 90), QPoint(50, 90), QPoint(10, 90), QPoint(10, 50),
          QPoint(10, 10), QPoint(50, 10), QPoint(90, 10), QPoint(83, 61), QPoint(17, 39)}) {
        TArrow arrow(&document, &surface);
        arrow.StartX = arrow.StartY = 50;
        arrow.EndX = to.x();
        arrow.EndY = to.y();
        Picture picture(100, 100);
        arrow.DrawOn(picture);
        EXPECT_EQ(PixelBytes(picture, to.x(), to.y()), (std::array<int, 3>{0, 0, 0}))
            << "tip at " << to.x() << "," << to.y();
    }
}

// With both ends at (40, 30) nothing is drawn while unselected. Once selected, the handle's red
// covers the point itself.
TEST_F(LineFixture, ArrowWithCoincidingEndsDrawsOnlyItsHandles) {
    TArrow arrow(&document, &surface);
    arrow.StartX = arrow.EndX = 40;
    arrow.StartY = arrow.EndY = 30;
    Picture picture(80, 60);
    arrow.DrawOn(picture);
    EXPECT_EQ(picture.Image(), Picture(80, 60).Image()) << "no shaft and no head";
    arrow.Selected = true;
    arrow.DrawOn(picture);
    EXPECT_EQ(PixelBytes(picture, 40, 30), (std::array<int, 3>{0, 0, 255}));
}

// The line from (20, 20) to (120, 70) passes y 45 at x 70. (70, 48) is 3 pixels off and hits, (70,
// 60) is 15 off and misses, and (130, 75) lies on the line's extension past the end and misses.
TEST_F(LineFixture, HitTestFollowsTheSegmentBand) {
    TLine line(&document, &surface);
    Drag(line, {20, 20}, {120, 70});
    EXPECT_TRUE(line.HitTest({70, 48}));
    EXPECT_FALSE(line.HitTest({70, 60}));
    EXPECT_FALSE(line.HitTest({130, 75})) << "nothing beyond the end point";
}

// At zoom 2 the arrow is saved and loaded into a fresh arrow. Display points come back as drawn,
// stored coordinates are halved (11 becomes 5.5), and the length and pen width survive.
TEST_F(LineFixture, RecordRoundTripsThroughTheWriterAndReader) {
    document.BasePicture = Picture(300, 200);
    document.SetZoom(2.0);
    TArrow arrow(&document, &surface);
    arrow.Pen.Width = 3;
    Drag(arrow, {11, 21}, {201, 121});
    QByteArray bytes;
    TWriter writer(&bytes);
    arrow.SaveTo(writer);

    TArrow copy(&document, &surface);
    TReader reader(bytes);
    copy.LoadFrom(reader);
    EXPECT_EQ(copy.StartPoint(), QPoint(11, 21));
    EXPECT_EQ(copy.EndPoint(), QPoint(201, 121));
    EXPECT_DOUBLE_EQ(copy.StartX, 5.5) << "display values divided by the zoom";
    EXPECT_DOUBLE_EQ(copy.Length, arrow.Length);
    EXPECT_EQ(copy.Pen.Width, 3);
}

// TTextLine reports the same caption as TLine, while TArrow has its own.
TEST_F(LineFixture, CaptionsNameTheClass) {
    EXPECT_EQ(TLine(&document, &surface).GetCaption(), QStringLiteral("直线"));
    EXPECT_EQ(TTextLine(&document, &surface).GetCaption(), QStringLiteral("直线"));
    EXPECT_EQ(TArrow(&document, &surface).GetCaption(), QStringLiteral("箭头"));
}
