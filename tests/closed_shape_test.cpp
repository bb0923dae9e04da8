/*
 * Tests the tint on closed shapes. A new shape reads the stored tint triple, and once it is
 * finished and selected a right press opens its three-item menu, whose items switch the tint on or
 * off or change the triple through the fixture's dialog. ShapeFixture's Press, Release, Drag, Add
 * and ChooseFromMenu feed each shape mouse events and menu choices. The tests then check the
 * composed picture byte by byte. A tint adds a signed offset to each byte and clamps the result at
 * 255, so a grey of 100 shows every change.
 */
#include "ShapeFixture.h"

#include "core/Settings.h"
#include "objects/Rectangles.h"

#include <QCursor>

namespace {

using ClosedShapeFixture = ShapeFixture;

// A pixel of the Grey picture under the default triple of 255 becomes 100 + 255 = 355, clamped to
// 255 in each byte.
const std::array<int, 3> kWhite{255, 255, 255};

// A mid-grey picture: every tint shows on it.
Picture Grey(int width, int height) {
    Picture picture(width, height, pf24bit);
    // pf24bit uses three bytes per pixel, so filling 3 * width bytes of each scan line sets every
    // channel of every pixel to 100.
    for (int y = 0; y < height; ++y)
        std::fill_n(picture.ScanLine(y), 3 * width, uchar(100));
    return picture;
}

} // namespace

// With no stored triple, a new shape gets 255 on every channel and starts untinted, and the second
// menu item carries the on/off check. A triple stored afterwards reaches only shapes made later,
// as the ellipse shows.
TEST_F(ClosedShapeFixture, NewShapeStartsUntintedWithTheStoredTriple) {
    TRectangle first(&document, &surface);
    EXPECT_EQ(first.TintRed, 255) << "no settings file: 255, not the neutral 0";
    EXPECT_EQ(first.TintGreen, 255);
    EXPECT_EQ(first.TintBlue, 255);
    EXPECT_FALSE(first.Tinted);
    ASSERT_EQ(first.TintMenu.Items.size(), 3u);
    EXPECT_EQ(first.TintMenu.Items[0].Caption, QStringLiteral("颜色设置"));
    EXPECT_EQ(first.TintMenu.Items[1].Caption, QStringLiteral("是否着色"));
    EXPECT_EQ(first.TintMenu.Items[2].Caption, QStringLiteral("比较颜色"));
    EXPECT_FALSE(first.TintMenu.Items[1].Checked);

    WriteTintOffsets({-30, 12, 250});
    TEllipse second(&document, &surface);
    EXPECT_EQ(second.TintRed, -30) << "read afresh for every new shape";
    EXPECT_EQ(second.TintGreen, 12);
    EXPECT_EQ(second.TintBlue, 250);
    EXPECT_EQ(first.TintRed, 255) << "an existing shape keeps its triple";
}

TEST_F(ClosedShapeFixture, RightPressOnTheSelectedShapeOpensItsMenuAtThePointer) {
    auto rect = std::make_unique<TRectangle>(&document, &surface);
    // The first press starts drawing and the release at (60, 40) finishes the rectangle; neither
    // opens a menu while the shape is still being drawn.
    Press(*rect, {10, 10}, mbRight);
    EXPECT_EQ(menusShown, 0) << "a shape being drawn is not selected";
    Release(*rect, {60, 40}, mbRight);
    ASSERT_EQ(rect->State, dsFinished);

    // Only the right button on a finished, selected shape opens the menu. It is placed at the
    // current cursor position and lists the same three captions as TintMenu.
    Press(*rect, {30, 20}, mbRight);
    EXPECT_EQ(menusShown, 0) << "not selected";
    rect->Selected = true;
    Press(*rect, {30, 20}, mbLeft);
    EXPECT_EQ(menusShown, 0) << "the left button opens nothing";
    Press(*rect, {30, 20}, mbRight);
    EXPECT_EQ(menusShown, 1);
    EXPECT_EQ(menuAt, QCursor::pos());
    EXPECT_EQ(menuCaptions,
              (QStringList{QStringLiteral("颜色设置"), QStringLiteral("是否着色"), QStringLiteral("比较颜色")}));
    EXPECT_EQ(rect->EndPoint(), QPoint(60, 40)) << "a finished shape keeps its corners";
}

