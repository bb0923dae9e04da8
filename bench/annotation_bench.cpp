// What the unsaved-changes check adds to every repaint: the annotation state
// of a long session taken and compared with the saved one, beside the floor
// of a plain copy of a 24-megapixel picture (the least a repaint does),
// measured in the same run. Read the ratio in the "x_floor" counter.
#include "core/Document.h"
#include "objects/AnnotationFile.h"
#include "objects/Curve.h"
#include "objects/Lines.h"
#include "objects/Rectangles.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace {

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    const QImage photograph(6000, 4000, QImage::Format_BGR888);
    double total = 0, floorTotal = 0;
    for (auto _ : state) {
        total += SecondsOf([&] { benchmark::DoNotOptimize(AnnotationState(*document) != saved); });
        floorTotal += SecondsOf([&] { benchmark::DoNotOptimize(photograph.copy().constBits()); });
    }
    state.counters["x_floor"] = total / floorTotal;
    state.counters["floor_ms"] = 1000 * floorTotal / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_UnsavedChangesCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
