#include "core/PictureMemory.h"

#include <mutex>
#include <sys/mman.h>
#include <vector>

namespace {

constexpr size_t HugePage = size_t(2) << 20;

// Freed pictures kept for the next of the same size: operations and saves
// make pictures of the sizes they freed before, and memory the process holds
// needs neither page faults nor the kernel's clearing.
constexpr size_t MaxSpares = 2;

struct Mapping {
    void* start;
    size_t length;
};

struct Spares {
    std::mutex lock;
    std::vector<Mapping> kept;
};

// Never destroyed: the last pictures may be freed after static destructors ran.
Spares& SpareMemory() {
    static auto* spares = new Spares;
    return *spares;
}

void Release(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    Spares& spares = SpareMemory();
    {
        const std::lock_guard<std::mutex> hold(spares.lock);
        if (spares.kept.size() < MaxSpares) {
            spares.kept.push_back(*mapping);
            delete mapping;
            return;
        }
    }
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// Gives every kept block back to the system; the caller holds the lock.
void UnmapSpares(Spares& spares) {
    for (const Mapping& spare : spares.kept)
        munmap(spare.start, spare.length);
    spares.kept.clear();
}

// A kept block of the length; when there is none, all kept blocks go back to
// the system first, so that memory kept for reuse never adds to the most the
// process holds.
void* TakeSpare(size_t length) {
    Spares& spares = SpareMemory();
    const std::lock_guard<std::mutex> hold(spares.lock);
    for (auto at = spares.kept.begin(); at != spares.kept.end(); ++at)
        if (at->length == length) {
            void* start = at->start;
            spares.kept.erase(at);
            return start;
        }
    UnmapSpares(spares);
    return nullptr;
}

// Maps a whole number of huge pages at a huge-page boundary: one more page
// than needed, then what lies before the boundary and after the end is given
// back.
void* MapAligned(size_t length) {
    void* spare = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (spare == MAP_FAILED)
        return nullptr;
    auto* first = static_cast<char*>(spare);
    const auto address = reinterpret_cast<uintptr_t>(first);
    char* aligned = first + ((HugePage - address % HugePage) % HugePage);
    if (aligned > first)
        munmap(first, static_cast<size_t>(aligned - first));
    char* tail = aligned + length;
    const size_t after = static_cast<size_t>(first + length + HugePage - tail);
    if (after > 0)
        munmap(tail, after);
    // Only advice: where the kernel has no huge page at hand it uses small ones.
    madvise(aligned, length, MADV_HUGEPAGE);
    return aligned;
}

} // namespace

qsizetype RowBytes(int width, QImage::Format format) {
    // The pixel format counts only its channels' bits (15 for RGB555); Qt
    // stores a pixel of more than 8 bits in whole bytes.
    qsizetype bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    if (bitsPerPixel > 8)
        bitsPerPixel = (bitsPerPixel + 7) / 8 * 8;
    return (qsizetype(width) * bitsPerPixel + 31) / 32 * 4;
}

QImage LargeImage(int width, int height, QImage::Format format) {
    const qsizetype rowBytes = RowBytes(width, format);
    const size_t bytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
    const size_t length = (bytes + HugePage - 1) / HugePage * HugePage;
    void* pixels = TakeSpare(length);
    if (!pixels)
        pixels = MapAligned(length);
    if (!pixels)
        return QImage();
    auto* mapping = new Mapping{pixels, length};
    QImage image(static_cast<uchar*>(pixels), width, height, rowBytes, format, Release, mapping);
    // Qt calls Release only for an image it made.
    if (image.isNull())
        Release(mapping);
    return image;
}

void ReleaseSparePictureMemory() {
    Spares& spares = SpareMemory();
    const std::lock_guard<std::mutex> hold(spares.lock);
    UnmapSpares(spares);
}
