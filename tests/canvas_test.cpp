#include "TestSupport.h"

#include "core/Canvas.h"
#include "core/FigureRows.h"
#include "core/Picture.h"
#include "core/Region.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <functional>
#include <random>
#include <vector>

namespace {

Picture Grey(int w, int h) {
    Picture p(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            p.ScanLine(y)[x] = static_cast<uchar>((x * 7 + y * 13) & 0xFF);
    return p;
}

bool SamePixels(const Picture& a, const Picture& b) { return a.Image() == b.Image(); }

} // namespace

TEST(Canvas, LineLeavesOutItsEndPixel) {
    Picture p(10, 10, pf24bit);
    Canvas& c = p.GetCanvas();
    c.MoveTo(1, 1);
    c.LineTo(6, 1);
    EXPECT_EQ(PixelBytes(p, 1, 1), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelBytes(p, 5, 1), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelBytes(p, 6, 1), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(c.PenPos, QPoint(6, 1));
}

// Every direction within 12 pixels (the 624 vectors of a 25 x 25 square) and
// longer lines in each octant, on both 24- and 32-bit pictures, solid and
// dotted: the start pixel is drawn, the end pixel is not, one pixel for each
// step along the longer axis, and drawing twice in not-xor restores all.
TEST(Canvas, ThinLineDrawsItsStartAndLeavesOutItsEndInEveryDirection) {
    std::vector<QPoint> vectors;
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx)
            if (dx != 0 || dy != 0)
                vectors.emplace_back(dx, dy);
    for (const QPoint& octant : {QPoint(37, 5), QPoint(5, 37), QPoint(-5, 37), QPoint(-37, 5),
                                 QPoint(-37, -5), QPoint(-5, -37), QPoint(5, -37), QPoint(37, -5),
                                 QPoint(40, 40), QPoint(-40, 40), QPoint(40, 0), QPoint(0, -40)})
        vectors.push_back(octant);
    const QPoint start(45, 45);
    int failures = 0;
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        for (const QPoint& v : vectors) {
            const QPoint end = start + v;
            Picture p(91, 91, format);
            Canvas& c = p.GetCanvas();
            c.MoveTo(start.x(), start.y());
            c.LineTo(end.x(), end.y());
            int drawn = 0;
            for (int y = 0; y < 91; ++y)
                for (int x = 0; x < 91; ++x)
                    drawn += p.Image().pixel(x, y) == qRgb(0, 0, 0);
            const bool ok = p.Image().pixel(start) == qRgb(0, 0, 0) &&
                            p.Image().pixel(end) == qRgb(255, 255, 255) &&
                            drawn == std::max(std::abs(v.x()), std::abs(v.y()));
            EXPECT_TRUE(ok) << "to (" << v.x() << ", " << v.y() << ") format " << format;
            failures += !ok;

            const Picture before(p);
            c.Pen.Mode = pmNotXor;
            c.Pen.Style = psDot;
            for (int pass = 0; pass < 2; ++pass) {
                c.MoveTo(end.x(), end.y());
                c.LineTo(start.x(), start.y());
            }
            EXPECT_TRUE(SamePixels(p, before)) << "to (" << v.x() << ", " << v.y() << ")";
            if (failures > 10)
                return;
        }
    }
}

// A line from far outside the picture draws only what falls inside, at once.
TEST(Canvas, ThinLineFromFarOutsideDrawsItsVisiblePart) {
    Picture p(50, 50, pf24bit);
    Canvas& c = p.GetCanvas();
    c.MoveTo(-2'000'000'000, 10);
    c.LineTo(2'000'000'000, 10);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(p.Image().pixel(x, 10), qRgb(0, 0, 0)) << x;
}

TEST(Canvas, RectangleRightAndBottomLieOutside) {
    Picture p(10, 10, pf24bit);
    Canvas& c = p.GetCanvas();
    c.Brush.SetStyle(bsClear);
    c.Rectangle(2, 2, 6, 5);
    EXPECT_EQ(PixelBytes(p, 2, 2)[0], 0);
    EXPECT_EQ(PixelBytes(p, 5, 4)[0], 0);
    EXPECT_EQ(PixelBytes(p, 6, 4)[0], 255);
    EXPECT_EQ(PixelBytes(p, 5, 5)[0], 255);
    EXPECT_EQ(PixelBytes(p, 3, 3)[0], 255) << "a clear brush leaves the interior";
}

TEST(Canvas, SolidRectangleFillsExactlyItsBox) {
    Picture p(10, 10, pf24bit);
    Canvas& c = p.GetCanvas();
    c.Pen.Color = clRed;
    c.Brush.SetColor(clRed);
    c.Rectangle(2, 2, 9, 9);
    int red = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            red += PixelBytes(p, x, y) == std::array<int, 3>{0, 0, 255};
    EXPECT_EQ(red, 49);
}

TEST(Canvas, BrushColourMakesClearBrushSolid) {
    TBrush brush;
    brush.SetStyle(bsClear);
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), bsSolid);
}

