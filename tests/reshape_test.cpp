/*
 * Tests for dragging drawn objects with the selection tool, either moving a whole object or
 * pulling one of its handles. A drag goes through TShapeDrag: Begin grabs the object (or refuses
 * it), Follow tracks the pointer and draws an outline, and Finish applies the change and hands
 * back a TReshape step that the document keeps in its history beside the objects. ReshapeFixture
 * builds each kind of object the way pointer input would and replays drags on it directly;
 * ReshapeWindowFixture drives the whole main window and reads its value grid and measure hint. The
 * checks cover whole-pixel moves at several zooms, exact undo and redo, stops at the surface
 * edges, clicks that leave no step, drawing order and objects that cannot be moved.
 */
#include "MainWindowFixture.h"
#include "ObjectFixture.h"

#include "core/Reshape.h"
#include "core/ShapeDrag.h"
#include "objects/Angle.h"
#include "objects/Curve.h"
#include "objects/Lines.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"
#include "objects/ScaleBar.h"
#include "objects/TextBox.h"

#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every kind of object the selection tool can move, drawn as a user draws it
// inside the picture square (50, 40)-(80, 70) at the document's zoom.
struct Kind {
    const char* name;
    // Builds a fresh, finished object on the fixture's document and surface at each call; the
    // caller owns it until Add hands it to the document.
    std::function<std::unique_ptr<TGraphics>(struct ReshapeFixture&)> make;
};

struct ReshapeFixture : ObjectFixture {
    // A display point of a picture point at the current zoom.
    QPoint At(double x, double y) const {
        // Truncates toward zero, so at zoom 1.5 the picture point (55, 40) lands on display (82,
        // 60), not (83, 60).
        return QPoint(static_cast<int>(x * document.Zoom), static_cast<int>(y * document.Zoom));
    }
    template <typename Line> std::unique_ptr<TGraphics> MakeLine() {
        auto line = std::make_unique<Line>(&document, &surface);
        // The line runs from the square's top-left corner to its bottom-right one.
        Drag(*line, At(50, 40), At(80, 70));
        return line;
    }
    template <typename Box> std::unique_ptr<TGraphics> MakeBox() {
        auto box = std::make_unique<Box>(&document, &surface);
        Drag(*box, At(50, 40), At(80, 70));
        return box;
    }
    std::unique_ptr<TGraphics> MakeText() {
        auto box = std::make_unique<TText>(&document, &surface);
        box->SetStartPoint(At(50, 40));
        box->SetEndPoint(At(80, 70));
        box->Text = QStringLiteral("3.2克拉");
        // No pointer input finishes a text box here, so the state is set by hand; Add expects
        // dsFinished.
        box->State = dsFinished;
        return box;
    }
    std::unique_ptr<TGraphics> MakePolygon() {
        auto polygon = std::make_unique<TPolygon>(&document, &surface);
        // Each vertex is a press and release at the same point, as a click places it.
        for (QPoint p : {At(50, 40), At(80, 45), At(70, 70), At(52, 66)}) {
            Press(*polygon, p);
            Release(*polygon, p);
        }
        // The right-button release on the last vertex is what leaves the polygon finished for Add.
        Release(*polygon, At(52, 66), mbRight);
        return polygon;
    }
    std::unique_ptr<TGraphics> MakeCurve() {
        auto curve = std::make_unique<TCurve>(&document, &surface);
        // The curve is pressed at the square's top-left corner, moved along the diagonal one
        // picture pixel at a time, and pressed again at the bottom-right corner.
        Press(*curve, At(50, 40));
        for (int i = 1; i < 30; ++i)
            Move(*curve, At(50 + i, 40 + i));
        Press(*curve, At(80, 70));
        return curve;
    }
    std::unique_ptr<TGraphics> MakeAngle() {
        auto angle = std::make_unique<TAngle>(&document, &surface);
        // Three clicks; the second one, at (50, 70), becomes Points[1], the vertex that the edge
        // test drags.
        for (QPoint p : {At(80, 45), At(50, 70), At(75, 40)}) {
            Press(*angle, p);
            Release(*angle, p);
        }
        return angle;
    }

