// Composing what the window shows, on a 24-megapixel photograph, each figure
// beside a floor measured in the same run. Read the ratios in the "x_floor"
// counter:
// - a view composition (1700 x 1000, 100 entries) against a copy of the
//   view's bytes into memory that is already in use (goal <= 3 at zoom 1, 2, 8);
// - the same on a 0.1-megapixel picture against the photograph (goal 0.8-1.2);
// - a rubber-band step on the photograph against the same step on the small
//   picture (goal <= 1.5);
// - the zoom-in command and a magnifier step against one view composition
//   (goals <= 3 and <= 1);
// - the whole composite, as saving makes it, against a copy of the picture
//   into memory already in use;
// - the unsaved-changes check of a long session, which every repaint makes,
//   against a copy of the photograph.
#include "core/Canvas.h"
#include "core/Document.h"
#include "objects/AnnotationFile.h"
#include "objects/Curve.h"
#include "objects/Lines.h"
#include "objects/Rectangles.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <functional>

namespace {

const QSize kPhoto(6000, 4000);
const QSize kSmall(400, 250); // 0.1 megapixels
const QSize kView(1700, 1000);

// An outlined box with a diagonal: what a simple annotation draws.
class OutlineBox : public TGraphics {
public:
    OutlineBox(TVectorGraph* document, QRectF box) : TGraphics(document, nullptr), box_(box) {}
    QString GetCaption() const override { return QStringLiteral("框"); }
    bool HitTest(const QPoint&) override { return false; }
    void Paint(Picture& picture) override {
        Canvas& canvas = picture.GetCanvas();
        const QRect r(ToDisplay(box_.left(), box_.top()), ToDisplay(box_.right(), box_.bottom()));
        canvas.Rectangle(r.left(), r.top(), r.right(), r.bottom());
        canvas.MoveTo(r.left(), r.top());
        canvas.LineTo(r.right(), r.bottom());
    }
    void PaintPreview(Canvas&, const QPoint&) override {}

private:
    QRectF box_;
};

// The view: the middle of the zoomed picture (all of a picture smaller than
// the view), as the window shows it.
QRect ViewRect(const TVectorGraph& document) {
    const QSize zoomed = document.ZoomedSize();
    return QRect(QPoint((zoomed.width() - kView.width()) / 2, (zoomed.height() - kView.height()) / 2), kView) &
           document.ZoomedRect();
}

// A picture of the size at the zoom with 100 boxes, laid out alike on the
// screen whatever the picture and the zoom: as a user annotates the photo at
// zoom 1, where the view shows its middle. The boxes' corners are placed in
// picture coordinates that land on the same display pixels at every zoom, so
// each composition draws the same figures in the view.
std::unique_ptr<TVectorGraph> Photograph(QSize size, double zoom, int entries = 100) {
    auto document = std::make_unique<TVectorGraph>(nullptr, QString());
    document->BasePicture.SetSize(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() * 3; ++x)
            document->BasePicture.ScanLine(y)[x] = static_cast<uchar>(x ^ y);
    document->SetZoom(zoom);
    const QPoint view = ViewRect(*document).topLeft();
    const QPoint photoView((kPhoto.width() - kView.width()) / 2, (kPhoto.height() - kView.height()) / 2);
    const auto picturePoint = [&](int x, int y) {
        return QPointF((view.x() + x - photoView.x() + 0.5) / zoom, (view.y() + y - photoView.y() + 0.5) / zoom);
    };
    for (int i = 0; i < entries; ++i)
        document->AddEntry(std::make_unique<OutlineBox>(
            document.get(), QRectF(picturePoint(37 * i, 23 * i),
                                   picturePoint(37 * i + 1500 + 10 * i, 23 * i + 1000 + 7 * i))));
    return document;
}

// A 32-bit buffer of the view, as the window's surface holds it.
Picture ViewBuffer(const TVectorGraph& document) {
    const QRect view = ViewRect(document);
    Picture buffer;
    buffer.SetImage(NewImage(view.width(), view.height(), QImage::Format_RGB32), pf32bit);
    buffer.ShowDisplayPart(view.topLeft(), document.ZoomedSize(), view);
    return buffer;
}

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: a copy of the bytes into memory that is already in use.
double CopySeconds(const QImage& from, QImage& into) {
    return SecondsOf([&] {
        std::memcpy(into.bits(), from.constBits(), static_cast<size_t>(from.sizeInBytes()));
        benchmark::ClobberMemory();
    });
}

void Report(benchmark::State& state, double total, double floorTotal) {
    state.counters["x_floor"] = total / floorTotal;
    state.counters["floor_ms"] = 1000 * floorTotal / static_cast<double>(state.iterations());
}

double ComposeViewSeconds(TVectorGraph& document, Picture& buffer) {
    return SecondsOf([&] { document.ComposeRect(buffer.Clip(), buffer); });
}

void BM_ComposeView100Entries(benchmark::State& state) {
    auto document = Photograph(kPhoto, static_cast<double>(state.range(0)));
    Picture buffer = ViewBuffer(*document);
    const QImage source = buffer.Image().copy();
    QImage copy = source.copy();
    ComposeViewSeconds(*document, buffer);
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += ComposeViewSeconds(*document, buffer);
        floorTotal += CopySeconds(source, copy);
    }
    Report(state, total, floorTotal);
}

