/*
 * Tests the scale bar TScaleLine on a composed document. They cover the tick interval derived from
 * resolution and zoom; the baseline, ticks and label at the bottom left; clipping on a tiny
 * picture; hiding and tinting; its record through TWriter and TReader; picking it in the main
 * window; and, under a calibration, a round length drawn at the bottom right. BarDocument builds a
 * white picture with a bar attached and shown, and PixelsPerInch sets the screen resolution for
 * one scope. Pixels are judged by Dark, so the checks hold without exact colours.
 */
#include "MainWindowFixture.h"

#include "core/Document.h"
#include "core/Screen.h"
#include "core/Units.h"
#include "objects/ScaleBar.h"

#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Dark when the channel sum falls below 384, three times mid-grey.
bool Dark(const Picture& picture, int x, int y) {
    const auto [b, g, r] = PixelBytes(picture, x, y);
    return b + g + r < 3 * 128;
}

// A white picture of the given size, shown at the zoom, with its bar switched on.
struct BarDocument {
    // surface is declared before document, so it is constructed before the document that is handed
    // its address.
    BarDocument(int width, int height, double zoom) : document(&surface, QString()) {
        document.BasePicture = Picture(width, height, pf24bit);
        document.SetZoom(zoom);
        auto made = std::make_unique<TScaleLine>(&document, &surface);
        bar = made.get();
        // The document takes ownership of the bar; the raw pointer stays valid only while the
        // document lives.
        document.SetScaleBar(std::move(made));
        document.ShowScaleBar = true;
    }
    FakeSurface surface;
    TVectorGraph document;
    TScaleLine* bar = nullptr;
};

// Restores the screen's pixels per inch that the tests run at.
struct PixelsPerInch {
    explicit PixelsPerInch(int ppi) { Screen::SetPixelsPerInch(ppi); }
    // Puts back 96, not whatever value was there before.
    ~PixelsPerInch() { Screen::SetPixelsPerInch(96); }
};

} // namespace

TEST(ScaleBar, IntervalIsTwoMillimetresOfScreenTimesTheZoom) {
    struct Case {
        int ppi;
        double zoom;
        int interval;
    };
    // Consistent with a truncation of two millimetres in pixels times the zoom: 96 / 25.4 × 2 ≈
    // 7.56 gives 7, at zoom 2 it is 15.1, which gives 15, and 144 ppi at zoom 3 gives 34.02, which
    // gives 34.
    for (const Case c : {Case{96, 1.0, 7}, Case{120, 1.0, 9}, Case{72, 1.0, 5}, Case{96, 2.0, 15},
                         Case{96, 0.5, 3}, Case{144, 3.0, 34}})
        EXPECT_EQ(ScaleBarInterval(c.ppi, c.zoom), c.interval) << c.ppi << " " << c.zoom;
}

// The bar measures the picture, so the screen's resolution does not change it.
TEST(ScaleBar, TicksAndBaselineStandAtTheBottomLeftAtEveryScreenResolutionZoomAndHeight) {
    for (const int ppi : {72, 96, 120, 144}) {
        const PixelsPerInch screen(ppi);
        for (const double zoom : {1.0, 2.0, 0.5, 1.7, 0.3})
            for (const int height : {60, 101, 300, 4001}) {
                SCOPED_TRACE(testing::Message()
                             << ppi << " ppi, zoom " << zoom << ", height " << height);
                BarDocument fixture(400, height, zoom);
                const Picture& composite = fixture.document.Compose();
                if (composite.Height() < 30)
                    continue; // too low for the ticks; see the tiny picture below
                // Uses MeasurePixelsPerInch rather than the screen value set above, which is why
                // the bar is the same at every screen resolution.
                const int c = ScaleBarInterval(MeasurePixelsPerInch, zoom);
                const QPoint s = fixture.bar->StartPoint();
                const QPoint e = fixture.bar->EndPoint();
                // 10 from the left and the baseline 10 above the bottom, but
                // for the truncation of the zoom conversion.
                EXPECT_TRUE(s.x() == 10 || s.x() == 9) << s.x();
                // StartPoint lies 5 above the baseline, so y0 is the baseline row.
                const int y0 = s.y() + 5;
                EXPECT_TRUE(y0 == composite.Height() - 10 || y0 == composite.Height() - 11) << y0;
                // The bar's box is ten intervals wide and five rows high.
                EXPECT_EQ(e, s + QPoint(10 * c, 5));
                // The ticks rise from the baseline; which one pixel ends an upward
                // line is the canvas's business, so only the pixels between count.
                for (int x = s.x(); x < s.x() + 10 * c; ++x)
                    ASSERT_TRUE(Dark(composite, x, y0)) << "baseline at " << x;
                // One pixel past each end stays light; the far end is checked beyond the last
                // tick's own column.
                EXPECT_FALSE(Dark(composite, s.x() - 1, y0));
                EXPECT_FALSE(Dark(composite, s.x() + 10 * c + 1, y0));
                for (int i = 0; i <= 10; ++i) {
                    const int x = s.x() + c * i;
                    // The 0th, 5th and 10th ticks are 12 tall; the others are 6.
                    const int tall = i % 5 == 0 ? 12 : 6;
                    for (int y = y0 - tall + 1; y < y0; ++y)
                        ASSERT_TRUE(Dark(composite, x, y)) << "tick " << i << " at " << y;
                    // The label starts 10 to the left of the middle tick.
                    if (x < s.x() + 5 * c - 10) {
                        EXPECT_FALSE(Dark(composite, x, y0 - tall - 1)) << "tick " << i << " ends";
                    }
                    EXPECT_FALSE(Dark(composite, x, y0 + 1)) << "nothing below the baseline";
                    // With an interval of 1 the ticks touch, and the last tick has nothing to its
                    // right, so the gap check skips both.
                    if (i < 10 && c > 1) {
                        EXPECT_FALSE(Dark(composite, x + 1, y0 - 2)) << "nothing between the ticks";
                    }
                }
            }
    }
}