TEST_F(ClosedShapeFixture, TintToggleWithoutSettingsTurnsTheInsideWhite) {
    document.BasePicture = Grey(300, 200);
    auto made = std::make_unique<TRectangle>(&document, &surface);
    Drag(*made, {20, 20}, {120, 80});
    TRectangle& rect = Add(std::move(made));
    rect.Selected = true;
    // Composed before tinting, so that every pixel outside the rectangle can be compared against
    // it afterwards.
    const Picture untinted(document.Compose());

    ChooseFromMenu(rect, TFengBi::TintToggleItem);
    EXPECT_TRUE(rect.Tinted);
    EXPECT_TRUE(rect.TintMenu.Items[TFengBi::TintToggleItem].Checked);
    EXPECT_EQ(surface.repaints, 1);
    const Picture& tinted = document.Compose();
    // Every pixel of the 300 x 200 picture is checked. The half-open box [20, 120) x [20, 80)
    // spanned by the drag must be 255 in all three bytes, and everything else must keep its
    // untinted value.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool inside = x >= 20 && x < 120 && y >= 20 && y < 80;
            if (inside)
                ASSERT_EQ(PixelBytes(tinted, x, y), kWhite)
                    << x << "," << y << " outline and handles included";
            else
                ASSERT_EQ(PixelBytes(tinted, x, y), PixelBytes(untinted, x, y)) << x << "," << y;
        }

    // The menu shown for the next choice records its items' check marks, and only the toggle is
    // checked.
    menuChecks.clear();
    ChooseFromMenu(rect, TFengBi::TintColorItem);
    EXPECT_EQ(menuChecks, (std::vector<bool>{false, true, false})) << "the check mark shows";
    // Switching the tint off must restore the composed image exactly.
    ChooseFromMenu(rect, TFengBi::TintToggleItem);
    EXPECT_FALSE(rect.Tinted);
    EXPECT_EQ(document.Compose().Image(), untinted.Image());
}

TEST_F(ClosedShapeFixture, DialogChangesTheTripleAndRepaintsOnlyATintedShape) {
    document.BasePicture = Grey(300, 200);
    auto made = std::make_unique<TEllipse>(&document, &surface);
    Drag(*made, {20, 20}, {120, 80});
    TEllipse& ellipse = Add(std::move(made));

    // With no dialogAnswer set, the dialog counts as cancelled: it is shown once but changes
    // nothing and adds no history entry, which is why only three tint entries appear below.
    ChooseFromMenu(ellipse, TFengBi::TintColorItem);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(ellipse.TintRed, 255) << "a cancelled dialog changes nothing";

    dialogAnswer = TTintOffsets{-50, 20, 100};
    ChooseFromMenu(ellipse, TFengBi::TintColorItem);
    EXPECT_EQ(ellipse.TintRed, -50);
    EXPECT_EQ(ellipse.TintGreen, 20);
    EXPECT_EQ(ellipse.TintBlue, 100);
    EXPECT_EQ(surface.repaints, 0) << "untinted: nothing to show";

    // Tinting grey 100 with (-50, 20, 100) gives bytes 50, 120 and 200, so the offsets act on
    // bytes 0, 1 and 2 in order.
    ChooseFromMenu(ellipse, TFengBi::TintToggleItem);
    EXPECT_EQ(PixelBytes(document.Compose(), 70, 50), (std::array<int, 3>{50, 120, 200}))
        << "the first offset acts on the blue byte";
    // This answer repaints because the shape is now tinted, which makes two repaints counting the
    // toggle; byte 2 becomes 100 - 100 = 0.
    dialogAnswer = TTintOffsets{0, 0, -100};
    ChooseFromMenu(ellipse, TFengBi::TintColorItem);
    EXPECT_EQ(surface.repaints, 2);
    EXPECT_EQ(PixelBytes(document.Compose(), 70, 50), (std::array<int, 3>{100, 100, 0}));

    // Each change is a step of its own that undo takes back.
    EXPECT_EQ(document.EntryListText(), QStringLiteral("椭圆\r\n修改着色\r\n修改着色\r\n修改着色\r\n"));
    // Undo steps back through the three tint entries in reverse: the second dialog, the toggle,
    // then the first dialog. The two redos replay the first dialog and the toggle.
    document.Undo();
    EXPECT_EQ(PixelBytes(document.Compose(), 70, 50), (std::array<int, 3>{50, 120, 200}));
    document.Undo();
    EXPECT_FALSE(ellipse.Tinted);
    EXPECT_FALSE(ellipse.TintMenu.Items[TFengBi::TintToggleItem].Checked) << "the menu follows the switch";
    document.Undo();
    EXPECT_EQ(ellipse.TintRed, 255);
    document.Redo();
    document.Redo();
    EXPECT_EQ(PixelBytes(document.Compose(), 70, 50), (std::array<int, 3>{50, 120, 200}));
}

