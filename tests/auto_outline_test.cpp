/*
 * Tests for the automatic outline tool, which turns one click on a stone into a closed, measured
 * polygon. One fixture drives the tool directly on a drawn oval scene. A second fixture drives the
 * tool through the main window's palette and wheel events. The tests cover undo and redo of each
 * step, the tolerance kept in the settings file, refusal on a plain background, shift-click
 * joining into an existing polygon, fitted ellipses, and a round trip through the annotation file.
 */
#include "MainWindowFixture.h"
#include "ShapeFixture.h"
#include "SyntheticStones.h"

#include "core/Errors.h"
#include "core/IniFile.h"
#include "core/Reshape.h"
#include "core/Settings.h"
#include "imaging/Outline.h"
#include "imaging/Transforms.h"
#include "imaging/PictureFile.h"
#include "objects/AnnotationFile.h"
#include "objects/AutoOutline.h"
#include "objects/FittedEllipse.h"
#include "objects/Measurements.h"

#include "core/Geometry.h"

#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The tool on a 300 x 200 picture of an oval stone.
struct AutoOutlineFixture : ShapeFixture {
    const TStoneScene scene{TCut::Oval, 300, 200, 2, 15};
    void SetUp() override {
        ShapeFixture::SetUp();
        document.BasePicture = scene.Draw();
    }
    QPoint Centre() const { return scene.Centre().toPoint(); }
    // One click of the tool; the outline it made, handed to the document.
    TPolygon& Outline(QPoint at = {}, TShiftState shift = ssLeft) {
        // The tool is built fresh for each click, so its tolerance comes from the settings, which
        // is the value the previous tool left there.
        auto tool = std::make_unique<TAutoOutline>(&document, &surface);
        QPoint p = at.isNull() ? Centre() : at;
        tool->MouseDown(canvas, mbLeft, shift, p);
        tool->MouseUp(canvas, mbLeft, 0, p);
        EXPECT_EQ(tool->State, dsFinished);
        // The reference is taken before the move; moving the unique_ptr hands over ownership
        // without relocating the polygon, so it stays valid while the document holds the entry.
        TPolygon& made = *tool;
        document.AddEntry(std::move(tool));
        return made;
    }
    // GetInfo gives CRLF-separated name=value rows; only the text before the first '=' is kept, so
    // tests compare row order without depending on measured values.
    QStringList RowNames(const TGraphics& entry) {
        QStringList names;
        for (const QString& line : entry.GetInfo().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            names << line.section(QLatin1Char('='), 0, 0);
        return names;
    }
};

} // namespace

TEST_F(AutoOutlineFixture, OneClickAddsAMeasuredPolygonThatUndoTakesBack) {
    TPolygon& outline = Outline();
    EXPECT_EQ(outline.GetCaption(), QStringLiteral("多边形"));
    // The sizes first, then the colour of what it holds.
    EXPECT_EQ(RowNames(outline).mid(0, 6), (QStringList{"周长", "面积", "最大卡尺", "最小卡尺", "长宽比", "颜色 L*"}));
    // Five points is the least a closed outline can have: four corners plus the repeated first
    // point.
    ASSERT_GE(outline.Points.size(), 5u);
    EXPECT_EQ(outline.Points.front().X, outline.Points.back().X) << "closed as a drawn polygon is";
    // The traced area must be within 1% of the scene's exact outline, so a tool that follows the
    // stone's edge loosely fails here.
    EXPECT_NEAR(outline.Area() / PolygonArea(scene.Outline()), 1, 0.01);
    EXPECT_FALSE(outline.Handles().empty()) << "reshaped by its vertices";
    document.Undo();
    EXPECT_TRUE(document.History.empty());
    document.Redo();
    ASSERT_EQ(document.History.size(), 1u);
    EXPECT_EQ(document.History[0].get(), &outline);
}

// A turn by TRotate makes the 300 x 200 picture 200 x 300, with its centre at (100, 150); at zoom
// 0.5 that is the surface point (50, 75) clicked below.
TEST_F(AutoOutlineFixture, OutlinesTheLatestPictureAtAnyZoom) {
    document.AddEntry(std::make_unique<TRotate>(&document, &surface));
    document.SetZoom(0.5);
    TPolygon& outline = Outline(QPoint(50, 75));
    EXPECT_NEAR(outline.Area() / PolygonArea(scene.Outline()), 1, 0.01);
    QPolygonF points;
    for (const TPointX& vertex : outline.Points)
        points << QPointF(vertex.X, vertex.Y);
    const QRectF bounds = points.boundingRect();
    // Taller than wide proves the outline was traced on the turned picture rather than on
    // BasePicture.
    EXPECT_GT(bounds.height(), bounds.width()) << "the oval stands upright on the turned picture";
}