TEST(ScaleBar, ATinyPictureClipsTheBarWithoutHarm) {
    // An 8 by 5 picture is smaller than the bar's offsets; composing keeps the width at 8, and a
    // press at the corner does not hit the bar.
    BarDocument fixture(8, 5, 1.0);
    const Picture& composite = fixture.document.Compose();
    EXPECT_EQ(composite.Width(), 8);
    EXPECT_FALSE(fixture.bar->HitTest(QPoint(0, 0)));
}

TEST(ScaleBar, LabelIsTheDocumentsRatioAboveTheMiddleTickInAFontScaledByTheZoom) {
    BarDocument fixture(300, 200, 1.0);
    fixture.bar->Font.Height = -12;
    EXPECT_EQ(fixture.bar->Text, QStringLiteral("1:1"));
    EXPECT_EQ(fixture.bar->GetInfo(), QStringLiteral("比例尺=1:1\r\n"));
    EXPECT_EQ(fixture.bar->GetCaption(), QStringLiteral("比例尺"));
    // The label's rows lie above the tops of the long ticks.
    const auto labelRows = [&fixture](const Picture& composite) {
        const int y0 = fixture.bar->StartPoint().y() + 5;
        const int x5 =
            fixture.bar->StartPoint().x() + 5 * ScaleBarInterval(96, fixture.document.Zoom);
        QList<int> rows;
        // Scans rows above the long ticks' tops in a window from 10 left of the middle tick,
        // keeping each row that has a dark pixel once.
        for (int y = 0; y < y0 - 12; ++y)
            for (int x = x5 - 10; x < x5 + 40; ++x)
                if (Dark(composite, x, y)) {
                    rows << y;
                    break;
                }
        return rows;
    };
    const QList<int> shown = labelRows(fixture.document.Compose());
    ASSERT_FALSE(shown.isEmpty());
    // The label's top row lies no more than 12 plus 4 rows above the top of the long ticks.
    EXPECT_GE(shown.first(), fixture.bar->StartPoint().y() + 5 - 12 - 12 - 4);

    fixture.document.SetScale(QStringLiteral("1:5"));
    // SetScale updates the bar's text and info at once.
    EXPECT_EQ(fixture.bar->Text, QStringLiteral("1:5"));
    EXPECT_EQ(fixture.bar->GetInfo(), QStringLiteral("比例尺=1:5\r\n"));

    fixture.document.SetZoom(2.0);
    const QList<int> zoomed = labelRows(fixture.document.Compose());
    ASSERT_FALSE(zoomed.isEmpty());
    EXPECT_GT(zoomed.last() - zoomed.first(), shown.last() - shown.first())
        << "the label grows with the zoom";
    EXPECT_EQ(fixture.bar->Font.Height, -12) << "the bar keeps its own font";
}

TEST(ScaleBar, NeverTintedAndOnlyDrawnWhenShown) {
    BarDocument fixture(300, 200, 1.0);
    fixture.bar->Tinted = true;
    // Tint values of -255 on every channel would darken the inside of the box if tinting were
    // applied to the bar.
    fixture.bar->TintRed = fixture.bar->TintGreen = fixture.bar->TintBlue = -255;
    const Picture& composite = fixture.document.Compose();
    const QPoint inside = fixture.bar->StartPoint() + QPoint(2, 2);
    EXPECT_EQ(PixelBytes(composite, inside.x(), inside.y()), (std::array<int, 3>{255, 255, 255}));
    // (10, 190) lies on the baseline of a 200-high picture, 10 above its bottom.
    EXPECT_TRUE(Dark(composite, 10, 190));
    fixture.document.ShowScaleBar = false;
    EXPECT_FALSE(Dark(fixture.document.Compose(), 10, 190));
    // Neither the tint nor turning the bar off is recorded in History.
    EXPECT_TRUE(fixture.document.History.empty());
}

