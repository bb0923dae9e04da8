#include "TestSupport.h"

#include "core/Composition.h"
#include "core/Document.h"
#include "core/Tint.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"
#include "objects/Angle.h"
#include "objects/Curve.h"
#include "objects/Lines.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"
#include "objects/ScaleBar.h"
#include "objects/TextBox.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <random>

namespace {

// The oracle: the whole composite made the way it is described, on a 24-bit
// picture of the zoomed size: the latest picture stretched, the whole-picture
// tint, every annotation in history order, the scale bar.
Picture WholeComposite(TVectorGraph& document) {
    const Picture& latest = document.LatestPicture();
    const QSize size = document.ZoomedSize();
    Picture composite;
    composite.SetImage(StretchNearest(latest.Image(), size.width(), size.height()), pf24bit);
    composite.SetSize(size.width(), size.height());
    TintPicture(composite, document.TintRed, document.TintGreen, document.TintBlue);
    for (const auto& entry : document.History)
        if (!TVectorGraph::IsPictureOperation(entry.get()))
            entry->DrawOn(composite);
    if (document.ShowScaleBar)
        document.ScaleBar()->DrawOn(composite);
    return composite;
}

class RandomDocument {
public:
    explicit RandomDocument(unsigned seed) : random_(seed) {}

    std::unique_ptr<TVectorGraph> Make() {
        auto document = std::make_unique<TVectorGraph>(nullptr, QString());
        const int width = Between(20, 260);
        const int height = Between(20, 260);
        document->BasePicture = Photo(width, height);
        document->SetScaleBar(std::make_unique<TScaleLine>(document.get(), nullptr));
        document->ShowScaleBar = Chance(2);
        // Under a calibration the bar is a true one; labels of either size.
        if (Chance(2))
            document->Calibration = QString();
        document->Labels = {Chance(2) ? TLabelSize::Auto : TLabelSize::Fixed, TShapeValues(Between(0, 2))};
        for (int i = Between(0, 14); i > 0; --i)
            AddEntry(*document);
        if (Chance(3)) {
            document->TintRed = Between(-120, 120);
            document->TintGreen = Between(-120, 120);
            document->TintBlue = Between(-120, 120);
        }
        const double zooms[] = {0.3, 0.5, 1.0, 1.5, 2.0, 3.0, 5.0};
        document->SetZoom(Chance(2) ? zooms[Between(0, 6)] : 0.3 + Between(0, 470) / 100.0);
        return document;
    }

    // A rectangle of the display: anywhere, on the edges, a single pixel, or
    // the whole, partly beyond the picture now and then.
    QRect Rect(const QSize& extent) {
        const int w = extent.width(), h = extent.height();
        switch (Between(0, 4)) {
        case 0:
            return QRect(0, 0, w, h);
        case 1: // along the right and bottom edges
            return QRect(QPoint(Between(0, w - 1), Between(0, h - 1)), QPoint(w + 5, h + 5));
        case 2: // along the left and top edges
            return QRect(QPoint(-5, -5), QPoint(Between(0, w - 1), Between(0, h - 1)));
        case 3:
            return QRect(Between(0, w - 1), Between(0, h - 1), 1, 1);
        default:
            return QRect(QPoint(Between(0, w - 1), Between(0, h - 1)),
                         QSize(Between(1, w), Between(1, h)));
        }
    }

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int oneIn) { return Between(1, oneIn) == 1; }

private:
    // A 24-bit picture mostly; now and then one of another format, which
    // the composition converts part by part.
    Picture Photo(int width, int height) {
        Picture photo = RandomPicture(width, height, static_cast<unsigned>(random_()));
        if (Chance(5))
            photo.SetPixelFormat(Chance(2) ? pf8bit : pf32bit);
        return photo;
    }

    QPoint PicturePoint(const TVectorGraph& document) {
        const Picture& latest = document.LatestPicture();
        return QPoint(Between(-10, latest.Width() + 10), Between(-10, latest.Height() + 10));
    }

    void Style(TGraphics& entry) {
        entry.Pen.Color = static_cast<TColor>(random_() & 0xFFFFFF);
        // Now and then a pen wider than the part of the view it crosses.
        entry.Pen.Width = Chance(2) ? 1 : Chance(8) ? Between(40, 400) : Between(2, 6);
        entry.Font.Color = static_cast<TColor>(random_() & 0xFFFFFF);
        entry.Font.Height = -Between(8, 20);
        entry.Selected = Chance(4);
    }