TEST_F(AutoOutlineFixture, TheWheelChangesTheToleranceWhichIsKeptWithinItsRange) {
    auto tool = std::make_unique<TAutoOutline>(&document, &surface);
    EXPECT_EQ(tool->Tolerance, DefaultOutlineTolerance);
    RecordingHint& hint = InstallHint();
    QPoint p = Centre();
    tool->MouseDown(canvas, mbLeft, ssLeft, p);
    // MouseDown alone already fills Found, so a preview exists before the tool finishes.
    ASSERT_FALSE(tool->Found.isEmpty()) << "the preview shows before the release";
    EXPECT_EQ(hint.text, QStringLiteral("容差 %1").arg(DefaultOutlineTolerance));
    // Each wheel step moves the tolerance by 2: three steps give +6, and ten steps from the
    // minimum give +20.
    tool->TurnWheel(canvas, 3);
    EXPECT_EQ(tool->Tolerance, DefaultOutlineTolerance + 6);
    EXPECT_EQ(hint.text, QStringLiteral("容差 %1").arg(DefaultOutlineTolerance + 6));
    // Far-out turns are clamped rather than wrapped, in both directions.
    tool->TurnWheel(canvas, 1000);
    EXPECT_EQ(tool->Tolerance, MaxOutlineTolerance);
    tool->TurnWheel(canvas, -1000);
    EXPECT_EQ(tool->Tolerance, MinOutlineTolerance);
    tool->TurnWheel(canvas, 10);
    EXPECT_FALSE(tool->Found.isEmpty());
    tool->MouseUp(canvas, mbLeft, 0, p);
    EXPECT_FALSE(hint.visible);
    // The tolerance is written to the settings when the tool finishes, so a new tool starts from
    // the last value used.
    EXPECT_EQ(TAutoOutline(&document, &surface).Tolerance, MinOutlineTolerance + 20) << "the last one is kept";

    // Both ends and hand-edited values read back within range.
    for (auto [stored, read] : {std::pair{"1", 1}, {"100", 100}, {"0", 1}, {"999", 100}, {"-5", 1}, {"x", 24}}) {
        TIniFile(SettingsFileName()).WriteString(QStringLiteral("Set"), QStringLiteral("OutlineTolerance"),
                                                 QLatin1String(stored));
        EXPECT_EQ(TAutoOutline(&document, &surface).Tolerance, read) << stored;
    }
}

TEST_F(AutoOutlineFixture, AClickOnTheBackgroundIsRefusedAndAddsNothing) {
    // A near-uniform picture: 900 bytes is 300 pixels at 3 bytes each, and the values only stripe
    // between 180 and 182, so no region stands out at the corner.
    Picture plain(300, 200, pf24bit);
    for (int y = 0; y < 200; ++y)
        std::fill_n(plain.ScanLine(y), 900, uchar(180 + y % 3));
    document.BasePicture = plain;
    TAutoOutline tool(&document, &surface);
    QPoint corner(3, 3);
    tool.MouseDown(canvas, mbLeft, ssLeft, corner);
    try {
        tool.MouseUp(canvas, mbLeft, 0, corner);
        ADD_FAILURE() << "no refusal";
    } catch (const EError& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("未找到轮廓："))) << error.what();
    }
    // After the refusal the tool resets to dsNew with no points, so the same object can take
    // another click without being rebuilt.
    EXPECT_EQ(tool.State, dsNew) << "ready for the next click";
    EXPECT_TRUE(tool.Points.empty());
    EXPECT_TRUE(document.History.empty());
}