TEST(ScaleBar, RecordRoundTripsThroughTheWriterAndReader) {
    BarDocument fixture(300, 200, 2.0);
    fixture.document.SetScale(QStringLiteral("2:3"));
    // Composed first so that the saved points are those of the drawn bar.
    fixture.document.Compose();
    QByteArray bytes;
    TWriter writer(&bytes);
    fixture.bar->SaveTo(writer);

    // A fresh bar on the same document reads the record back and must end up at the same place.
    TScaleLine copy(&fixture.document, &fixture.surface);
    TReader reader(bytes);
    copy.LoadFrom(reader);
    EXPECT_EQ(copy.Text, QStringLiteral("2:3"));
    EXPECT_EQ(copy.StartPoint(), fixture.bar->StartPoint());
    EXPECT_EQ(copy.EndPoint(), fixture.bar->EndPoint());
}

using ScaleBarInWindow = MainWindowFixture;

TEST_F(ScaleBarInWindow, EveryDocumentHasABarThatFollowsThePicturesHeight) {
    TFrmMain& w = OpenPicture();
    auto* bar = dynamic_cast<TScaleLine*>(w.Document->ScaleBar());
    ASSERT_NE(bar, nullptr);
    // A window's bar starts hidden.
    EXPECT_FALSE(w.Document->ShowScaleBar);
    w.Document->ShowScaleBar = true;
    w.PaintBoxPaint();
    // In the 300-high picture the baseline row is 290.
    EXPECT_TRUE(Dark(Shown({10, 290}), 10, 290));

    // One repaint after a turn: the surface is still 300 high while the
    // picture is already 400 high.
    w.ActRotate90->trigger();
    w.WaitUntilIdle();
    EXPECT_EQ(Surface()->height(), 400);
    EXPECT_TRUE(Dark(Shown({10, 390}), 10, 390));
    EXPECT_FALSE(Dark(Shown({10, 290}), 10, 290));

    w.ActZoomIn->trigger();
    // ZoomIn doubles the zoom from 1.
    ASSERT_EQ(w.Document->Zoom, 2.0);
    EXPECT_TRUE(Dark(Shown({10, 790}), 10, 790));
    // At zoom 2 the interval is 15, so the tenth tick stands 150 right of the start, and its 12
    // rows reach 11 above the baseline.
    EXPECT_TRUE(Dark(Shown({160, 790 - 11}), 160, 790 - 11)) << "the last long tick, 150 further";
    EXPECT_FALSE(Dark(Shown({161, 790}), 161, 790));
}

TEST_F(ScaleBarInWindow, APressJustAboveTheBaselinePicksTheShownBarAndThePressOnItsLabelDoesNot) {
    TFrmMain& w = OpenPicture();
    TGraphics* bar = w.Document->ScaleBar();
    // The band is 3 rows above the baseline at 290; the label point lies higher, over the middle
    // of the bar.
    const QPoint band(30, 287);
    const QPoint label(45, 270);
    w.Document->ShowScaleBar = false;
    w.PaintBoxPaint();
    Press(band);
    Release(band);
    EXPECT_EQ(w.SelectedObject, nullptr) << "a hidden bar is not picked";

    w.Document->ShowScaleBar = true;
    w.PaintBoxPaint();
    Press(band);
    Release(band);
    ASSERT_EQ(w.SelectedObject, bar);
    ASSERT_EQ(w.ValueListEditor->rowCount(), 1);
    EXPECT_EQ(w.ValueListEditor->item(0, 0)->text(), QStringLiteral("比例尺"));
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("1:1"));
    // Pixel gives blue, green, red, so {0, 0, 255} is red.
    EXPECT_EQ(Pixel(8, 284), (std::array<int, 3>{0, 0, 255})) << "a red handle at the start corner";
    EXPECT_EQ(Pixel(80, 289), (std::array<int, 3>{0, 0, 255})) << "and at the end corner";

    // The label, the baseline row itself, a row above the band and a column past the end at 80
    // each miss, and each miss clears the selection.
    for (const QPoint missed : {label, QPoint(30, 290), QPoint(30, 284), QPoint(81, 287)}) {
        Press(missed);
        Release(missed);
        EXPECT_EQ(w.SelectedObject, nullptr) << missed.x() << "," << missed.y();
    }
}