    // Adds the finished object to the document and hands it back.
    TGraphics& Add(std::unique_ptr<TGraphics> object) {
        // EXPECT rather than ASSERT, so a kind that is left unfinished still gets added and
        // tested.
        EXPECT_EQ(object->State, dsFinished);
        // The reference is taken before the move empties the pointer; it stays usable while the
        // document holds the entry.
        TGraphics& ref = *object;
        document.AddEntry(std::move(object));
        return ref;
    }
    // Drags from the press through the middle to the release, as the window
    // forwards the pointer, and adds the step the drag leaves, if any.
    TReshape* DragObject(TGraphics& object, QPoint from, QPoint to, std::optional<THandle> handle) {
        auto drag = TShapeDrag::Begin(object, from, handle);
        // Begin refuses objects that cannot be dragged, such as the scale bar.
        if (!drag)
            return nullptr;
        // A middle step means Follow is called with a pointer position between press and release,
        // not only at the release.
        QPoint middle = (from + to) / 2;
        drag->Follow(canvas, middle);
        drag->Follow(canvas, to);
        std::unique_ptr<TReshape> step = drag->Finish(canvas, to);
        // Finish gives nothing for a click or a drag back to the start, and then nothing is added
        // and null is returned.
        TReshape* added = step.get();
        if (step)
            document.AddEntry(std::move(step));
        return added;
    }
};

// Built once, on the first call, and shared by every test.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"line", [](ReshapeFixture& f) { return f.MakeLine<TLine>(); }},
        {"measuring line", [](ReshapeFixture& f) { return f.MakeLine<TTextLine>(); }},
        {"arrow", [](ReshapeFixture& f) { return f.MakeLine<TArrow>(); }},
        {"rectangle", [](ReshapeFixture& f) { return f.MakeBox<TRectangle>(); }},
        {"rounded rectangle", [](ReshapeFixture& f) { return f.MakeBox<TRoundRect>(); }},
        {"ellipse", [](ReshapeFixture& f) { return f.MakeBox<TEllipse>(); }},
        {"text box", [](ReshapeFixture& f) { return f.MakeText(); }},
        {"polygon", [](ReshapeFixture& f) { return f.MakePolygon(); }},
        {"curve", [](ReshapeFixture& f) { return f.MakeCurve(); }},
        {"angle", [](ReshapeFixture& f) { return f.MakeAngle(); }},
    };
    return kinds;
}

// The eight compass directions, diagonals included, as display-pixel unit steps.
const QPoint kDirections[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
// Even the smallest size, times a direction, must still leave a step, as the tests assert.
const int kSizes[] = {3, 17, 40};
// 1.5 makes display and picture pixels disagree, so rounding and truncation show.
const double kZooms[] = {1.0, 2.0, 1.5};

// The whole picture pixels a move by the display distance comes to.
QPointF MoveOf(QPoint display, double zoom) {
    // A move goes by whole picture pixels: 17 display pixels at zoom 1.5 give 11.33, which rounds
    // to 11; 3 at zoom 2 give 1.5, which rounds away from zero to 2.
    return QPointF(std::round(display.x() / zoom), std::round(display.y() / zoom));
}

// Takes the placement by value and returns the shifted copy.
TPlacement Shifted(TPlacement placement, QPointF by) {
    for (QPointF& p : placement.Points)
        p += by;
    return placement;
}

// The measurement the object's points give when measured afresh, for the
// kinds that keep one.
double MeasuredAfresh(TGraphics& object) {
    // Any object that is neither a TLine nor a TAngle gives 0 here, and its stored Measure is
    // compared with that.
    if (auto* line = dynamic_cast<TLine*>(&object))
        return std::sqrt((line->EndX - line->StartX) * (line->EndX - line->StartX) +
                         (line->EndY - line->StartY) * (line->EndY - line->StartY));
    if (auto* angle = dynamic_cast<TAngle*>(&object))
        return AngleBetween(angle->Vertex(0), angle->Vertex(1), angle->Vertex(2));
    return 0;
}

} // namespace

