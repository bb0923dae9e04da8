// The real main window, offscreen, on a 6000 x 4000 JPEG photograph: opening
// it, each picture operation and saving it, while a 5 ms timer ticks on the
// window's thread. "longest_gap_ms" is the longest time between two ticks
// during the step: how long the window could not answer (goal <= 50 ms);
// "x_interval" the same as a multiple of the timer's interval, the floor a
// free event loop keeps. "seconds" is the step's wall time, from the command
// until its result is in the window. 3 repetitions; read the median lines.
#include "Photograph.h"

#include "core/ChoiceDialogs.h"
#include "core/Document.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "ui/Application.h"
#include "ui/BackgroundWork.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTickMilliseconds = 5;

// 保存 writes over the opened file without asking.
struct AgreeToOverwrite : IChoiceDialog<TOverwriteOriginal> {
    std::optional<TOverwriteOriginal> Execute(const TOverwriteOriginal& current) override { return current; }
};

TFrmMain& Window() {
    static TFrmMain* window = [] {
        Platform::SetChoiceDialogFactory<TOverwriteOriginal>([] { return std::make_unique<AgreeToOverwrite>(); });
        auto* made = new TFrmMain(LoadPictureFile);
        made->show();
        return made;
    }();
    return *window;
}

// A copy of the photograph to open and write over, made anew for each run.
QString FreshCopy() {
    static QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("photo.jpg"));
    QFile::remove(name);
    if (!QFile::copy(PhotographFile(), name))
        qFatal("cannot copy the photograph");
    return name;
}

// Runs the step and waits for the window to take up its result, timing the
// gaps between the ticker's ticks on the way.
void Measure(benchmark::State& state, const std::function<void(TFrmMain&)>& prepare,
             const std::function<void(TFrmMain&)>& step) {
    TFrmMain& window = Window();
    double longest = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(window);
        state.ResumeTiming();
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 gap = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(kTickMilliseconds);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - lastTick);
            lastTick = now;
        });
        clock.start();
        ticker.start();
        step(window);
        // The step's own call counts as a gap too: it ran on the window's thread.
        gap = std::max(gap, clock.nsecsElapsed() - lastTick);
        if (!QTest::qWaitFor([&] { return !window.Work->Busy(); }, 600000))
            qFatal("the work did not end");
        gap = std::max(gap, clock.nsecsElapsed() - lastTick);
        seconds += clock.nsecsElapsed() / 1e9;
        longest = std::max(longest, gap / 1e6);
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["x_interval"] = longest / kTickMilliseconds;
    state.counters["seconds"] = seconds / state.iterations();
}

void OpenThePhotograph(TFrmMain& window) {
    window.OpenDocument(FreshCopy());
    window.ActZoomFit->trigger();
}

void BM_Open(benchmark::State& state) {
    QString copy;
    Measure(
        state,
        [&copy](TFrmMain& window) {
            window.OpenDocument(QString());
            copy = FreshCopy();
        },
        [&copy](TFrmMain& window) { window.OpenPictureFile(copy); });
}

void BM_Operation(benchmark::State& state, QAction* TFrmMain::*action) {
    Measure(state, OpenThePhotograph, [action](TFrmMain& window) { (window.*action)->trigger(); });
}

void BM_Save(benchmark::State& state) {
    Measure(state, OpenThePhotograph, [](TFrmMain& window) { window.ActSave->trigger(); });
}

} // namespace

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Operation, rotate90, &TFrmMain::ActRotate90)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Operation, rotate270, &TFrmMain::ActRotate270)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Operation, flip_h, &TFrmMain::ActFlipH)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Operation, flip_v, &TFrmMain::ActFlipV)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Operation, sharpen, &TFrmMain::ActAcute)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Operation, smooth, &TFrmMain::ActNoAcute)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Operation, invert, &TFrmMain::ActInvertRect)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
