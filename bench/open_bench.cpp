// Opening a 6000 x 4000 JPEG photograph as the program opens it (a document
// built from the file), beside the floor of libjpeg-turbo's own floating-point
// decode of the same file into memory already in use (djpeg -dct float's
// work), both measured in each of 9 repetitions. Read the median line:
// - "cpu_x_floor": the processor time of all threads as a multiple of the
//   floor's (goal <= 1.3);
// - "x_floor": the wall time of opening as a multiple of the floor's;
// - "screen_x_floor": the wall time to the picture on screen (opening and the
//   first composition of a 1600 x 1000 view) as a multiple of the floor's
//   (goal <= 1.2);
// - "peak_copies": the most memory opening held at once, in copies of the
//   24-bit picture (the picture the document keeps is one).
#include "JpegFloor.h"
#include "Measure.h"
#include "Photograph.h"

#include "core/Document.h"
#include "core/Jpeg.h"
#include "imaging/GraphicsConversionsLibrary.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// The view the window shows first: its top-left 1600 x 1000 pixels, composed
// into a 32-bit buffer as the window's surface holds it.
void ComposeFirstView(TVectorGraph& document) {
    const QRect view = QRect(0, 0, 1600, 1000) & document.ZoomedRect();
    Picture buffer;
    buffer.SetImage(NewImage(view.width(), view.height(), QImage::Format_RGB32), pf32bit);
    buffer.ShowDisplayPart(view.topLeft(), document.ZoomedSize(), view);
    document.ComposeRect(view, buffer);
    benchmark::DoNotOptimize(buffer.Image().constBits());
}

void BM_OpenJpeg(benchmark::State& state) {
    const QString& fileName = PhotographFile();
    DecodeWithLibjpeg(fileName);
    double opening = 0, openingCpu = 0, onScreen = 0;
    double floor = 0, floorCpu = 0;
    qint64 peak = 0;
    for (auto _ : state) {
        floorCpu += CpuSecondsOf([&] { floor += SecondsOf([&] { DecodeWithLibjpeg(fileName); }); });
        double once = 0;
        peak = std::max(peak, PeakGrowthOf([&] {
                            openingCpu += CpuSecondsOf([&] {
                                once = SecondsOf([&] {
                                    TVectorGraph document(nullptr, fileName, LoadPictureFile);
                                    benchmark::DoNotOptimize(document.BasePicture.Image().constBits());
                                });
                            });
                        }));
        opening += once;
        onScreen += SecondsOf([&] {
            TVectorGraph document(nullptr, fileName, LoadPictureFile);
            ComposeFirstView(document);
        });
        state.SetIterationTime(once);
    }
    state.counters["cpu_x_floor"] = openingCpu / floorCpu;
    state.counters["x_floor"] = opening / floor;
    state.counters["screen_x_floor"] = onScreen / floor;
    state.counters["floor_ms"] = 1000 * floor / static_cast<double>(state.iterations());
    state.counters["peak_copies"] = static_cast<double>(peak) / (3.0 * kWidth * kHeight);
}

} // namespace

BENCHMARK(BM_OpenJpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

BENCHMARK_MAIN();
