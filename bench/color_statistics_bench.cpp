// The colour statistics of an ellipse covering 10 megapixels of a 6000 x 4000
// photograph, beside the time the program took to open that photograph (a
// document built from the JPEG file, its colour profile looked up), both
// measured in each of 9 repetitions. Read the median line: "x_open" is the
// statistics' time as a share of the opening's; the goal is at most 0.5.
#include "Measure.h"
#include "Photograph.h"

#include "core/Document.h"
#include "core/Region.h"
#include "imaging/ColorProfile.h"
#include "imaging/ColorStatistics.h"
#include "imaging/GraphicsConversionsLibrary.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

void BM_ColorStatistics(benchmark::State& state) {
    const QString& fileName = PhotographFile();
    // Half axes of 2000 and 10e6 / (pi * 2000) pixels, centred.
    const int a = 2000;
    const int b = static_cast<int>(std::lround(10e6 / (std::numbers::pi * a)));
    const QRegion ellipse =
        Region::Ellipse(kWidth / 2 - a, kHeight / 2 - b, kWidth / 2 + a, kHeight / 2 + b).Data();
    double opening = 0;
    double statistics = 0;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        std::unique_ptr<TVectorGraph> document;
        opening += SecondsOf([&] {
            document = std::make_unique<TVectorGraph>(nullptr, fileName, [](const QString& name, Picture& target) {
                LoadPictureFile(name, target);
                ShowInSrgb(name, target);
            });
        });
        double once = 0;
        once = SecondsOf([&] { pixels = ColorStatistics(document->LatestPicture(), ellipse).Pixels; });
        statistics += once;
        state.SetIterationTime(once);
    }
    state.counters["x_open"] = statistics / opening;
    state.counters["open_ms"] = 1000 * opening / static_cast<double>(state.iterations());
    state.counters["megapixels"] = static_cast<double>(pixels) / 1e6;
}

} // namespace

BENCHMARK(BM_ColorStatistics)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

BENCHMARK_MAIN();