// Each pass builds a new object and moves it by a press inside the square, so that the press lies
// on the shape and not on a handle.
TEST_F(ReshapeFixture, MovingEveryKindShiftsItsPointsAndUndoRedoPutsItBackExactly) {
    for (double zoom : kZooms) {
        document.SetZoom(zoom);
        for (const Kind& kind : Kinds()) {
            for (QPoint direction : kDirections) {
                for (int size : kSizes) {
                    SCOPED_TRACE(testing::Message() << kind.name << " zoom " << zoom << " by "
                                                    << size << " toward " << direction.x() << ","
                                                    << direction.y());
                    TGraphics& object = Add(kind.make(*this));
                    const TPlacement before = object.GetPlacement();
                    const QString info = object.GetInfo();
                    // A copy of the surface as it was, so that the outline drawn during Follow has
                    // to be wiped by the release.
                    const Picture surfaceBefore = surface.picture;
                    const QPoint from = At(60, 55);
                    TReshape* step = DragObject(object, from, from + direction * size, std::nullopt);
                    ASSERT_NE(step, nullptr);
                    EXPECT_EQ(surface.picture.Image(), surfaceBefore.Image()) << "the outline is gone";
                    // The expected shift is rounded to whole picture pixels, unlike the handle
                    // drag below.
                    const TPlacement after = Shifted(before, MoveOf(direction * size, zoom));
                    EXPECT_EQ(object.GetPlacement(), after);
                    EXPECT_EQ(object.GetInfo(), info) << "a move measures the same";
                    // The step is the newest history entry, after the object itself.
                    EXPECT_EQ(document.History.back().get(), step);

                    // Undo and redo of the one step must give back the exact placements, not
                    // nearly equal ones.
                    document.Undo();
                    EXPECT_EQ(object.GetPlacement(), before);
                    EXPECT_EQ(object.GetInfo(), info);
                    document.Redo();
                    EXPECT_EQ(object.GetPlacement(), after);
                    // Two undos take back the move and the object's own entry; clearing RedoList
                    // then leaves the document empty for the next pass.
                    document.Undo();
                    document.Undo();
                    document.RedoList.clear();
                    EXPECT_TRUE(document.History.empty());
                }
            }
        }
    }
}

TEST_F(ReshapeFixture, DraggingEachHandleMovesItsPointAndMeasuresAnew) {
    for (double zoom : kZooms) {
        document.SetZoom(zoom);
        for (const Kind& kind : Kinds()) {
            // The handle count comes from a throwaway object that never enters the document.
            const size_t handleCount = kind.make(*this)->Handles().size();
            ASSERT_GE(handleCount, 2u) << kind.name;
            for (size_t h = 0; h < handleCount; ++h) {
                for (QPoint direction : kDirections) {
                    for (int size : kSizes) {
                        SCOPED_TRACE(testing::Message() << kind.name << " zoom " << zoom << " handle " << h
                                                        << " by " << size << " toward " << direction.x()
                                                        << "," << direction.y());
                        TGraphics& object = Add(kind.make(*this));
                        const THandle handle = object.Handles()[h];
                        const TPlacement before = object.GetPlacement();
                        const QString info = object.GetInfo();
                        const Picture surfaceBefore = surface.picture;
                        const QPoint from = handle.At;
                        // The press point must grab the handle, otherwise the drag would move the
                        // whole object.
                        ASSERT_TRUE(HandleAt(object, from)) << "the press lies on a handle";
                        TReshape* step = DragObject(object, from, from + direction * size, handle);
                        ASSERT_NE(step, nullptr);
                        EXPECT_EQ(surface.picture.Image(), surfaceBefore.Image()) << "the outline is gone";

                        // The pointer stops at the surface's edges.
                        const QPoint to(std::clamp(from.x() + direction.x() * size, 0, surface.Width()),
                                        std::clamp(from.y() + direction.y() * size, 0, surface.Height()));
                        // The pointer is clamped to the surface, and the handle then follows it by
                        // the exact display distance over zoom, unrounded: from x 100 by 17 at
                        // zoom 2 the handle moves 8.5.
                        const QPointF expected = handle.Position + QPointF(to - from) / zoom;
                        // A curve may lose its handle after the drag, so the moved point is looked
                        // up by its index in Points.
                        if (auto* curve = dynamic_cast<TCurve*>(&object)) {
                            // Its markers are chosen anew by distance: the point may lose its handle.
                            const TPointX& moved = curve->Points.at(handle.Point);
                            EXPECT_EQ(QPointF(moved.X, moved.Y), expected);
                        } else {
                            EXPECT_EQ(object.Handles().at(h).Position, expected);
                        }
                        // The stored measurement must equal what the new points give, so a handle
                        // drag measures afresh.
                        EXPECT_EQ(object.GetPlacement().Measure, MeasuredAfresh(object));
                        const TPlacement after = object.GetPlacement();
                        const QString reshapedInfo = object.GetInfo();

                        // Undo and redo bring back both the old and the reshaped placement and
                        // info text.
                        document.Undo();
                        EXPECT_EQ(object.GetPlacement(), before);
                        EXPECT_EQ(object.GetInfo(), info);
                        document.Redo();
                        EXPECT_EQ(object.GetPlacement(), after);
                        EXPECT_EQ(object.GetInfo(), reshapedInfo);
                        document.Undo();
                        document.Undo();
                        document.RedoList.clear();
                    }
                }
            }
        }
    }
}

