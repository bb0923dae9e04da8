#pragma once

// What the benchmarks measure beside their floors: wall time, and the
// process's resident memory as the kernel counts it.
#include <QFile>
#include <QtGlobal>
#include <chrono>
#include <functional>

inline double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
