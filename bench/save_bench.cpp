// Saving a 6000 x 4000 photograph with 100 annotations as the program saves it
// (the whole composite at zoom 1, written through a temporary file), each
// beside a floor measured in the same repetition; 9 repetitions. Read the
// median line's "x_floor":
// - as JPEG, against libjpeg-turbo compressing the same pixels at quality 99
//   and writing them to a file (cjpeg -quality 99's work; goal <= 1.3);
// - as BMP, against writing the file's bytes, ready in memory, to a file
//   (goal <= 2).
// The floors write their file as a tool that never loses a save must: a new
// temporary file beside the target, the bytes, fsync, and a rename over the
// target. Without the fsync a save reported as done can vanish in a power
// cut, and the program pays for it (the fsync of 72 MB is most of a BMP's
// time), so a floor without it would ask for a speed no careful tool has.
// "x_floor_no_fsync" is the ratio to the earlier floor, the bytes written
// into an existing file with no fsync, for comparison with older figures;
// that floor's file is flushed outside the timing, so that its dirty pages
// do not slow the next fsync measured.
#include "Measure.h"

#include "core/Document.h"
#include "core/Jpeg.h"
#include "objects/Rectangles.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

std::unique_ptr<TVectorGraph> AnnotatedPhotograph() {
    auto document = std::make_unique<TVectorGraph>(nullptr, QString());
    document->BasePicture.SetSize(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 3; ++x)
            document->BasePicture.ScanLine(y)[x] = static_cast<uchar>((x / 3 + y) / 40 + (x ^ y) % 7);
    for (int i = 0; i < 100; ++i) {
        auto box = std::make_unique<TRectangle>(document.get(), nullptr);
        box->StartX = 50 + 53 * i;
        box->StartY = 40 + 35 * i;
        box->EndX = box->StartX + 400 + i;
        box->EndY = box->StartY + 300 + i;
        document->AddEntry(std::move(box));
    }
    return document;
}

// The earlier floor: into an existing file, left to the system to flush.
void WriteWithoutFsync(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write the floor's file");
}

// Flushes a file outside the timing.
void Flush(const QString& fileName) {
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY);
    if (handle < 0 || ::fsync(handle) != 0 || ::close(handle) != 0)
        qFatal("cannot flush the floor's file");
}

// The careful floor: a new temporary file in the target's folder, one write,
// fsync, rename over the target.
void WriteSafely(const QString& fileName, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(fileName);
    const QByteArray temporary = target + ".floor-XXXXXX";
    QByteArray name = temporary;
    const int handle = ::mkstemp(name.data());
    if (handle < 0 || ::write(handle, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size() ||
        ::fsync(handle) != 0 || ::close(handle) != 0 || ::rename(name.constData(), target.constData()) != 0)
        qFatal("cannot write the floor's file");
}

// One repetition's floor, written both ways.
struct Floors {
    double careful = 0;
    double withoutFsync = 0;

    void Add(double work, const QString& fileName, const QByteArray& bytes) {
        careful += work + SecondsOf([&] { WriteSafely(fileName, bytes); });
        withoutFsync += work + SecondsOf([&] { WriteWithoutFsync(fileName, bytes); });
        Flush(fileName);
    }
};

// The compressed bytes in the library's own buffer.
struct Compressed {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    Compressed() = default;
    Compressed(const Compressed&) = delete;
    Compressed& operator=(const Compressed&) = delete;
    ~Compressed() { free(data); }
    QByteArray Bytes() const {
        return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

// cjpeg's work: the pixels compressed at quality 99 with the library's
// defaults.
void CompressWithLibjpeg(const QImage& bgr, Compressed& out) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out.data, &out.size);
    info.image_width = static_cast<JDIMENSION>(bgr.width());
    info.image_height = static_cast<JDIMENSION>(bgr.height());
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 99, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bgr.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

void Report(benchmark::State& state, double total, const Floors& floor) {
    state.counters["x_floor"] = total / floor.careful;
    state.counters["x_floor_no_fsync"] = total / floor.withoutFsync;
    state.counters["floor_ms"] = 1000 * floor.careful / static_cast<double>(state.iterations());
    state.counters["floor_no_fsync_ms"] = 1000 * floor.withoutFsync / static_cast<double>(state.iterations());
}

void BM_SaveJpeg(benchmark::State& state) {
    auto document = AnnotatedPhotograph();
    const QImage pixels = document->Compose().Image();
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.jpg"));
    const QString floorFile = folder.filePath(QStringLiteral("floor.jpg"));
    double total = 0;
    Floors floor;
    for (auto _ : state) {
        Compressed compressed;
        const double compressing = SecondsOf([&] { CompressWithLibjpeg(pixels, compressed); });
        floor.Add(compressing, floorFile, compressed.Bytes());
        const double once = SecondsOf([&] { document->SaveAsJpeg(saved, 1.0); });
        total += once;
        state.SetIterationTime(once);
    }
    Report(state, total, floor);
}

void BM_SaveBmp(benchmark::State& state) {
    auto document = AnnotatedPhotograph();
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.bmp"));
    const QString floorFile = folder.filePath(QStringLiteral("floor.bmp"));
    document->SaveAsBitmap(saved, 1.0);
    QFile file(saved);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the saved file");
    const QByteArray bytes = file.readAll();
    double total = 0;
    Floors floor;
    for (auto _ : state) {
        floor.Add(0, floorFile, bytes);
        const double once = SecondsOf([&] { document->SaveAsBitmap(saved, 1.0); });
        total += once;
        state.SetIterationTime(once);
    }
    Report(state, total, floor);
}

#define SAVE_BENCHMARK(name)                                                                       \
    BENCHMARK(name)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Repetitions(9)                                                                           \
        ->ReportAggregatesOnly()

SAVE_BENCHMARK(BM_SaveJpeg);
SAVE_BENCHMARK(BM_SaveBmp);

} // namespace

int main(int argc, char** argv) {
    // The annotations' labels need the application's fonts.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
