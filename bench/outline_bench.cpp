// Finding the outline of a stone with one click on a 6000 x 4000 JPEG
// photograph, beside the floor of libjpeg-turbo's own floating-point decode
// of the same file, both measured in each of 5 repetitions. Read the median
// line: "x_floor" is the click's time as a multiple of the decode (the goal
// is at most 0.25), "wheel_x_floor" the same for one turn of the wheel, which
// searches the picture kept from the click again.
#include "../tests/SyntheticStones.h"
#include "JpegFloor.h"
#include "Measure.h"

#include "imaging/GraphicsConversionsLibrary.h"
#include "imaging/Outline.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const TStoneScene kScene{TCut::Oval, 6000, 4000, 3, 20};

const QString& StoneFile() {
    static QTemporaryDir folder;
    static const QString name = [] {
        const QString path = folder.filePath(QStringLiteral("stone.jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(EncodeJpeg(kScene.Draw().Image(), 92)) < 0)
            qFatal("cannot write the photograph");
        return path;
    }();
    return name;
}

void BM_OutlineOfAStone(benchmark::State& state) {
    const QString& fileName = StoneFile();
    Picture picture;
    LoadPictureFile(fileName, picture);
    double click = 0;
    double wheel = 0;
    double floor = 0;
    for (auto _ : state) {
        floor += SecondsOf([&] { DecodeWithLibjpeg(fileName); });
        std::unique_ptr<TOutlineFinder> finder;
        const double once = SecondsOf([&] {
            finder = std::make_unique<TOutlineFinder>(picture);
            benchmark::DoNotOptimize(finder->Find({kScene.Centre()}, DefaultOutlineTolerance));
        });
        click += once;
        wheel += SecondsOf([&] { benchmark::DoNotOptimize(finder->Find({kScene.Centre()}, DefaultOutlineTolerance + 2)); });
        state.SetIterationTime(once);
    }
    state.counters["x_floor"] = click / floor;
    state.counters["wheel_x_floor"] = wheel / floor;
    state.counters["floor_ms"] = 1000 * floor / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_OutlineOfAStone)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

BENCHMARK_MAIN();