// The hint shows the new length while the pointer moves, and the object itself only changes at the
// release.
TEST_F(ReshapeFixture, ALineEndDraggedReadsItsNewLengthAndTheHintFollows) {
    RecordingHint& hint = InstallHint();
    auto& line = static_cast<TTextLine&>(Add(MakeLine<TTextLine>()));
    line.SetEndPoint({146, 40});
    line.SetStartPoint({50, 40});
    // A Length of 96 reads as 1.0 cm, so dragging the end 96 pixels further should read 2.0 cm.
    line.Length = 96;
    ASSERT_EQ(line.GetInfo(), QStringLiteral("长度=1.0厘米\r\n"));
    // HandleAt gives the handle under the end point, so Begin grabs that end rather than the whole
    // line.
    auto drag = TShapeDrag::Begin(line, {146, 40}, HandleAt(line, {146, 40}));
    QPoint p(242, 40);
    drag->Follow(canvas, p);
    EXPECT_EQ(drag->Info(), QStringLiteral("长度=2.0厘米\r\n"));
    EXPECT_TRUE(hint.visible);
    EXPECT_EQ(hint.text, QStringLiteral("长度=2.0厘米"));
    // The hint sits 12 pixels right of and below the pointer, in screen coordinates.
    EXPECT_EQ(hint.screenRect.topLeft(), surface.ClientToScreen(p + QPoint(12, 12)));
    EXPECT_EQ(line.GetInfo(), QStringLiteral("长度=1.0厘米\r\n")) << "the object moves at the release";
    document.AddEntry(drag->Finish(canvas, p));
    EXPECT_FALSE(hint.visible);
    EXPECT_EQ(line.GetInfo(), QStringLiteral("长度=2.0厘米\r\n"));
    // Length is recomputed to 192, twice what was set.
    EXPECT_DOUBLE_EQ(line.Length, 192);
}