TEST(Canvas, NotXorFigureDrawnTwiceRestoresEveryPixel) {
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        Picture p = Grey(60, 40);
        p.SetPixelFormat(format);
        const Picture before(p);
        Canvas& c = p.GetCanvas();
        c.Pen.Mode = pmNotXor;
        c.Pen.Color = RGBColor(200, 30, 90);
        c.Brush.SetStyle(bsClear);
        for (int pass = 0; pass < 2; ++pass) {
            c.MoveTo(3, 4);
            c.LineTo(50, 33);
            c.Rectangle(5, 5, 40, 30);
            c.Ellipse(10, 2, 55, 38);
            c.RoundRect(1, 1, 30, 20, 8, 8);
            c.RoundRect(58, 39, 20, 5, -19, -17);
            c.Ellipse(2, 30, 58, 33);
            c.Polyline(QPolygon({QPoint(0, 0), QPoint(20, 30), QPoint(59, 1)}));
            c.Arc(10, 10, 30, 30, 30, 20, 20, 10);
        }
        EXPECT_TRUE(SamePixels(p, before)) << "format " << format;
        c.Pen.Mode = pmNotXor;
        c.MoveTo(3, 4);
        c.LineTo(50, 33);
        EXPECT_FALSE(SamePixels(p, before)) << "a single drawing changes the picture";
    }
}

TEST(Canvas, TextOutUsesTheFontColourOverClearBrush) {
    Picture p(80, 30, pf24bit);
    Canvas& c = p.GetCanvas();
    c.Brush.SetStyle(bsClear);
    c.Font.Height = 16;
    c.Font.Color = clBlue;
    c.TextOut(2, 2, QStringLiteral("字a"));
    int blue = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            blue += PixelBytes(p, x, y) == std::array<int, 3>{255, 0, 0};
    EXPECT_GT(blue, 10);
}

// The text box wraps by counting bytes in widths of "a" (two for a Chinese
// character): with "宋体" every ASCII character is as wide as "a" and a
// Chinese one at most two of them, so a line of that many bytes fits.
TEST(Canvas, SongFaceKeepsTheWidthsTheTextBoxWrapsBy) {
    Picture p(8, 8, pf24bit);
    Canvas& c = p.GetCanvas();
    c.Font.Name = QStringLiteral("宋体");
    for (int height : {8, 12, 16, 32}) {
        c.Font.Height = -height;
        const int a = c.TextWidth(QStringLiteral("a"));
        for (char ascii = ' '; ascii <= '~'; ++ascii)
            EXPECT_EQ(c.TextWidth(QString(QLatin1Char(ascii))), a) << ascii << " at " << height;
        EXPECT_LE(c.TextWidth(QStringLiteral("字，")), 4 * a) << height;
        EXPECT_GE(c.TextWidth(QStringLiteral("字")), a) << height;
    }
}

// The stored default font is 8 pixels of "宋体": its Latin letters must stay
// apart. Across the middle of "cm" the strokes of c and of m's three stems
// show separately, and the letters stand at least four pixels high.
TEST(Canvas, SmallSongFaceLatinTextStaysLegible) {
    for (int height : {8, 9, 12}) {
        Picture p(60, 30, pf24bit);
        Canvas& c = p.GetCanvas();
        c.Font.Name = QStringLiteral("宋体");
        c.Font.Height = height;
        c.Brush.SetStyle(bsClear);
        c.TextOut(2, 2, QStringLiteral("cm"));
        QRect ink;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                if (p.Image().pixel(x, y) != qRgb(255, 255, 255))
                    ink |= QRect(x, y, 1, 1);
        int strokes = 0;
        bool inStroke = false;
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const bool dark = p.Image().pixel(x, ink.center().y()) != qRgb(255, 255, 255);
            strokes += dark && !inStroke;
            inStroke = dark;
        }
        EXPECT_EQ(strokes, 4) << height << " pixels";
        EXPECT_GE(ink.height(), 4) << height << " pixels";
    }
}