    template <typename Shape>
    std::unique_ptr<TGraphics> Box(TVectorGraph& document) {
        auto shape = std::make_unique<Shape>(&document, nullptr);
        const QPoint a = PicturePoint(document), b = PicturePoint(document);
        shape->StartX = a.x();
        shape->StartY = a.y();
        shape->EndX = b.x();
        shape->EndY = b.y();
        return shape;
    }

    template <typename Shape>
    std::unique_ptr<TGraphics> PointList(TVectorGraph& document, int points) {
        auto shape = std::make_unique<Shape>(&document, nullptr);
        for (int i = 0; i < points; ++i) {
            TPointX point(shape.get());
            const QPoint p = PicturePoint(document);
            point.X = p.x() + Between(0, 9) / 10.0;
            point.Y = p.y();
            shape->Points.push_back(point);
        }
        return shape;
    }

    void AddEntry(TVectorGraph& document) {
        std::unique_ptr<TGraphics> entry;
        switch (Between(0, 11)) {
        case 0:
            entry = Box<TLine>(document);
            break;
        case 1:
            entry = Box<TTextLine>(document);
            break;
        case 2:
            entry = Box<TArrow>(document);
            break;
        case 3:
            entry = PointList<TCurve>(document, Between(3, 12));
            break;
        case 4: {
            auto polygon = PointList<TPolygon>(document, Between(3, 8));
            static_cast<TPolygon&>(*polygon).Points.push_back(static_cast<TPolygon&>(*polygon).Points.front());
            entry = std::move(polygon);
            break;
        }
        case 5:
            entry = Box<TRectangle>(document);
            break;
        case 6:
            entry = Box<TRoundRect>(document);
            break;
        case 7:
            entry = Box<TEllipse>(document);
            break;
        case 8: {
            entry = Box<TText>(document);
            static_cast<TText&>(*entry).Text = QStringLiteral("宝石 stone 1.5 mm 钻石切工 on two lines");
            break;
        }
        case 9: {
            entry = PointList<TAngle>(document, 3);
            static_cast<TAngle&>(*entry).Angle = Between(0, 314) / 100.0;
            break;
        }
        default: {
            std::unique_ptr<TGraphics> operations[] = {
                std::make_unique<TRotate>(&document, nullptr), std::make_unique<TImageFlipH>(&document, nullptr),
                std::make_unique<TInvertRect>(&document, nullptr), std::make_unique<TAcute>(&document, nullptr)};
            document.AddEntry(std::move(operations[Between(0, 3)]));
            return;
        }
        }
        Style(*entry);
        if (auto* shape = dynamic_cast<TFengBi*>(entry.get()); shape && Chance(2)) {
            shape->Tinted = true;
            shape->TintRed = Between(-200, 200);
            shape->TintBlue = Between(-200, 200);
        }
        document.AddEntry(std::move(entry));
    }

    std::mt19937 random_;
};

// The pixels that differ between a rectangle of the oracle and the same
// rectangle of a picture showing part of the display; at most a few named.
std::string Differences(const Picture& oracle, const Picture& part, const QRect& rect) {
    QString found;
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (PixelBytes(oracle, x, y) != PixelBytes(part, x, y) && ++count <= 3)
                found += QStringLiteral("(%1,%2) ").arg(x).arg(y);
    return count ? QStringLiteral("%1 pixels differ: %2").arg(count).arg(found).toStdString() : std::string();
}

} // namespace