TEST_F(ReshapeFixture, MovesStopAtTheSurfaceEdgesInEveryDirection) {
    for (double zoom : kZooms) {
        document.SetZoom(zoom);
        // The surface's width and height in picture pixels, where an unclamped handle would stop.
        const double right = surface.Width() / zoom;
        const double bottom = surface.Height() / zoom;
        for (QPoint direction : kDirections) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " toward " << direction.x() << ","
                                            << direction.y());
            auto& box = static_cast<TRectangle&>(Add(MakeBox<TRectangle>()));
            const QPoint from = At(60, 55);
            // 1000 display pixels reach well past every edge at each zoom.
            DragObject(box, from, from + direction * 1000, std::nullopt);
            const double width = 30;
            const double left = std::min(box.StartX, box.EndX);
            const double top = std::min(box.StartY, box.EndY);
            // By whole picture pixels, as far as the edge lets it go.
            EXPECT_DOUBLE_EQ(left, direction.x() < 0 ? 0 : direction.x() > 0 ? 50 + std::floor(right - 80) : 50);
            EXPECT_DOUBLE_EQ(top, direction.y() < 0 ? 0 : direction.y() > 0 ? 40 + std::floor(bottom - 70) : 40);
            EXPECT_DOUBLE_EQ(std::fabs(box.EndX - box.StartX), width) << "a move never changes the size";

            auto& angle = static_cast<TAngle&>(Add(MakeAngle()));
            const THandle vertex = angle.Handles()[1];
            DragObject(angle, vertex.At, vertex.At + direction * 1000, vertex);
            const TPointX& moved = angle.Points[1];
            // A handle is not rounded, so the vertex stops exactly on the edge, even a fractional
            // one.
            EXPECT_DOUBLE_EQ(moved.X, direction.x() < 0 ? 0 : direction.x() > 0 ? right : 50);
            EXPECT_DOUBLE_EQ(moved.Y, direction.y() < 0 ? 0 : direction.y() > 0 ? bottom : 70);
        }
    }
}

TEST_F(ReshapeFixture, AnObjectReachingOutsideMayComeBackButNotGoFurther) {
    auto& box = static_cast<TRectangle&>(Add(MakeBox<TRectangle>()));
    // The box starts 20 pixels past the left edge of the surface.
    box.SetStartPoint({-20, 40});
    box.SetEndPoint({30, 70});
    // A move further left is refused, so the box stays where it is.
    DragObject(box, {10, 50}, {0, 50}, std::nullopt);
    EXPECT_EQ(box.StartX, -20) << "no further out";
    // A move back toward the surface is allowed, by the full 5 pixels.
    DragObject(box, {10, 50}, {15, 50}, std::nullopt);
    EXPECT_EQ(box.StartX, -15) << "back in";
}

TEST_F(ReshapeFixture, AClickOrADragBackToTheStartLeavesNoStep) {
    TGraphics& line = Add(MakeLine<TLine>());
    const TPlacement before = line.GetPlacement();
    const QPoint from = At(60, 50);
    // A click, or a shake of a pixel or two, leaves no step.
    for (QPoint to : {from, from + QPoint(1, 1), from + QPoint(-2, 0)})
        EXPECT_EQ(DragObject(line, from, to, std::nullopt), nullptr) << "a shaking click moves nothing";

    // A drag away and back to the press point also leaves no step and changes nothing; only the
    // line's own entry is in the history.
    auto drag = TShapeDrag::Begin(line, from, std::nullopt);
    QPoint away = from + QPoint(30, 0);
    drag->Follow(canvas, away);
    QPoint back = from;
    EXPECT_EQ(drag->Finish(canvas, back), nullptr);
    EXPECT_EQ(line.GetPlacement(), before);
    EXPECT_EQ(document.History.size(), 1u);
}

TEST_F(ReshapeFixture, TheScaleBarAndPictureOperationsCannotBeMoved) {
    TScaleLine bar(&document, &surface);
    // Drawing the bar gives it a position to press on; it is never added to the document.
    bar.DrawScaleBar(surface.SurfaceCanvas());
    // Neither a whole move nor a handle drag may start on the scale bar.
    EXPECT_EQ(TShapeDrag::Begin(bar, bar.StartPoint(), std::nullopt), nullptr);
    EXPECT_EQ(TShapeDrag::Begin(bar, bar.StartPoint(), HandleAt(bar, bar.StartPoint())), nullptr);
}