// Round lengths for every calibration a lens may give and every picture
// width: always a step of 1, 2 or 5 where one spans 15 to 25 % of the width,
// and never outside that span.
TEST(ScaleBar, RoundLengthSpansAFifthOfThePictureForEveryCalibrationAndWidth) {
    int preferred = 0, cases = 0;
    // Calibrations from 0.013 to 200000 pixels per unit, each 1.37 times the last, are tried at
    // eight widths.
    for (double pixelsPerUnit = 0.013; pixelsPerUnit < 200000; pixelsPerUnit *= 1.37)
        for (const int width : {320, 640, 1000, 1500, 3000, 4000, 6000, 8000}) {
            SCOPED_TRACE(testing::Message() << pixelsPerUnit << " px per unit, " << width << " wide");
            const TRoundLength round = RoundScaleLength(pixelsPerUnit, width);
            const double share = round.Pixels / width;
            EXPECT_GE(share, 0.15 - 1e-9);
            EXPECT_LE(share, 0.25 + 1e-9);
            // Pixels is the length times the calibration.
            EXPECT_NEAR(round.Pixels, round.Length * pixelsPerUnit, 1e-6 * round.Pixels);
            // Divides the length by its power of ten; the 1e-9 keeps, e.g., a log10(1000) that
            // comes out just below 3 from flooring to 2 and giving a mantissa of 10.
            const double mantissa = round.Length / std::pow(10.0, std::floor(std::log10(round.Length) + 1e-9));
            const bool oneTwoFive = std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                                    std::abs(mantissa - 5) < 1e-6;
            // 1.5, 3 and 7.5 are allowed too, for cases where no 1, 2 or 5 step falls within the
            // span.
            EXPECT_TRUE(oneTwoFive || std::abs(mantissa - 1.5) < 1e-6 || std::abs(mantissa - 3) < 1e-6 ||
                        std::abs(mantissa - 7.5) < 1e-6)
                << mantissa;
            preferred += oneTwoFive;
            ++cases;
        }
    EXPECT_GT(preferred, cases * 2 / 3) << "1, 2 and 5 come first";
    // A zero calibration or a zero width gives length 0.
    EXPECT_EQ(RoundScaleLength(0, 640).Length, 0);
    EXPECT_EQ(RoundScaleLength(10, 0).Length, 0);
}

TEST(ScaleBar, RoundLengthTextIsTheNumberAndTheUnitsSign) {
    // The number is written without trailing zeros, followed by a space and the unit's symbol.
    EXPECT_EQ(RoundLengthText(1, TLengthUnit::Millimetre), QStringLiteral("1 mm"));
    EXPECT_EQ(RoundLengthText(500, TLengthUnit::Micrometre), QStringLiteral("500 μm"));
    EXPECT_EQ(RoundLengthText(0.05, TLengthUnit::Centimetre), QStringLiteral("0.05 cm"));
    EXPECT_EQ(RoundLengthText(7.5, TLengthUnit::Inch), QStringLiteral("7.5 in"));
}

// Calibrated, the bar is a true length at the bottom right: its drawn
// length is the round length at the zoom, its label reads it.
TEST(ScaleBar, UnderACalibrationTheBarIsARoundLengthAtTheBottomRight) {
    for (const double zoom : {1.0, 0.25})
        for (const QSize size : {QSize(640, 480), QSize(6000, 4000)}) {
            SCOPED_TRACE(testing::Message() << size.width() << " zoom " << zoom);
            BarDocument fixture(size.width(), size.height(), zoom);
            // A ratio together with millimetres to two decimals and a calibration name switches
            // the bar to a round length.
            fixture.document.SetScale(QStringLiteral("0.0333:1"));
            fixture.document.Units = {TLengthUnit::Millimetre, 2};
            fixture.document.Calibration = QStringLiteral("显微镜");
            // round.Pixels is measured in picture pixels, before any zoom.
            const TRoundLength round = RoundScaleLength(fixture.document.PixelsPerUnit(), size.width());
            const Picture composite = fixture.document.Compose();
            // The bar's bottom row: dark from its left end to its right end.
            const QPoint s = fixture.bar->StartPoint(), e = fixture.bar->EndPoint();
            // One row above EndPoint is the bar's bottom row.
            const int y = e.y() - 1;
            int dark = 0;
            for (int x = 0; x < composite.Width(); ++x)
                dark += Dark(composite, x, y);
            // Drawn at the zoom, the dark run equals round.Pixels times the zoom, within one
            // pixel.
            EXPECT_NEAR(dark, round.Pixels * zoom, 1.0);
            EXPECT_GT(s.x(), composite.Width() / 2) << "on the right";
            EXPECT_GT(y, composite.Height() * 8 / 10) << "at the bottom";
            EXPECT_LT(e.x(), composite.Width()) << "with a margin";
            EXPECT_LT(e.y(), composite.Height());
        }
}