// Each shape keeps the triple set on it. Overlapping tints are applied one shape at a time, in the
// order the shapes were added, and each step is clamped on its own.
TEST_F(ClosedShapeFixture, ShapesKeepTheirOwnTriplesAndTintInHistoryOrder) {
    document.BasePicture = Grey(300, 200);
    auto first = std::make_unique<TRectangle>(&document, &surface);
    Drag(*first, {20, 20}, {120, 80});
    auto second = std::make_unique<TRoundRect>(&document, &surface);
    Drag(*second, {100, 60}, {200, 140});
    first->TintRed = 200;
    second->TintRed = -80;
    first->TintGreen = first->TintBlue = second->TintGreen = second->TintBlue = 0;
    first->Tinted = second->Tinted = true;
    TRectangle& a = Add(std::move(first));
    Add(std::move(second));
    EXPECT_EQ(a.TintRed, 200);

    const Picture& composed = document.Compose();
    EXPECT_EQ(PixelBytes(composed, 50, 50)[0], 255) << "the first alone: 100 + 200, clamped";
    EXPECT_EQ(PixelBytes(composed, 150, 120)[0], 20) << "the second alone";
    // In the overlap the first shape clamps 100 + 200 to 255 before the second subtracts 80,
    // giving 175. Adding both offsets at once would give 220.
    EXPECT_EQ(PixelBytes(composed, 110, 70)[0], 175) << "both, the later one on top: 255 - 80";
    EXPECT_EQ(PixelBytes(composed, 110, 70)[1], 100) << "green untouched";
}

TEST_F(ClosedShapeFixture, RegionOnThePictureBorderStaysInsideThePicture) {
    // Shapes clamped to the surface's right and bottom edge line reach one
    // column and row past the picture; only the picture's own pixels change.
    for (int kind = 0; kind < 3; ++kind) {
        FakeSurface small(40, 30);
        TVectorGraph doc(&small, QString());
        doc.BasePicture = Grey(40, 30);
        // The shape is held as std::unique_ptr<TRectangle>, so TRoundRect and TEllipse must derive
        // from TRectangle for the loop to build all three kinds.
        std::unique_ptr<TRectangle> shape;
        if (kind == 0)
            shape = std::make_unique<TRectangle>(&doc, &small);
        else if (kind == 1)
            shape = std::make_unique<TRoundRect>(&doc, &small);
        else
            shape = std::make_unique<TEllipse>(&doc, &small);
        QPoint corner(10, 10);
        shape->MouseDown(small.SurfaceCanvas(), mbLeft, ssLeft, corner);
        // MouseUp changes the point it is given, clamping it to the surface. (90, 90) becomes (40,
        // 30), one past the last column and row of the 40 x 30 picture.
        QPoint beyond(90, 90);
        shape->MouseUp(small.SurfaceCanvas(), mbLeft, 0, beyond);
        ASSERT_EQ(beyond, QPoint(40, 30));
        shape->Tinted = true;
        // The tint region is still cut to columns 0..39 and rows 0..29, so composing cannot touch
        // bytes outside the picture.
        const QRect box = shape->GetRegion().BoundingBox();
        EXPECT_EQ(box.right(), 39);
        EXPECT_EQ(box.bottom(), 29);
        doc.AddEntry(std::move(shape));
        const Picture& composed = doc.Compose();
        EXPECT_EQ(composed.Width(), 40);
        EXPECT_EQ(PixelBytes(composed, 35, 20), kWhite) << kind;
    }
}
