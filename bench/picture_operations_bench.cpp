// Every picture operation on a 6000 x 4000 24-bit picture, and undoing and
// redoing one, each beside the floor of a plain copy of the same picture into
// memory already in use, measured in the same repetition; 9 repetitions. Read
// the median line of each: "x_copy" is the time as a multiple of that copy
// (goal <= 2), "peak_copies" the most memory the step held at once beyond what
// the process held before, in copies of the picture (the operation's own
// result is one).
//
// Sharpen and smooth also run on one thread in each repetition:
// "x_one_thread" is the wall time on the machine's cores as a multiple of
// that (goal <= 0.6 on two cores).
#include "Measure.h"

#include "core/Document.h"
#include "core/Picture.h"
#include "core/RowBands.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"

#include <benchmark/benchmark.h>

namespace {

const Picture& Photo() {
    static const Picture photo = [] {
        Picture p(6000, 4000, pf24bit);
        for (int y = 0; y < p.Height(); ++y) {
            uchar* row = p.ScanLine(y);
            for (int i = 0; i < 3 * p.Width(); ++i)
                row[i] = static_cast<uchar>((i * 7 + y * 13) ^ (i >> 5));
        }
        return p;
    }();
    return photo;
}

double CopySeconds() {
    static QImage used;
    return CopyIntoUsedSeconds(Photo().Image(), used);
}

// Times the step beside the floor in every repetition, and keeps the highest
// memory any run of the step held.
void Measure(benchmark::State& state, const std::function<void()>& step, bool alsoOnOneThread = false) {
    double total = 0;
    double floor = 0;
    double oneThread = 0;
    qint64 peak = 0;
    for (auto _ : state) {
        floor += CopySeconds();
        double once = 0;
        peak = std::max(peak, PeakGrowthOf([&] { once = SecondsOf(step); }));
        total += once;
        if (alsoOnOneThread) {
            const int threads = RowThreads();
            const qsizetype bytes = MinimumBandBytes();
            SetRowBanding(1, bytes);
            oneThread += SecondsOf(step);
            SetRowBanding(threads, bytes);
        }
        state.SetIterationTime(once);
    }
    state.counters["x_copy"] = total / floor;
    state.counters["copy_ms"] = 1000 * floor / static_cast<double>(state.iterations());
    state.counters["peak_copies"] =
        static_cast<double>(peak) / static_cast<double>(Photo().Image().sizeInBytes());
    if (alsoOnOneThread)
        state.counters["x_one_thread"] = total / oneThread;
}

template <typename Operation> void RunOperation() {
    Operation operation(nullptr, nullptr);
    operation.ComputeResult(Photo());
    benchmark::DoNotOptimize(operation.ResultPicture.Image().constBits());
}

template <typename Operation> void BM_Operation(benchmark::State& state) { Measure(state, RunOperation<Operation>); }

template <typename Operation> void BM_Filter(benchmark::State& state) {
    Measure(state, RunOperation<Operation>, true);
}

// Undo and redo of a rotation: the rotated picture was computed when the
// rotation was added and comes back as it was.
void BM_UndoRedoRotation(benchmark::State& state) {
    TVectorGraph document(nullptr, QString());
    document.BasePicture = Photo();
    document.AddEntry(std::make_unique<TRotate>(&document, nullptr));
    Measure(state, [&] {
        document.Undo();
        document.Redo();
        benchmark::DoNotOptimize(document.LatestPicture().Image().constBits());
    });
}

#define PICTURE_BENCHMARK(name)                                                                    \
    BENCHMARK(name)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Repetitions(9)                                                                           \
        ->ReportAggregatesOnly()

PICTURE_BENCHMARK(BM_Operation<TRotate>);
PICTURE_BENCHMARK(BM_Operation<TRotate270>);
PICTURE_BENCHMARK(BM_Operation<TImageFlipH>);
PICTURE_BENCHMARK(BM_Operation<TImageFlipV>);
PICTURE_BENCHMARK(BM_Operation<TInvertRect>);
PICTURE_BENCHMARK(BM_Filter<TAcute>);
PICTURE_BENCHMARK(BM_Filter<TNoAcute>);
PICTURE_BENCHMARK(BM_UndoRedoRotation);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Photo();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
