#pragma once

// What the benchmarks measure beside their floors: wall time, and the
// process's resident memory as the kernel counts it.
#include <QFile>
#include <QImage>
#include <QtGlobal>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>

inline double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time all the process's threads spent on the work.
inline double CpuSecondsOf(const std::function<void()>& work) {
    const auto now = [] {
        timespec time{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

// The floor of work on a picture: copying its bytes into a picture of the same
// size whose memory is already in use, as the best tool's output would be.
inline double CopyIntoUsedSeconds(const QImage& from, QImage& into) {
    if (into.size() != from.size() || into.format() != from.format()) {
        into = QImage(from.size(), from.format());
        std::memset(into.bits(), 0, static_cast<size_t>(into.sizeInBytes()));
    }
    uchar* to = into.bits();
    return SecondsOf([&] { std::memcpy(to, from.constBits(), static_cast<size_t>(from.sizeInBytes())); });
}

// A field of /proc/self/status given in kB ("VmRSS", "VmHWM"), in bytes.
inline qint64 StatusBytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Lowers the peak (VmHWM) to what the process holds now, so that the next
// peak read is the highest point of the work in between.
inline void ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The most memory the work held at once beyond what the process held before.
inline qint64 PeakGrowthOf(const std::function<void()>& work) {
    ResetPeakMemory();
    const qint64 before = StatusBytes("VmRSS");
    work();
    return StatusBytes("VmHWM") - before;
}
