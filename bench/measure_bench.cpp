// The batch measurement over 6000 x 4000 JPEG photographs of a stone, beside
// the floor of decoding the same files alone (libjpeg-turbo's own decode into
// memory already in use, on as many threads, each taking the next file), all
// measured in each repetition. Read
// the median line: "x_decode" is the batch with two jobs as a multiple of
// decoding with two threads, "speedup" the batch with one job over the batch
// with two (2 would be perfect on two free cores).
#include "../tests/SyntheticStones.h"
#include "JpegFloor.h"
#include "Measure.h"

#include "ui/MeasureBatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace {

// Few enough to run in a minute or two on a shared machine.
constexpr int kPictures = 6;

const QStringList& PhotographFiles() {
    static QTemporaryDir folder;
    static const QStringList files = [] {
        const QByteArray jpeg = EncodeJpeg(TStoneScene{TCut::Oval, 6000, 4000, 3, 20}.Draw().Image(), 92);
        QStringList names;
        for (int i = 0; i < kPictures; ++i) {
            names << folder.filePath(QStringLiteral("photo%1.jpg").arg(i));
            QFile file(names.last());
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) < 0)
                qFatal("cannot write the photographs");
        }
        return names;
    }();
    return files;
}

// The floor: every file decoded on so many threads, each into a buffer of
// its own kept from run to run, so that the memory is already in use.
void DecodeAlone(const QStringList& files, int threads) {
    static std::vector<std::vector<JSAMPLE>> buffers;
    buffers.resize(std::max<size_t>(buffers.size(), static_cast<size_t>(threads)));
    std::atomic<qsizetype> next{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            for (qsizetype index = next++; index < files.size(); index = next++)
                DecodeWithLibjpeg(files[index], buffers[static_cast<size_t>(i)]);
        });
    for (std::thread& worker : workers)
        worker.join();
}

void MeasureAll(const QStringList& files, int jobs) {
    QByteArray csv;
    const std::atomic<bool> never{false};
    MeasureBatch(
        files, {}, jobs,
        [&](const TPictureRow& row) {
            // A batch that finds no stone would measure nothing and run fast.
            if (!row.Error.isEmpty() || row.Values.empty())
                qFatal("the stone was not measured: %s", qPrintable(row.Error));
            csv += row.File.toUtf8();
        },
        [](int) {}, never);
    benchmark::DoNotOptimize(csv.constData());
}

void BM_MeasureBatch(benchmark::State& state) {
    const QStringList& files = PhotographFiles();
    double floor = 0, twoJobs = 0, oneJob = 0;
    // The three in turn, starting from another each repetition, so that what
    // the machine's other work does to one falls on all of them alike.
    static int first = 0;
    for (auto _ : state) {
        double once = 0;
        for (int turn = 0; turn < 3; ++turn) {
            switch ((first + turn) % 3) {
            case 0:
                floor += SecondsOf([&] { DecodeAlone(files, 2); });
                break;
            case 1:
                once = SecondsOf([&] { MeasureAll(files, 2); });
                break;
            default:
                oneJob += SecondsOf([&] { MeasureAll(files, 1); });
            }
        }
        ++first;
        twoJobs += once;
        state.SetIterationTime(once);
    }
    state.counters["x_decode"] = twoJobs / floor;
    state.counters["speedup"] = oneJob / twoJobs;
    state.counters["floor_ms"] = 1000 * floor / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_MeasureBatch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(6)
    ->ReportAggregatesOnly();

BENCHMARK_MAIN();
