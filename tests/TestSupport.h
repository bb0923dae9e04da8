#pragma once

#include "core/Canvas.h"
#include "core/Picture.h"
#include "core/Platform.h"
#include "core/RowBands.h"
#include "core/Transact.h"

#include <QFile>
#include <QImage>
#include <array>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

// A drawing surface backed by a picture of its own, as the shell's is.
class FakeSurface : public ISurface {
public:
    FakeSurface(int width = 300, int height = 200) : picture(width, height, pf24bit) {}
    int Width() const override { return picture.Width(); }
    int Height() const override { return picture.Height(); }
    Canvas& SurfaceCanvas() override { return picture.GetCanvas(); }
    QPoint ClientToScreen(const QPoint& point) const override { return point + QPoint(1000, 500); }
    void Invalidate() override { ++invalidations; }
    void Repaint() override { ++repaints; }

    Picture picture;
    int invalidations = 0;
    int repaints = 0;
};

// Records what the measuring objects ask of the hint window.
class RecordingHint : public IHintWindow {
public:
    void ActivateHint(const QRect& rect, const QString& shown) override {
        visible = true;
        screenRect = rect;
        text = shown;
    }
    void ReleaseHandle() override { visible = false; }

    bool visible = false;
    QRect screenRect;
    QString text;
};

// A picture with no two neighbouring pixels alike, so that any stray pixel shows.
inline void FillPattern(Picture& picture) {
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width() * 3; ++x)
            picture.ScanLine(y)[x] = static_cast<uchar>((x * 7 + y * 13) & 0xFF);
}

// The blue, green, red bytes of one pixel of a 24-bit picture.
// Blue, green and red of the pixel at a display point of a 24- or 32-bit
// picture (a part of a display starts at its origin).
inline std::array<int, 3> PixelBytes(const Picture& picture, int x, int y) {
    const QPoint at = QPoint(x, y) - picture.Origin();
    const uchar* p = picture.ScanLine(at.y()) + picture.Image().depth() / 8 * at.x();
    return {p[0], p[1], p[2]};
}

// A 24-bit picture of random bytes, the same for the same seed.
inline Picture RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Picture picture(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            picture.ScanLine(y)[x] = static_cast<uchar>(random());
    return picture;
}

// The picture converted to another pixel format.
inline Picture InFormat(Picture picture, TPixelFormat format) {
    picture.SetPixelFormat(format);
    return picture;
}

// The result an operation computes from the source, as the document has it computed.
template <typename Operation>
Picture Apply(const Picture& source) {
    Operation operation(nullptr, nullptr);
    operation.ComputeResult(source);
    return operation.ResultPicture;
}

// The whole content of a file; empty when it cannot be read.
inline QByteArray FileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes as the whole file.
inline bool PutFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// While it lives, the process's soft limit on the resource (RLIMIT_...) is
// the given value; the previous limit comes back after.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t value) : resource_(resource) {
        getrlimit(resource_, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = value;
        setrlimit(resource_, &limited);
    }
    ~ResourceLimit() { setrlimit(resource_, &previous_); }
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;

private:
    int resource_;
    rlimit previous_{};
};

// While it lives, writes past the given file size fail part-way, as on a full
// disk (the kernel refuses them with EFBIG, root included).
class FileSizeLimit : public ResourceLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : ResourceLimit(RLIMIT_FSIZE, bytes) {}
};

// The address space the process holds now, in bytes.
inline rlim_t AddressSpaceInUse() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    return static_cast<rlim_t>(statm.readAll().split(' ').value(0).toULongLong()) *
           static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// While it lives, the process may take at most the given number of bytes of
// address space beyond what it holds now: larger allocations fail, as when
// memory runs out.
class AddressSpaceLimit : public ResourceLimit {
public:
    explicit AddressSpaceLimit(rlim_t growth)
        : ResourceLimit(RLIMIT_AS, AddressSpaceInUse() + growth) {}
};

// While it lives, picture rows are split over the given threads into bands of
// at least the given bytes (0: down to a band per row); the split before comes
// back after.
class RowBanding {
public:
    RowBanding(int threads, qsizetype minimumBandBytes) : threads_(RowThreads()), bytes_(MinimumBandBytes()) {
        SetRowBanding(threads, minimumBandBytes);
    }
    ~RowBanding() { SetRowBanding(threads_, bytes_); }
    RowBanding(const RowBanding&) = delete;
    RowBanding& operator=(const RowBanding&) = delete;

private:
    int threads_;
    qsizetype bytes_;
};