namespace {

// The smallest box holding every pixel that is not white; empty when none is.
QRect DrawnBox(const Picture& p) {
    QRect box;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if (PixelBytes(p, x, y) != std::array<int, 3>{255, 255, 255})
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(Canvas, ClosedFiguresFillTheirBoxAsTheirRegionsDo) {
    // Every figure with a one-pixel pen stays inside its box (right and bottom
    // outside) and touches all four sides, flat and thin ones included, in
    // whichever order the corners come; filled, it covers its region's pixels.
    std::vector<int> sizes;
    for (int s = 0; s <= 24; ++s)
        sizes.push_back(s);
    for (int s : {31, 50, 77, 160})
        sizes.push_back(s);
    const char* names[] = {"Rectangle", "Ellipse", "RoundRect", "RoundRect wide corners"};
    int failures = 0;
    auto fail = [&failures](const std::string& what) {
        if (++failures <= 20)
            ADD_FAILURE() << what;
    };
    for (int w : sizes)
        for (int h : sizes)
            for (int figure = 0; figure < 4; ++figure)
                for (bool reversed : {false, true})
                    for (bool solid : {false, true}) {
                        Picture p(w + 20, h + 20, pf24bit);
                        Canvas& c = p.GetCanvas();
                        if (solid)
                            c.Brush.SetColor(clRed);
                        else
                            c.Brush.SetStyle(bsClear);
                        int x1 = 10, y1 = 10, x2 = 10 + w, y2 = 10 + h;
                        if (reversed) {
                            std::swap(x1, x2);
                            std::swap(y1, y2);
                        }
                        Region region;
                        switch (figure) {
                        case 0:
                            c.Rectangle(x1, y1, x2, y2);
                            region = Region::Rect(x1, y1, x2, y2);
                            break;
                        case 1:
                            c.Ellipse(x1, y1, x2, y2);
                            region = Region::Ellipse(x1, y1, x2, y2);
                            break;
                        case 2:
                            c.RoundRect(x1, y1, x2, y2, (y2 - y1) / 2, (x2 - x1) / 2);
                            region = Region::RoundRect(x1, y1, x2, y2, (y2 - y1) / 2, (x2 - x1) / 2);
                            break;
                        case 3:
                            c.RoundRect(x1, y1, x2, y2, 3 * w, 3 * h);
                            region = Region::RoundRect(x1, y1, x2, y2, 3 * w, 3 * h);
                            break;
                        }
                        const std::string what = std::string(names[figure]) + " " + std::to_string(w) + "x" +
                                                 std::to_string(h) + (reversed ? " reversed" : "") +
                                                 (solid ? " filled" : "");
                        const QRect drawn = DrawnBox(p);
                        const QRect box(10, 10, w, h);
                        if (box.isEmpty() ? !drawn.isEmpty() : drawn != box)
                            fail(what + " drew " + std::to_string(drawn.x()) + "," + std::to_string(drawn.y()) +
                                 " " + std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()));
                        if (!solid)
                            continue;
                        for (int y = 0; y < p.Height(); ++y)
                            for (int x = 0; x < p.Width(); ++x)
                                if (region.Contains(x, y) != (PixelBytes(p, x, y) != std::array<int, 3>{255, 255, 255})) {
                                    fail(what + ": the region differs at " + std::to_string(x) + "," + std::to_string(y));
                                    y = p.Height();
                                    break;
                                }
                    }
    EXPECT_EQ(failures, 0);
}

// Plain colours copied onto a 32-bit picture are set straight, without Qt:
// every figure, over boxes of many sizes in all four corner orders, with each
// pen mode, pen style and brush, on a picture that shows a clipped part of a
// larger display, must give the pixels Qt gives on a 24-bit picture.
TEST(Canvas, FiguresOnA32BitPictureMatchThe24BitOnesInSightAndClipped) {
    const QPoint origin(30, 20);
    const QRect clip(38, 27, 50, 40);
    auto part = [&](TPixelFormat format) {
        Picture p = Grey(70, 60);
        p.SetPixelFormat(format);
        p.ShowDisplayPart(origin, QSize(400, 300), clip);
        return p;
    };
    using Figure = std::function<void(Canvas&, QPoint, QPoint)>;
    const std::vector<std::pair<const char*, Figure>> figures = {
        {"rectangle", [](Canvas& c, QPoint a, QPoint b) { c.Rectangle(a.x(), a.y(), b.x(), b.y()); }},
        {"round rect", [](Canvas& c, QPoint a, QPoint b) { c.RoundRect(a.x(), a.y(), b.x(), b.y(), 9, 7); }},
        {"ellipse", [](Canvas& c, QPoint a, QPoint b) { c.Ellipse(a.x(), a.y(), b.x(), b.y()); }},
        {"line", [](Canvas& c, QPoint a, QPoint b) {
             c.MoveTo(a.x(), a.y());
             c.LineTo(b.x(), b.y());
         }},
        {"fill", [](Canvas& c, QPoint a, QPoint b) { c.FillRect(QRect(a, b)); }},
    };
    int failures = 0;
    for (const auto& [name, figure] : figures)
        for (int size : {1, 2, 3, 5, 13, 48, 90})
            for (const QPoint& corner : {QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1), QPoint(-1, -1)})
                for (TPenMode mode : {pmCopy, pmBlack, pmWhite, pmNotXor})
                    for (TPenStyle style : {psSolid, psDot, psClear})
                        for (TBrushStyle brush : {bsClear, bsSolid, bsCross}) {
                            const QPoint a(60 - corner.x() * size / 2, 45 - corner.y() * (size * 2 / 3 + 1) / 2);
                            const QPoint b = a + QPoint(corner.x() * size, corner.y() * (size * 2 / 3 + 1));
                            Picture reference = part(pf24bit), direct = part(pf32bit);
                            for (Picture* p : {&reference, &direct}) {
                                Canvas& c = p->GetCanvas();
                                c.Pen.Color = 0x3366CC;
                                c.Pen.Mode = mode;
                                c.Pen.Style = style;
                                c.Brush.SetColor(0x22AA44);
                                c.Brush.SetStyle(brush);
                                figure(c, a, b);
                            }
                            direct.SetPixelFormat(pf24bit);
                            if (reference.Image() != direct.Image() && ++failures <= 5)
                                ADD_FAILURE() << name << " size " << size << " corner " << corner.x() << ","
                                              << corner.y() << " mode " << mode << " style " << style
                                              << " brush " << brush;
                        }
    EXPECT_EQ(failures, 0);
}