// The same view on a 0.1-megapixel picture, zoomed to cover the view, against
// the photograph at the same zoom: the cost follows the view, not the picture.
void BM_ComposeViewSmallAgainstPhoto(benchmark::State& state) {
    const double zoom = static_cast<double>(state.range(0));
    auto small = Photograph(kSmall, zoom);
    auto photo = Photograph(kPhoto, zoom);
    Picture smallBuffer = ViewBuffer(*small);
    Picture photoBuffer = ViewBuffer(*photo);
    // The window's buffer is in use before a repaint: its pages are mapped.
    ComposeViewSeconds(*small, smallBuffer);
    ComposeViewSeconds(*photo, photoBuffer);
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += ComposeViewSeconds(*small, smallBuffer);
        floorTotal += ComposeViewSeconds(*photo, photoBuffer);
    }
    Report(state, total, floorTotal);
}

// One step of a measuring line's rubber band on the view buffer: erase the
// last band, draw the next, and take the rectangle to show again.
double RubberBandSeconds(QSize size, int steps) {
    auto document = Photograph(size, 1.0, 0);
    Picture buffer = ViewBuffer(*document);
    document->ComposeRect(buffer.Clip(), buffer);
    TTextLine line(document.get(), nullptr);
    const QPoint start = buffer.Clip().center() - QPoint(100, 60);
    line.SetStartPoint(start);
    Canvas& canvas = buffer.GetCanvas();
    return SecondsOf([&] {
        for (int i = 0; i < steps; ++i) {
            line.DrawPreviewOn(canvas, start + QPoint(150 + i % 50, 100 + i % 30));
            line.DrawPreviewOn(canvas, start + QPoint(151 + i % 50, 101 + i % 30));
            benchmark::DoNotOptimize(canvas.TakeTouched());
        }
    });
}

void BM_RubberBandPhotoAgainstSmall(benchmark::State& state) {
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += RubberBandSeconds(kPhoto, 200);
        floorTotal += RubberBandSeconds(kSmall, 200);
    }
    Report(state, total, floorTotal);
}

// The zoom-in command (one step up and the view composed at the new zoom)
// against one view composition.
void BM_ZoomInAgainstViewComposition(benchmark::State& state) {
    auto document = Photograph(kPhoto, 2.0);
    Picture buffer = ViewBuffer(*document);
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        floorTotal += ComposeViewSeconds(*document, buffer);
        total += SecondsOf([&] {
            document->SetZoom(document->Zoom + 1.0);
            Picture view = ViewBuffer(*document);
            document->ComposeRect(view.Clip(), view);
        });
        document->SetZoom(2.0);
    }
    Report(state, total, floorTotal);
}

