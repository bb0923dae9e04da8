// Opening a 6000 x 4000 JPEG photograph as the program opens it (a document
// built from the file), beside the floor of libjpeg-turbo's own floating-point
// decode of the same file into fresh memory, both measured in each of 9
// repetitions. Read the median line: "x_floor" is the time as a multiple of
// the floor, "peak_copies" the most memory opening held at once, in copies of
// the 24-bit picture (the picture the document keeps is one).
#include "Measure.h"
#include "Photograph.h"

#include "core/Document.h"
#include "core/Jpeg.h"
#include "imaging/GraphicsConversionsLibrary.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The floor: read the file and let libjpeg decode it with the floating-point
// inverse DCT into blue, green, red rows of fresh memory, as many rows a call
// as the library hands out.
void DecodeWithLibjpeg(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the photograph");
    const QByteArray bytes = file.readAll();
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    info.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&info);
    const size_t stride = (info.output_width * 3 + 3) & ~3u;
    std::unique_ptr<JSAMPLE[]> pixels(new JSAMPLE[stride * info.output_height]);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION count =
            std::min<JDIMENSION>(16, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = pixels.get() + (info.output_scanline + i) * stride;
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.get());
}

void BM_OpenJpeg(benchmark::State& state) {
    const QString& fileName = PhotographFile();
    double opening = 0;
    double floor = 0;
    qint64 peak = 0;
    for (auto _ : state) {
        floor += SecondsOf([&] { DecodeWithLibjpeg(fileName); });
        double once = 0;
        peak = std::max(peak, PeakGrowthOf([&] {
                            once = SecondsOf([&] {
                                TVectorGraph document(nullptr, fileName, LoadPictureFile);
                                benchmark::DoNotOptimize(document.BasePicture.Image().constBits());
                            });
                        }));
        opening += once;
        state.SetIterationTime(once);
    }
    state.counters["x_floor"] = opening / floor;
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
