// Every picture operation on a 6000 x 4000 24-bit picture, beside the floor of
// a plain copy of the same bytes into a new picture; the closing table gives
// each as a multiple of that copy, all measured in this run.
//
// Each runs twice. With fresh pages every new picture is mapped anew and its
// pages are faulted in, as in the program; on these machines that costs far
// more than moving the bytes, so it hides the operations' own work. With
// reused pages the allocator keeps freed memory, and the table shows that work.
#include "core/Picture.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <climits>
#include <cstdio>
#include <map>
#include <string>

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

// The allocator's defaults, or keeping every freed block for the next picture.
void ReusePages(bool reuse) {
    mallopt(M_MMAP_MAX, reuse ? 0 : 65536);
    mallopt(M_TRIM_THRESHOLD, reuse ? INT_MAX : 128 * 1024);
}

void BM_CopyToNewPicture(benchmark::State& state) {
    ReusePages(state.range(0) != 0);
    for (auto _ : state) {
        QImage copy = Photo().Image().copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}

template <typename Operation>
void BM_Operation(benchmark::State& state) {
    ReusePages(state.range(0) != 0);
    for (auto _ : state) {
        Operation operation(nullptr, nullptr);
        operation.ComputeResult(Photo());
        benchmark::DoNotOptimize(operation.ResultPicture.Image().constBits());
    }
}

#define PICTURE_BENCHMARK(name)                                                                    \
    BENCHMARK(name)                                                                                \
        ->ArgName("reused")                                                                        \
        ->Arg(0)                                                                                   \
        ->Arg(1)                                                                                   \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Repetitions(3)                                                                           \
        ->ReportAggregatesOnly()

PICTURE_BENCHMARK(BM_CopyToNewPicture);
PICTURE_BENCHMARK(BM_Operation<TRotate>);
PICTURE_BENCHMARK(BM_Operation<TRotate270>);
PICTURE_BENCHMARK(BM_Operation<TImageFlipH>);
PICTURE_BENCHMARK(BM_Operation<TImageFlipV>);
PICTURE_BENCHMARK(BM_Operation<TInvertRect>);
PICTURE_BENCHMARK(BM_Operation<TAcute>);
PICTURE_BENCHMARK(BM_Operation<TNoAcute>);

struct Times {
    double real = 0;
    double cpu = 0;
};

// Shows the runs as usual and keeps each benchmark's median times, by name
// and by whether pages were reused.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name][run.run_name.args == "reused:1"] = {
                    run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }

    std::map<std::string, std::map<bool, Times>> medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Photo();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& medians = reporter.medians;
    if (!medians.count("BM_CopyToNewPicture"))
        return 0;
    auto& floor = medians["BM_CopyToNewPicture"];
    // The machine is shared: CPU time is the steadier figure when others run.
    std::printf("\nMedian time as a multiple of a plain copy of the same bytes into a new picture\n"
                "(copy with fresh pages: %.1f ms real, %.1f ms CPU; with reused pages: %.1f ms real, "
                "%.1f ms CPU)\n",
                floor[false].real, floor[false].cpu, floor[true].real, floor[true].cpu);
    std::printf("  %-26s %12s %12s %12s %12s\n", "operation", "fresh, real", "fresh, CPU",
                "reused, real", "reused, CPU");
    for (auto& [name, times] : medians)
        if (name.rfind("BM_Operation", 0) == 0)
            std::printf("  %-26s %12.2f %12.2f %12.2f %12.2f\n", name.c_str(),
                        times[false].real / floor[false].real, times[false].cpu / floor[false].cpu,
                        times[true].real / floor[true].real, times[true].cpu / floor[true].cpu);
    return 0;
}