// A rectangle composed into a view-sized buffer that shows another part of the
// display has the oracle's pixels inside the rectangle, and the buffer's
// pixels outside it are left as they were.
TEST(Composition, ARectangleOfTheViewEqualsTheSameRectangleOfTheWholeComposite) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        RandomDocument maker(seed);
        auto document = maker.Make();
        const QSize extent = document->ZoomedSize();
        if (extent.isEmpty())
            continue;
        const Picture oracle = WholeComposite(*document);
        const QRect view = maker.Rect(extent) & document->ZoomedRect();
        const QRect rect = (maker.Chance(3) ? view : maker.Rect(extent)) & view;
        Picture buffer;
        buffer.SetImage(NewImage(view.width(), view.height(), QImage::Format_RGB32), pf32bit);
        buffer.ShowDisplayPart(view.topLeft(), extent, view);
        for (int y = 0; y < view.height(); ++y)
            std::fill_n(reinterpret_cast<quint32*>(buffer.ScanLine(y)), view.width(), 0xFF123456u);
        document->ComposeRect(rect, buffer);
        std::string entries;
        for (const auto& entry : document->History)
            entries += entry->GetCaption().toStdString() + " ";
        ASSERT_EQ(Differences(oracle, buffer, rect), std::string())
            << "seed " << seed << ", zoom " << document->Zoom << ", entries " << entries;
        int untouched = 0;
        for (int y = view.top(); y <= view.bottom(); ++y)
            for (int x = view.left(); x <= view.right(); ++x)
                untouched += !rect.contains(x, y) && PixelBytes(buffer, x, y) != std::array<int, 3>{0x56, 0x34, 0x12};
        EXPECT_EQ(untouched, 0) << "seed " << seed << ": drawn outside the rectangle";
        EXPECT_EQ(buffer.Clip(), view) << "the buffer's own clip comes back";
    }
}

// The whole composite, as saving and the tint dialog take it, is composed in
// strips; each strip's seams must not show.
TEST(Composition, TheWholeCompositeMadeInStripsEqualsTheOracle) {
    for (unsigned seed = 1000; seed <= 1060; ++seed) {
        RandomDocument maker(seed);
        auto document = maker.Make();
        const Picture oracle = WholeComposite(*document);
        const Picture whole = document->Compose();
        ASSERT_EQ(whole.Image().size(), oracle.Image().size()) << "seed " << seed;
        EXPECT_EQ(whole.PixelFormat(), pf24bit);
        EXPECT_EQ(Differences(oracle, whole, document->ZoomedRect()), std::string()) << "seed " << seed;
    }
    // A composite taller than one strip: 4 000 x 1 200 at zoom 1 is three strips.
    TVectorGraph document(nullptr, QString());
    document.BasePicture = RandomPicture(4000, 1200, 7);
    auto line = std::make_unique<TLine>(&document, nullptr);
    line->StartX = 10;
    line->StartY = 5;
    line->EndX = 3990;
    line->EndY = 1195;
    line->Pen.Width = 3;
    document.AddEntry(std::move(line));
    auto ellipse = std::make_unique<TEllipse>(&document, nullptr);
    ellipse->StartX = 100;
    ellipse->StartY = 100;
    ellipse->EndX = 3900;
    ellipse->EndY = 1100;
    ellipse->Tinted = true;
    ellipse->TintRed = 90;
    document.AddEntry(std::move(ellipse));
    EXPECT_EQ(Differences(WholeComposite(document), document.Compose(), document.ZoomedRect()), std::string());
}

// The composite is made over the cores, row bands at a time: however its rows
// are split, down to a band per row, it has the bytes one thread makes.
TEST(Composition, TheWholeCompositeOnManyThreadsEqualsItOnOne) {
    for (unsigned seed = 2000; seed <= 2040; ++seed) {
        RandomDocument maker(seed);
        auto document = maker.Make();
        Picture alone;
        {
            const RowBanding oneThread(1, 0);
            alone = document->Compose();
        }
        const RowBanding split(5, 0);
        const Picture banded = document->Compose();
        ASSERT_EQ(alone.Image().size(), banded.Image().size()) << "seed " << seed;
        EXPECT_EQ(Differences(alone, banded, document->ZoomedRect()), std::string()) << "seed " << seed;
    }
}

// A save composes its file a band at a time while the window shows the
// document between bands: the view's zoom and selection marks in between
// change nothing of the file, and stay the view's.
TEST(Composition, AFileComposedBandByBandIgnoresTheViewBetweenBands) {
    TVectorGraph document(nullptr, QString());
    document.BasePicture = RandomPicture(4000, 2500, 11);
    auto line = std::make_unique<TLine>(&document, nullptr);
    line->StartX = 10;
    line->StartY = 5;
    line->EndX = 3990;
    line->EndY = 2495;
    line->Pen.Width = 3;
    TLine* shown = line.get();
    document.AddEntry(std::move(line));
    shown->Selected = true;
    const Picture atOnce = document.ComposeForFile(1.0);

    TFileComposition composition(document, 1.0);
    int bands = 0;
    for (const double viewZoom : {0.5, 2.0, 0.3, 1.5}) {
        document.SetZoom(viewZoom);
        shown->Selected = bands % 2 == 0;
        if (!composition.ComposeNextBand())
            break;
        ++bands;
        EXPECT_EQ(document.Zoom, viewZoom);
        EXPECT_EQ(shown->Selected, bands % 2 == 1);
    }
    EXPECT_EQ(bands, 3) << "4 000 x 2 500 at zoom 1 is three bands";
    EXPECT_EQ(Differences(atOnce, composition.Result(), atOnce.Clip()), std::string());
}

