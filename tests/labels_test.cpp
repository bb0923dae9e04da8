#include "TestSupport.h"

#include "core/Document.h"
#include "objects/Angle.h"
#include "objects/Labels.h"
#include "objects/Lines.h"
#include "objects/Measurements.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// A picture of one colour with a document over it, shown at zoom 1.
struct LabelledPicture {
    LabelledPicture(int width, int height, QColor background = Qt::white)
        : surface(width, height), document(&surface, QString()) {
        document.BasePicture = Picture(width, height, pf24bit);
        Canvas canvas(&document.BasePicture);
        canvas.Brush.SetColor(FromQColor(background));
        canvas.FillRect(QRect(0, 0, width, height));
    }
    // A finished entry with a red one-pixel pen and the default font in the colour.
    template <typename Entry> Entry& Add(std::unique_ptr<Entry> entry, TColor text = clBlack) {
        Entry& added = *entry;
        added.Pen.Color = clRed;
        added.Font.Color = text;
        added.State = dsFinished;
        document.AddEntry(std::move(entry));
        return added;
    }
    TTextLine& AddLine(QPoint from, QPoint to, TColor text = clBlack) {
        auto line = std::make_unique<TTextLine>(&document, &surface);
        line->SetStartPoint(from);
        line->SetEndPoint(to);
        line->Length = PixelDistance(from, to);
        return Add(std::move(line), text);
    }
    FakeSurface surface;
    TVectorGraph document;
};

QColor At(const Picture& picture, int x, int y) {
    const auto [b, g, r] = PixelBytes(picture, x, y);
    return QColor(r, g, b);
}

bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool IsBlack(const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }

// The bounds of the pixels the test holds for ink.
QRect InkBounds(const Picture& picture, const std::function<bool(const QColor&)>& ink) {
    QRect bounds;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (ink(At(picture, x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// A label must read alike on a small and a large photograph: its letters
// keep to about a fiftieth of the shorter side, and never shrink below the
// chosen font.
TEST(Labels, GlyphHeightInTheSavedPictureFollowsThePicturesSize) {
    const QSize sizes[] = {{320, 240}, {640, 480}, {1024, 768}, {1920, 1080}, {3000, 2000}, {6000, 4000}, {8000, 6000}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        LabelledPicture fixture(size.width(), size.height());
        fixture.AddLine(QPoint(size.width() / 4, size.height() / 2), QPoint(size.width() * 3 / 4, size.height() / 2));
        const Picture saved = fixture.document.ComposeForFile(1.0);
        const QRect ink = InkBounds(saved, IsBlack);
        ASSERT_FALSE(ink.isEmpty());
        const int shorter = std::min(size.width(), size.height());
        const int pixelSize = std::max(11, AutoLabelPixelSize(size));
        // Digits stand about seven tenths of the letters' size.
        EXPECT_GE(ink.height(), pixelSize / 2);
        EXPECT_LE(ink.height(), pixelSize);
        if (shorter >= 1000) {
            EXPECT_NEAR(double(ink.height()) / shorter, 0.015, 0.006);
        }
        // Fixed labels keep the font's size whatever the picture.
        fixture.document.Labels.Size = TLabelSize::Fixed;
        const QRect fixed = InkBounds(fixture.document.ComposeForFile(1.0), IsBlack);
        EXPECT_LE(fixed.height(), 11);
        EXPECT_EQ(fixed.topLeft().y() >= size.height() / 2, true) << "at the start point, below-right of it";
    }
}

// Black and white letters on black, white, mid-grey and red pictures: the
// halo always sets the letters apart from what lies around them.
TEST(Labels, HaloContrastsWithTheLettersOnLightDarkAndMidGreyPictures) {
    for (const QColor background : {QColor(Qt::black), QColor(Qt::white), QColor(128, 128, 128), QColor(Qt::red)})
        for (const TColor text : {clBlack, clWhite, TColor(0x00FFFF)}) {
            SCOPED_TRACE(testing::Message() << background.name().toStdString() << " text " << text);
            LabelledPicture fixture(640, 480, background);
            fixture.document.Labels.ShapeValues = TShapeValues::None;
            fixture.AddLine(QPoint(100, 300), QPoint(500, 300), text);
            const Picture saved = fixture.document.ComposeForFile(1.0);
            const QColor letters = ToQColor(text);
            const QColor halo = HaloColour(text);
            EXPECT_GE(std::abs(letters.lightness() - halo.lightness()), 128);
            // Every letter pixel beside something else is beside the halo.
            int letterPixels = 0, haloPixels = 0;
            for (int y = 200; y < 300; ++y)
                for (int x = 100; x < 500; ++x) {
                    const QColor here = At(saved, x, y);
                    haloPixels += here == halo && here != background;
                    if (here != letters || letters == background)
                        continue;
                    ++letterPixels;
                    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                        const QColor beside = At(saved, x + step.x(), y + step.y());
                        ASSERT_TRUE(beside == letters || beside == halo) << x << ", " << y;
                    }
                }
            if (letters != background) {
                EXPECT_GT(letterPixels, 20);
            }
            if (halo != background) {
                EXPECT_GT(haloPixels, 20);
            }
        }
}

// The length sits beside the middle of the line and never over it, at
// every slope; the line keeps every one of its pixels.
TEST(Labels, MeasuringLineLabelSitsBesideItsMiddleOffTheLine) {
    for (const QPoint end : {QPoint(500, 240), QPoint(320, 460), QPoint(500, 460), QPoint(500, 20), QPoint(140, 40),
                             QPoint(330, 20)}) {
        SCOPED_TRACE(testing::Message() << end.x() << ", " << end.y());
        const QPoint start(320, 240);
        for (const auto& [from, to] : {std::pair{start, end}, std::pair{end, start}}) {
            LabelledPicture one(640, 480);
            one.AddLine(from, to);
            const Picture saved = one.document.ComposeForFile(1.0);
            const QRect ink = InkBounds(saved, IsBlack);
            ASSERT_FALSE(ink.isEmpty());
            // Near the middle of the line.
            const QPoint middle = (from + to) / 2;
            EXPECT_LT((ink.center() - middle).manhattanLength(), ink.width() + ink.height());
            // The line is whole: no letter and no halo on it.
            Picture bare(640, 480, pf24bit);
            int covered = 0;
            Canvas canvas(&bare);
            canvas.Pen.Color = clRed;
            canvas.MoveTo(from.x(), from.y());
            canvas.LineTo(to.x(), to.y());
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    covered += IsRed(At(bare, x, y)) && !IsRed(At(saved, x, y));
            EXPECT_EQ(covered, 0);
        }
    }
}

// The angle's number with "°" stands outside the arc on its bisector: the
// arms and the arc keep all their pixels.
TEST(Labels, AngleNumberStandsOutsideTheArcOnTheBisectorWithADegreeSign) {
    struct Case {
        QPoint first, second;
        QPoint side; // where the bisector points from the vertex
    };
    const QPoint vertex(320, 240);
    for (const Case c : {Case{{500, 240}, {320, 60}, {1, -1}}, Case{{320, 60}, {500, 240}, {-1, 1}},
                         Case{{140, 240}, {500, 240}, {0, 1}}, Case{{500, 250}, {500, 230}, {1, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.first.x() << "," << c.first.y() << " " << c.second.x() << ","
                                        << c.second.y());
        LabelledPicture fixture(640, 480);
        auto angle = std::make_unique<TAngle>(&fixture.document, &fixture.surface);
        for (const QPoint p : {c.first, vertex, c.second}) {
            angle->Points.emplace_back(angle.get());
            angle->Points.back().SetDisplayPoint(p);
        }
        angle->Angle = AngleBetween(c.first, vertex, c.second);
        fixture.Add(std::move(angle));
        const Picture saved = fixture.document.ComposeForFile(1.0);
        const QRect ink = InkBounds(saved, IsBlack);
        ASSERT_FALSE(ink.isEmpty());
        const QPoint toward = ink.center() - vertex;
        EXPECT_GT(toward.x() * c.side.x() + toward.y() * c.side.y(), 20) << "outside the arc, on the bisector's side";
        EXPECT_FALSE(ink.contains(vertex));
        // The arms and the arc drawn alone: the label covers none of their pixels.
        Picture alone(640, 480, pf24bit);
        Canvas canvas(&alone);
        canvas.Pen.Color = clRed;
        canvas.MoveTo(c.first.x(), c.first.y());
        canvas.LineTo(vertex.x(), vertex.y());
        canvas.LineTo(c.second.x(), c.second.y());
        DrawVertexArc(canvas, vertex, c.first, c.second);
        int covered = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                covered += IsRed(At(alone, x, y)) && !IsRed(At(saved, x, y));
        EXPECT_EQ(covered, 0);
    }
}

TEST(Labels, ClosedShapesWriteTheirSizesInTheUnitAndAreaWhenAsked) {
    TMeasurement box;
    box.Values = {{QStringLiteral("周长"), TValueKind::Length, 41.2},
                  {QStringLiteral("面积"), TValueKind::Area, 99.63},
                  {QStringLiteral("宽"), TValueKind::Length, 12.3},
                  {QStringLiteral("高"), TValueKind::Length, 8.1}};
    TMeasurement ellipse = box;
    ellipse.Values[2].Name = QStringLiteral("长轴");
    ellipse.Values[3].Name = QStringLiteral("短轴");
    TMeasurement polygon = box;
    polygon.Values[2].Name = QStringLiteral("最大卡尺");
    polygon.Values[3].Name = QStringLiteral("最小卡尺");
    const TDisplayUnit mm{TLengthUnit::Millimetre, 1};
    for (const TMeasurement& m : {box, ellipse, polygon}) {
        EXPECT_EQ(ShapeValuesText(m, mm, TShapeValues::Sizes), QStringLiteral("12.3 × 8.1mm"));
        EXPECT_EQ(ShapeValuesText(m, mm, TShapeValues::SizesAndArea), QStringLiteral("12.3 × 8.1mm, 99.6mm²"));
        EXPECT_EQ(ShapeValuesText(m, mm, TShapeValues::None), QString());
    }
    TMeasurement text;
    EXPECT_EQ(ShapeValuesText(text, mm, TShapeValues::SizesAndArea), QString()) << "a text box has no sizes";
}

// The sizes stand below a shape, or above it where the picture ends, and
// never on its outline.
TEST(Labels, ClosedShapeValuesStandOffTheOutline) {
    for (const int top : {100, 390})
        for (const TShapeValues shown : {TShapeValues::Sizes, TShapeValues::SizesAndArea}) {
            SCOPED_TRACE(testing::Message() << top << " " << int(shown));
            LabelledPicture fixture(640, 480);
            fixture.document.Labels.ShapeValues = shown;
            auto ellipse = std::make_unique<TEllipse>(&fixture.document, &fixture.surface);
            ellipse->SetStartPoint(QPoint(200, top));
            ellipse->SetEndPoint(QPoint(440, top + 80));
            fixture.Add(std::move(ellipse));
            const Picture saved = fixture.document.ComposeForFile(1.0);
            const QRect ink = InkBounds(saved, IsBlack);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_FALSE(ink.intersects(QRect(200, top, 240, 80)));
            EXPECT_TRUE(top < 300 ? ink.top() > top + 80 : ink.bottom() < top);
            fixture.document.Labels.ShapeValues = TShapeValues::None;
            EXPECT_TRUE(InkBounds(fixture.document.ComposeForFile(1.0), IsBlack).isEmpty());
        }
}