// A magnifier step (the last square's place composed again, the new square
// rendered and drawn on the view) against one view composition.
void BM_MagnifierStepAgainstViewComposition(benchmark::State& state) {
    auto document = Photograph(kPhoto, 2.0);
    Picture buffer = ViewBuffer(*document);
    document->ComposeRect(buffer.Clip(), buffer);
    const QPoint centre = buffer.Clip().center();
    QRect square;
    int step = 0;
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += SecondsOf([&] {
            if (!square.isNull())
                document->ComposeRect(square, buffer);
            Picture magnified;
            document->RenderMagnifier(centre.x() + step % 40, centre.y(), magnified);
            square = QRect(magnified.Origin(), magnified.Image().size());
            buffer.GetCanvas().Draw(square.left(), square.top(), magnified.Image());
        });
        ++step;
        floorTotal += ComposeViewSeconds(*document, buffer);
    }
    Report(state, total, floorTotal);
}

// The whole composite at zoom 1, as saving makes it, against a copy of the
// 24-bit picture into memory already in use.
void BM_ComposeWholeForFile(benchmark::State& state) {
    auto document = Photograph(kPhoto, 1.0);
    const QImage& source = document->BasePicture.Image();
    QImage copy = source.copy();
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += SecondsOf([&] { benchmark::DoNotOptimize(document->ComposeForFile(1.0).ScanLine(0)); });
        floorTotal += CopySeconds(source, copy);
    }
    Report(state, total, floorTotal);
}

// What the unsaved-changes check adds to every repaint: the annotation state
// taken and compared with the saved one.
// An hour's measuring: 100 lines, 50 rectangles and 50 free-hand curves of
// 2,000 points each.
std::unique_ptr<TVectorGraph> LongSession() {
    auto document = std::make_unique<TVectorGraph>(nullptr, QString());
    for (int i = 0; i < 100; ++i) {
        auto line = std::make_unique<TLine>(document.get(), nullptr);
        line->StartX = i + 0.5;
        line->EndX = 3000 + i / 3.0;
        line->Length = 3000;
        document->AddEntry(std::move(line));
    }
    for (int i = 0; i < 50; ++i) {
        auto box = std::make_unique<TRectangle>(document.get(), nullptr);
        box->EndX = 100 + i * 10.25;
        box->EndY = 80 + i * 7.5;
        document->AddEntry(std::move(box));
        auto curve = std::make_unique<TCurve>(document.get(), nullptr);
        for (int p = 0; p < 2000; ++p) {
            TPointX point(curve.get());
            point.X = p * 1.5;
            point.Y = i * 20 + (p % 7) / 3.0;
            curve->Points.push_back(point);
        }
        document->AddEntry(std::move(curve));
    }
    return document;
}

void BM_UnsavedChangesCheck(benchmark::State& state) {
    auto document = LongSession();
    document->MarkClean();
    const QJsonObject saved = AnnotationSettings(*document);
    QImage photograph(kPhoto, QImage::Format_BGR888);
    photograph.fill(Qt::white);
    QImage copy = photograph.copy();
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += SecondsOf(
            [&] { benchmark::DoNotOptimize(!document->IsClean() || AnnotationSettings(*document) != saved); });
        floorTotal += CopySeconds(photograph, copy);
    }
    Report(state, total, floorTotal);
}

} // namespace

BENCHMARK(BM_ComposeView100Entries)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_ComposeViewSmallAgainstPhoto)->Arg(8)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_RubberBandPhotoAgainstSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ZoomInAgainstViewComposition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_MagnifierStepAgainstViewComposition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_ComposeWholeForFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnsavedChangesCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