TEST_F(AutoOutlineFixture, ShiftClickJoinsTheNewestPolygonAsAStepUndoTakesBack) {
    // A polygon covering the stone's left part only.
    auto part = std::make_unique<TPolygon>(&document, &surface);
    const QPointF c = scene.Centre();
    for (QPointF p : {c + QPointF(-50, -15), c + QPointF(-10, -15), c + QPointF(-10, 15), c + QPointF(-50, 15),
                      c + QPointF(-50, -15)}) {
        TPointX point(part.get());
        point.X = p.x();
        point.Y = p.y();
        part->Points.push_back(point);
    }
    part->State = dsFinished;
    TPolygon& polygon = Add(std::move(part));
    const TPlacement before = polygon.GetPlacement();

    auto tool = std::make_unique<TAutoOutline>(&document, &surface);
    QPoint right = (c + QPointF(40, 0)).toPoint();
    tool->MouseDown(canvas, mbLeft, ssLeft | ssShift, right);
    tool->MouseUp(canvas, mbLeft, 0, right);
    // The join reshapes the existing polygon instead of adding a new one, so the tool itself ends
    // unfinished and the history grows by a TReshape step.
    EXPECT_EQ(tool->State, dsNew) << "nothing new: the polygon took the region in";
    ASSERT_EQ(document.History.size(), 2u);
    EXPECT_TRUE(dynamic_cast<TReshape*>(document.History[1].get()));
    EXPECT_NEAR(polygon.Area() / PolygonArea(scene.Outline()), 1, 0.01);
    document.Undo();
    // Undoing the reshape must give back the exact placement, not just a similar area.
    EXPECT_EQ(polygon.GetPlacement(), before);
}

TEST_F(AutoOutlineFixture, FitEllipseAddsAnEllipseOfItsOwnKindThatUndoTakesBack) {
    TPolygon& outline = Outline();
    // The fit entry is the last item of the tint menu, so the menu has exactly FitEllipseItem + 1
    // items.
    ASSERT_EQ(outline.TintMenu.Items.size(), TPolygon::FitEllipseItem + 1u);
    EXPECT_EQ(outline.TintMenu.Items[TPolygon::FitEllipseItem].Caption, QStringLiteral("拟合椭圆"));
    ChooseFromMenu(outline, TPolygon::FitEllipseItem);
    ASSERT_EQ(document.History.size(), 2u);
    auto* ellipse = dynamic_cast<TFittedEllipse*>(document.History[1].get());
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(ellipse->GetCaption(), QStringLiteral("拟合椭圆"));
    EXPECT_EQ(RowNames(*ellipse).mid(0, 6), (QStringList{"长轴", "短轴", "角度", "周长", "面积", "颜色 L*"}));
    // The major axis is a full length, compared with twice the scene's size.
    EXPECT_NEAR(ellipse->Shape.MajorAxis / (2 * scene.Size()), 1, 0.01);
    EXPECT_NEAR(ellipse->Shape.Angle, 15, 1);
    EXPECT_TRUE(ellipse->GetInfo().contains(QStringLiteral("角度=15度")));
    // Picked on its outline, drawn turned: the end of its long axis is on it.
    const QPointF end = ellipse->GetPlacement().Points[1];
    EXPECT_TRUE(ellipse->HitTest(end.toPoint()));
    EXPECT_FALSE(ellipse->HitTest(ellipse->Shape.Centre.toPoint()));
    document.Undo();
    EXPECT_EQ(document.History.size(), 1u);
}

TEST_F(AutoOutlineFixture, HandlesAndMovesKeepTheLongAxisTheLongerOne) {
    auto ellipse = std::make_unique<TFittedEllipse>(&document, &surface);
    // Centre (150, 100), axes 100 and 40, angle 30; shifting every placement point by (10, -5)
    // moves only the centre, to (160, 95).
    ellipse->SetShape({QPointF(150, 100), 100, 40, 30});
    TPlacement moved = ellipse->GetPlacement();
    for (QPointF& p : moved.Points)
        p += QPointF(10, -5);
    ellipse->SetPlacement(moved);
    EXPECT_EQ(ellipse->Shape.Centre, QPointF(160, 95));
    EXPECT_NEAR(ellipse->Shape.MajorAxis, 100, 1e-9);
    EXPECT_NEAR(ellipse->Shape.Angle, 30, 1e-9);
    // The short axis pulled out beyond the long one becomes the long one.
    ellipse->MoveHandle(2, QPointF(160, 95 - 80));
    EXPECT_NEAR(ellipse->Shape.MajorAxis, 160, 1e-9);
    EXPECT_NEAR(ellipse->Shape.MinorAxis, 100, 1e-9);
    EXPECT_NEAR(ellipse->Shape.Angle, 120, 1e-9) << "the pulled axis keeps its direction";
}