TEST_F(ReshapeFixture, TheMovedObjectKeepsItsPlaceInTheDrawingOrder) {
    TGraphics& under = Add(MakeBox<TRectangle>());
    TGraphics& over = Add(MakeLine<TLine>());
    // The step goes at the end of the history, while the rectangle stays first and is still drawn
    // under the line.
    DragObject(under, {60, 55}, {90, 55}, std::nullopt);
    ASSERT_EQ(document.History.size(), 3u);
    EXPECT_EQ(document.History[0].get(), &under);
    EXPECT_EQ(document.History[1].get(), &over);
    EXPECT_EQ(document.History[2]->GetCaption(), QStringLiteral("调整图形"));
    EXPECT_EQ(document.EntryListText(), QStringLiteral("矩形\r\n直线\r\n调整图形\r\n"));
    // (95, 55) lies inside the moved box; FindEntryAt passes over the step entry even though it is
    // the newest one.
    EXPECT_EQ(document.FindEntryAt({95, 55}), &under) << "the step itself is never picked";
}

TEST_F(ReshapeFixture, DeletingAMovedObjectAndUndoingBothPutsItBackWhereItWas) {
    TGraphics& box = Add(MakeBox<TRectangle>());
    const TPlacement before = box.GetPlacement();
    DragObject(box, {60, 55}, {90, 55}, std::nullopt);
    box.Selected = true;
    // Deleting hides the box and adds a step of its own, so the box stays in the history.
    document.DeleteSelected();
    EXPECT_TRUE(box.Hidden);
    document.Undo(); // the delete
    EXPECT_FALSE(box.Hidden);
    EXPECT_EQ(box.GetPlacement(), Shifted(before, {30, 0}));
    document.Undo(); // the move
    EXPECT_EQ(box.GetPlacement(), before);
    // Redoing both gives the moved and hidden box again.
    document.Redo();
    document.Redo();
    EXPECT_EQ(document.History.front().get(), &box) << "the box keeps its place in the history";
    EXPECT_TRUE(box.Hidden);
    EXPECT_EQ(box.GetPlacement(), Shifted(before, {30, 0}));
}

namespace {

struct ReshapeWindowFixture : MainWindowFixture {
    // Reads the value editor as "name=value" strings, one per row, from its first two columns.
    QStringList Grid() {
        QStringList rows;
        for (int row = 0; row < window->ValueListEditor->rowCount(); ++row)
            rows << window->ValueListEditor->item(row, 0)->text() + "=" +
                        window->ValueListEditor->item(row, 1)->text();
        return rows;
    }
    // A dynamic_cast to a reference throws std::bad_cast if the hint has another type.
    TMeasureHintWindow& Hint() { return dynamic_cast<TMeasureHintWindow&>(*window->Document->MeasureHint); }
};

} // namespace

TEST_F(ReshapeWindowFixture, DraggingAMeasuringLinesEndShowsTheLengthLiveAndUndoesInOneStep) {
    TFrmMain& w = OpenPicture();
    w.ActTextLine->trigger();
    // 96 display pixels read as 1.0 cm, so 144 read as 1.5 and 192 as 2.0.
    Drag({50, 50}, {146, 50});
    ASSERT_EQ(w.Document->History.size(), 1u);
    auto* line = dynamic_cast<TTextLine*>(w.Document->History[0].get());
    ASSERT_NE(line, nullptr);
    w.ActSelect->trigger();

    Press({146, 50});
    // A press on the handle shows the line's values before any move.
    EXPECT_EQ(Grid(), QStringList{"长度=1.0厘米"});
    Move({170, 50});
    Move({194, 50});
    EXPECT_EQ(Grid(), QStringList{"长度=1.5厘米"}) << "the grid follows the drag";
    EXPECT_TRUE(Hint().isVisible());
    EXPECT_EQ(Hint().Text(), QStringLiteral("长度=1.5厘米"));
    // The end goes to the release point, although the last move stopped at 194.
    Release({242, 50});
    EXPECT_FALSE(Hint().isVisible());
    ASSERT_EQ(w.Document->History.size(), 2u);
    EXPECT_EQ(w.Document->History[0].get(), line) << "the line keeps its place";
    EXPECT_EQ(line->EndPoint(), QPoint(242, 50));
    EXPECT_EQ(Grid(), QStringList{"长度=2.0厘米"});
    // (230, 50) lies between the old and the new end: black once redrawn, white again after undo.
    EXPECT_EQ(Pixel(230, 50), (std::array<int, 3>{0, 0, 0})) << "drawn to its new end";

    w.ActUndo->trigger();
    EXPECT_EQ(line->EndPoint(), QPoint(146, 50));
    EXPECT_EQ(Grid(), QStringList{"长度=1.0厘米"});
    EXPECT_EQ(Pixel(230, 50), (std::array<int, 3>{255, 255, 255}));
    w.ActRedo->trigger();
    EXPECT_EQ(Grid(), QStringList{"长度=2.0厘米"});
}

