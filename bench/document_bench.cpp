// Compose and Rezoom of a 24-megapixel photograph, and the unsaved-changes
// check of a long session, each beside the floor of a plain copy of the same
// (or a photograph's) bytes measured in the same run. Read the ratios in
// the "x_floor" counter.
#include "core/Canvas.h"
#include "core/Document.h"
#include "objects/AnnotationFile.h"
#include "objects/Curve.h"
#include "objects/Lines.h"
#include "objects/Rectangles.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <chrono>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// An outlined box with a diagonal: what a simple annotation draws.
class OutlineBox : public TGraphics {
public:
    OutlineBox(TVectorGraph* document, QRect box) : TGraphics(document, nullptr), box_(box) {}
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
    QRect box_;
};

std::unique_ptr<TVectorGraph> Photograph(int entries) {
    auto document = std::make_unique<TVectorGraph>(nullptr, QString());
    document->BasePicture.SetSize(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 3; ++x)
            document->BasePicture.ScanLine(y)[x] = static_cast<uchar>(x ^ y);
    for (int i = 0; i < entries; ++i)
        document->AddEntry(std::make_unique<OutlineBox>(
            document.get(), QRect(37 * i, 23 * i, 1500 + 10 * i, 1000 + 7 * i)));
    return document;
}

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: a plain copy of the same bytes into a new picture.
double CopySeconds(const QImage& image) {
    return SecondsOf([&] { benchmark::DoNotOptimize(image.copy().constBits()); });
}

void Report(benchmark::State& state, double total, double floorTotal) {
    state.counters["x_floor"] = total / floorTotal;
    state.counters["floor_ms"] = 1000 * floorTotal / static_cast<double>(state.iterations());
}

void BM_Compose100Entries(benchmark::State& state) {
    auto document = Photograph(100);
    document->Compose();
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += SecondsOf([&] { benchmark::DoNotOptimize(document->Compose().ScanLine(0)); });
        floorTotal += CopySeconds(document->GetZoomedPicture().Image());
    }
    Report(state, total, floorTotal);
}

void BM_RezoomTwice(benchmark::State& state) {
    auto document = Photograph(0);
    document->GetZoomedPicture();
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += SecondsOf([&] { document->Rezoom(2.0); });
        floorTotal += CopySeconds(document->GetZoomedPicture().Image());
    }
    Report(state, total, floorTotal);
}

// Large ellipses and rounded rectangles, laid out row by row, half of them
// tinted inside: the closed shapes a user draws around stones.
void BM_ComposeCurvedShapes(benchmark::State& state) {
    auto document = Photograph(0);
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<TRectangle> shape;
        if (i % 2)
            shape = std::make_unique<TEllipse>(document.get(), nullptr);
        else
            shape = std::make_unique<TRoundRect>(document.get(), nullptr);
        shape->StartX = 50 + 97 * i;
        shape->StartY = 40 + 61 * i;
        shape->EndX = kWidth - 80 * i - 1;
        shape->EndY = kHeight - 50 * i - 1;
        shape->Tinted = i % 4 < 2;
        document->AddEntry(std::move(shape));
    }
    document->Compose();
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += SecondsOf([&] { benchmark::DoNotOptimize(document->Compose().ScanLine(0)); });
        floorTotal += CopySeconds(document->GetZoomedPicture().Image());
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
    const QJsonObject saved = AnnotationState(*document);
    const QImage photograph(kWidth, kHeight, QImage::Format_BGR888);
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += SecondsOf([&] { benchmark::DoNotOptimize(AnnotationState(*document) != saved); });
        floorTotal += CopySeconds(photograph);
    }
    Report(state, total, floorTotal);
}

} // namespace

BENCHMARK(BM_ComposeCurvedShapes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Compose100Entries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RezoomTwice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_UnsavedChangesCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