TEST_F(AutoOutlineFixture, OutlinesEllipsesAndJoinsComeBackFromTheAnnotationFile) {
    TPolygon& outline = Outline();
    ChooseFromMenu(outline, TPolygon::FitEllipseItem);
    // At the ends of what a user can make: no width, a turn just short of
    // a half, the far corner of the largest picture.
    const TEllipseFit extremes[] = {{QPointF(0, 0), 0, 0, 0},
                                    {QPointF(MaxPictureSide, MaxPictureSide), 2.0 * MaxPictureSide, 1e-9,
                                     std::nextafter(180.0, 0.0)},
                                    {QPointF(12.345678901, 98.7654321), 33.3333333333, 11.1111111111, 45.5}};
    for (const TEllipseFit& shape : extremes) {
        auto ellipse = std::make_unique<TFittedEllipse>(&document, &surface);
        ellipse->SetShape(shape);
        ellipse->State = dsFinished;
        Add(std::move(ellipse));
    }
    QPoint right = (scene.Centre() + QPointF(40, 0)).toPoint();
    // The shift-click join becomes entry 5, after the polygon, the fitted ellipse and the three
    // extreme ellipses.
    TAutoOutline join(&document, &surface);
    join.MouseDown(canvas, mbLeft, ssLeft | ssShift, right);
    join.MouseUp(canvas, mbLeft, 0, right);

    const TPictureIdentity picture{QStringLiteral("stone.jpg"), 300, 200, QByteArray(32, '\x11')};
    const QByteArray bytes = AnnotationFileBytes(picture, document);
    TVectorGraph restored(&surface, QString());
    restored.BasePicture = document.BasePicture;
    RestoreAnnotations(ParseAnnotations(bytes).State, restored);
    // Restoring must rebuild every entry, including the reshape step, so the counts and the full
    // annotation state match.
    ASSERT_EQ(restored.History.size(), document.History.size());
    EXPECT_EQ(AnnotationState(restored), AnnotationState(document));
    EXPECT_TRUE(dynamic_cast<TPolygon*>(restored.History[0].get()));
    // Indices 1 to 4 are the fitted ellipse and the three extremes; exact equality, not nearness,
    // is required.
    for (size_t i = 1; i <= 4; ++i) {
        auto* before = dynamic_cast<TFittedEllipse*>(document.History[i].get());
        auto* after = dynamic_cast<TFittedEllipse*>(restored.History[i].get());
        ASSERT_TRUE(after);
        EXPECT_EQ(after->Shape.Centre, before->Shape.Centre);
        EXPECT_EQ(after->Shape.MajorAxis, before->Shape.MajorAxis);
        EXPECT_EQ(after->Shape.MinorAxis, before->Shape.MinorAxis);
        EXPECT_EQ(after->Shape.Angle, before->Shape.Angle);
    }
    // The composed images must match pixel for pixel, which checks drawing as well as the stored
    // numbers.
    EXPECT_TRUE(restored.Compose().Image() == document.Compose().Image());
    restored.Undo();
    document.Undo();
    // Undoing the restored join must behave like undoing the original one.
    EXPECT_EQ(AnnotationState(restored), AnnotationState(document)) << "the join undoes as it did";
}

namespace {

struct OutlineWindowFixture : MainWindowFixture {
    const TStoneScene scene{TCut::Round, 400, 300, 2, 0};
    // A turn of the wheel over the surface, as the viewport gets it when the surface passes it on.
    void Wheel(QPoint p, int delta) {
        QWidget* viewport = window->ScrollBox1->viewport();
        // The wheel event is sent to the scroll box's viewport in viewport coordinates; the
        // surface is expected to forward it to the tool.
        const QPoint at = Surface()->mapTo(viewport, p);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::LeftButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }
};

} // namespace

TEST_F(OutlineWindowFixture, TheToolFromThePaletteOutlinesAndTheWheelSetsItsTolerance) {
    OpenWindow([this](const QString&, Picture& target) { target = scene.Draw(); });
    window->OpenDocument(pictureFile);
    ASSERT_TRUE(Button("SB_Outline"));
    Button("SB_Outline")->click();
    EXPECT_EQ(window->CurrentTool, tcOutline);
    const QPoint centre = scene.Centre().toPoint();
    const int scrolledBefore = window->ScrollBox1->verticalScrollBar()->value();
    Press(centre);
    // A delta of 240 is two standard 120-unit notches, so the tolerance rises by 2 × 2 = 4.
    Wheel(centre, 240);
    Release(centre);
    // With the button held, the tool takes the wheel, so the scroll box must not move.
    EXPECT_EQ(window->ScrollBox1->verticalScrollBar()->value(), scrolledBefore) << "the wheel did not scroll";
    ASSERT_EQ(window->Document->History.size(), 1u);
    EXPECT_EQ(TAutoOutline(window->Document.get(), window->PaintBox).Tolerance, DefaultOutlineTolerance + 4);
    // The finished outline also appears as one row in the entry list.
    EXPECT_EQ(window->ListBox1->count(), 1);
}