TEST_F(ReshapeWindowFixture, DraggingInsideARectangleMovesItAndAClickMovesNothing) {
    TFrmMain& w = OpenPicture();
    w.ActRect->trigger();
    Drag({100, 100}, {200, 180});
    auto* box = dynamic_cast<TRectangle*>(w.Document->History.at(0).get());
    ASSERT_NE(box, nullptr);
    w.ActSelect->trigger();

    // A click on the inside selects the box and moves nothing.
    Click({150, 140});
    EXPECT_EQ(w.SelectedObject, box);
    EXPECT_EQ(w.Document->History.size(), 1u) << "a click only selects";
    Drag({150, 140}, {180, 160});
    ASSERT_EQ(w.Document->History.size(), 2u);
    // The drag by (30, 20) shifts both corners by the same amount.
    EXPECT_EQ(box->StartPoint(), QPoint(130, 120));
    EXPECT_EQ(box->EndPoint(), QPoint(230, 200));
    EXPECT_EQ(Grid().mid(0, 4), (QStringList{"周长=3.8厘米", "面积=0.9平方厘米", "宽=1.0厘米", "高=0.8厘米"}));

    // The end corner's handle lies just outside the box: still grabbed.
    Drag({230, 200}, {250, 230});
    ASSERT_EQ(w.Document->History.size(), 3u);
    EXPECT_EQ(box->EndPoint(), QPoint(250, 230));
    w.ActUndo->trigger();
    w.ActUndo->trigger();
    EXPECT_EQ(box->StartPoint(), QPoint(100, 100));
    EXPECT_EQ(box->EndPoint(), QPoint(200, 180));
}

TEST_F(ReshapeWindowFixture, EscapeDuringADragLeavesTheObjectWhereItWas) {
    TFrmMain& w = OpenPicture();
    w.ActRect->trigger();
    Drag({100, 100}, {200, 180});
    w.ActSelect->trigger();
    const Picture shown = Surface()->Pixels();
    Press({150, 140});
    Move({200, 170});
    // Cancelling mid-drag drops the drag; the later move and release change nothing and add no
    // step.
    w.ActCancelDrawing->trigger();
    Move({220, 170});
    Release({220, 170});
    EXPECT_EQ(w.Document->History.size(), 1u);
    EXPECT_FALSE(Hint().isVisible());
    w.ActSelect->trigger();
    // A click on empty ground clears the selection, so its marks are not in the compared pixels.
    Click({10, 10});
    Surface()->repaint();
    EXPECT_EQ(Surface()->Pixels().Image(), shown.Image().copy()) << "nothing is left of the outline";
}

TEST_F(ReshapeWindowFixture, TheScaleBarStaysWhereItIs) {
    TFrmMain& w = OpenPicture();
    w.Document->ShowScaleBar = true;
    w.PaintBoxPaint();
    // An offset of (20, 2) from the bar's start puts the press on the bar itself.
    const QPoint onBar = static_cast<TScaleLine*>(w.Document->ScaleBar())->StartPoint() + QPoint(20, 2);
    Press(onBar);
    // The press selects the bar, but the drag after it adds no step to the history.
    ASSERT_EQ(w.SelectedObject, w.Document->ScaleBar());
    Move(onBar + QPoint(40, -40));
    Release(onBar + QPoint(40, -40));
    EXPECT_TRUE(w.Document->History.empty());
}