// A file's composite skips the 32-bit round trip where no annotation draws,
// and goes through it only over the rectangle they touch: each case spans
// several bands, and the composite equals the oracle however the
// annotations fall across the bands.
TEST(Composition, BandsWithAndWithoutAnnotationsEqualTheOracle) {
    struct Case {
        const char* name;
        QSize picture;
        double zoom;
        std::function<void(TVectorGraph&)> annotate;
    };
    const auto add = [](TVectorGraph& document, auto shape, QRect box, int penWidth) {
        shape->StartX = box.left();
        shape->StartY = box.top();
        shape->EndX = box.right();
        shape->EndY = box.bottom();
        shape->Pen.Width = penWidth;
        shape->Pen.Color = clRed;
        document.AddEntry(std::move(shape));
    };
    // At zoom 1, 3 000 pixels wide: bands of 1 398 rows.
    const Case cases[] = {
        {"no annotation", {3000, 2900}, 1.0, [](TVectorGraph&) {}},
        {"a box across a band's edge", {3000, 2900}, 1.0,
         [&](TVectorGraph& d) {
             add(d, std::make_unique<TRectangle>(&d, nullptr), QRect(QPoint(700, 1380), QPoint(900, 1420)), 1);
         }},
        {"a wide pen ending on a band's last row", {3000, 2900}, 1.0,
         [&](TVectorGraph& d) {
             add(d, std::make_unique<TEllipse>(&d, nullptr), QRect(QPoint(10, 1200), QPoint(2990, 1397)), 9);
         }},
        {"a label only", {3000, 2900}, 1.0,
         [&](TVectorGraph& d) {
             auto text = std::make_unique<TText>(&d, nullptr);
             text->Text = QStringLiteral("宝石 stone 1.5 mm");
             text->Font.Height = -18;
             add(d, std::move(text), QRect(QPoint(2500, 1385), QPoint(2990, 1500)), 1);
         }},
        {"a tinted shape in one band", {3000, 2900}, 1.0,
         [&](TVectorGraph& d) {
             auto ellipse = std::make_unique<TEllipse>(&d, nullptr);
             ellipse->Tinted = true;
             ellipse->TintRed = 90;
             ellipse->TintBlue = -60;
             add(d, std::move(ellipse), QRect(QPoint(100, 2000), QPoint(600, 2500)), 1);
         }},
        {"the whole-picture tint", {3000, 2900}, 1.0,
         [&](TVectorGraph& d) {
             d.TintRed = 40;
             d.TintGreen = -70;
             add(d, std::make_unique<TLine>(&d, nullptr), QRect(QPoint(5, 5), QPoint(60, 80)), 1);
         }},
        {"zoomed in, a box in the middle band", {1400, 1000}, 2.5,
         [&](TVectorGraph& d) {
             add(d, std::make_unique<TRectangle>(&d, nullptr), QRect(QPoint(300, 500), QPoint(700, 600)), 3);
         }},
        {"zoomed out, the scale bar", {4000, 3000}, 0.7,
         [](TVectorGraph& d) {
             d.SetScaleBar(std::make_unique<TScaleLine>(&d, nullptr));
             d.ShowScaleBar = true;
         }},
    };
    for (const Case& c : cases) {
        TVectorGraph document(nullptr, QString());
        document.BasePicture = RandomPicture(c.picture.width(), c.picture.height(), 5);
        c.annotate(document);
        document.SetZoom(c.zoom);
        const Picture file = document.ComposeForFile(c.zoom);
        ASSERT_EQ(file.Image().size(), document.ZoomedSize()) << c.name;
        EXPECT_EQ(Differences(WholeComposite(document), file, document.ZoomedRect()), std::string()) << c.name;
    }
}