// A thin line drawn on a view that shows part of the display sets the same
// pixels there as the line drawn on the whole picture: lines in every
// direction and of many lengths, from inside and far outside, through views
// entered from each side and as thin as one row or column, solid and with
// each dash pattern, whose dashes count from the line's start.
TEST(Canvas, ThinLineInAViewMatchesTheWholeDrawing) {
    const QSize display(200, 160);
    std::mt19937 random(7);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<QPoint> directions;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (dx != 0 || dy != 0)
                directions.emplace_back(dx, dy);
    directions.insert(directions.end(), {QPoint(7, 1), QPoint(-1, 7), QPoint(-7, -2), QPoint(2, -7)});
    int failures = 0;
    for (TPixelFormat format : {pf24bit, pf32bit})
        for (TPenStyle style : {psSolid, psDash, psDot, psDashDot, psDashDotDot})
            for (const QPoint& direction : directions)
                for (int length : {1, 2, 5, 31, 90, 400}) {
                    const QPoint from(between(-60, display.width() + 60), between(-60, display.height() + 60));
                    const QPoint to = from + direction * length;
                    const auto draw = [&](Picture& p) {
                        Canvas& c = p.GetCanvas();
                        c.Pen.Color = 0x3366CC;
                        c.Pen.Style = style;
                        c.MoveTo(from.x(), from.y());
                        c.LineTo(to.x(), to.y());
                    };
                    Picture whole(display.width(), display.height(), format);
                    draw(whole);
                    for (int view = 0; view < 6; ++view) {
                        const QRect rect(QPoint(between(0, display.width() - 1), between(0, display.height() - 1)),
                                         QSize(view == 0 ? 1 : between(1, 90), view == 1 ? 1 : between(1, 70)));
                        const QRect shown = rect & QRect(QPoint(0, 0), display);
                        // Half the views keep pixels beyond their clip, as the window's buffer does.
                        const int margin = view % 2 ? 0 : between(1, 9);
                        const QRect kept =
                            shown.adjusted(-margin, -margin, margin, margin) & QRect(QPoint(0, 0), display);
                        Picture part(kept.width(), kept.height(), format);
                        part.ShowDisplayPart(kept.topLeft(), display, shown);
                        draw(part);
                        Picture blank(kept.width(), kept.height(), format);
                        QImage expected = blank.Image();
                        QPainter(&expected).drawImage(shown.topLeft() - kept.topLeft(), whole.Image().copy(shown));
                        if (part.Image() != expected && ++failures <= 5)
                            ADD_FAILURE() << "line (" << from.x() << ", " << from.y() << ") to (" << to.x() << ", "
                                          << to.y() << ") style " << style << " format " << format << " view ("
                                          << shown.x() << ", " << shown.y() << ") " << shown.width() << " x "
                                          << shown.height();
                    }
                }
    EXPECT_EQ(failures, 0);
}

