// Restoring an annotation file's history, beside the floor of parsing the
// same file, for 10 000 and 100 000 measuring lines. Read "x_floor" (goal <= 3
// at 100 000) and "us_per_entry" (ten times the entries: goal <= 1.2 times
// the time per entry). Each restore builds a fresh document, as opening the
// file does.
#include "Measure.h"

#include "core/Document.h"
#include "objects/AnnotationFile.h"
#include "objects/Lines.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// The file of a session of `count` measuring lines over a 6000 x 4000 photograph.
QByteArray SessionFile(int count) {
    TVectorGraph document(nullptr, QString());
    for (int i = 0; i < count; ++i) {
        auto line = std::make_unique<TTextLine>(&document, nullptr);
        line->StartX = 10 + i % 5000;
        line->StartY = 10 + (i / 5000) * 3.5;
        line->EndX = line->StartX + 500.25;
        line->EndY = line->StartY + 20.5;
        line->Length = 500.67;
        line->State = dsFinished;
        document.AddEntry(std::move(line));
    }
    return AnnotationFileBytes({QStringLiteral("stone.jpg"), 6000, 4000, {}}, document);
}

void BM_RestoreAgainstParse(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const QByteArray bytes = SessionFile(count);
    double restore = 0, parse = 0;
    for (auto _ : state) {
        TAnnotations annotations;
        parse += SecondsOf([&] { annotations = ParseAnnotations(bytes); });
        TVectorGraph document(nullptr, QString());
        restore += SecondsOf([&] { RestoreAnnotations(annotations.State, document); });
        benchmark::DoNotOptimize(document.History.size());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["x_floor"] = restore / parse;
    state.counters["floor_ms"] = 1000 * parse / iterations;
    state.counters["us_per_entry"] = 1e6 * restore / iterations / count;
}

} // namespace

BENCHMARK(BM_RestoreAgainstParse)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