// A one-pixel outline is the figure's pixels with a neighbour outside it,
// the rest is fill, whichever rows a view shows: round rectangles with small,
// large, flat, tall and whole-box corners, seen through bands of rows that
// cut their corners and their straight sides.
TEST(Canvas, OutlinedFigureInAViewIsItsRowsEdgeAndInside) {
    const QSize display(160, 140);
    const QPoint at(10, 12);
    int failures = 0;
    for (const QSize& box : {QSize(1, 1), QSize(2, 9), QSize(9, 2), QSize(30, 100), QSize(100, 30), QSize(120, 110)})
        for (const QSize& corner : {QSize(0, 0), QSize(3, 3), QSize(9, 7), QSize(40, 60), QSize(7, 90), QSize(-20, 20),
                                    box}) {
            const std::vector<TRowRun> rows = RoundRectRows(box.width(), box.height(), corner.width(), corner.height());
            const auto inFigure = [&](int x, int y) {
                return y >= 0 && y < box.height() && x >= rows[y].Left && x <= rows[y].Right;
            };
            for (int top : {0, 1, 5, 13, 29, 55, 100})
                for (int height : {1, 2, 7, 40, 140}) {
                    const QRect shown = QRect(0, top, display.width(), height) & QRect(QPoint(0, 0), display);
                    Picture view(shown.width(), shown.height(), pf32bit);
                    view.ShowDisplayPart(shown.topLeft(), display, shown);
                    Canvas& c = view.GetCanvas();
                    c.Brush.SetColor(0x0000FF);
                    c.RoundRect(at.x(), at.y(), at.x() + box.width(), at.y() + box.height(), corner.width(),
                                corner.height());
                    for (int y = shown.top(); y <= shown.bottom(); ++y)
                        for (int x = shown.left(); x <= shown.right(); ++x) {
                            const int fx = x - at.x(), fy = y - at.y();
                            QRgb expected = qRgb(255, 255, 255);
                            if (inFigure(fx, fy))
                                expected = inFigure(fx - 1, fy) && inFigure(fx + 1, fy) && inFigure(fx, fy - 1) &&
                                                   inFigure(fx, fy + 1)
                                               ? qRgb(255, 0, 0)
                                               : qRgb(0, 0, 0);
                            if (view.Image().pixel(x - shown.left(), y - shown.top()) != expected && ++failures <= 5)
                                ADD_FAILURE() << "box " << box.width() << " x " << box.height() << " corner "
                                              << corner.width() << " x " << corner.height() << " view rows " << top
                                              << "-" << shown.bottom() << " at (" << fx << ", " << fy << ")";
                        }
                }
        }
    EXPECT_EQ(failures, 0);
}

// An arc whose pen is far wider than the picture is laid out only where it
// can be seen: it covers the picture within a small memory budget.
TEST(Canvas, ArcWithAPenWiderThanThePictureDrawsItWithinABoundedBudget) {
    for (const int width : {2, 400, 30000}) {
        SCOPED_TRACE(width);
        Picture picture(300, 200);
        Canvas& canvas = picture.GetCanvas();
        canvas.Pen.Width = width;
        canvas.Pen.Color = clBlack;
        {
            const AddressSpaceLimit limit(64 * 1024 * 1024);
            canvas.Arc(130, 80, 170, 120, 170, 100, 150, 80);
        }
        EXPECT_EQ(PixelBytes(picture, 150, 80), (std::array<int, 3>{0, 0, 0})) << "on the arc";
        if (width > 400) {
            for (const QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199)})
                EXPECT_EQ(PixelBytes(picture, corner.x(), corner.y()), (std::array<int, 3>{0, 0, 0}));
        }
    }
}
