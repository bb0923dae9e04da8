#include "core/RowBands.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this a band is over before a thread could take it up.
constexpr qsizetype DefaultBandBytes = qsizetype(256) << 10;

std::atomic<int> threads{std::max(QThread::idealThreadCount(), 1)};
std::atomic<qsizetype> bandBytes{DefaultBandBytes};

} // namespace

void SetRowBanding(int threadCount, qsizetype minimumBandBytes) {
    threads = std::max(threadCount, 1);
    bandBytes = std::max<qsizetype>(minimumBandBytes, 0);
}

int RowThreads() { return threads; }

qsizetype MinimumBandBytes() { return bandBytes; }

void ForEachRowBand(int rows, qsizetype rowBytes, const std::function<void(int first, int end)>& work) {
    if (rows <= 0)
        return;
    const qsizetype minimum = bandBytes;
    const qsizetype bySize = minimum > 0 ? qsizetype(rows) * std::max<qsizetype>(rowBytes, 1) / minimum : rows;
    const int bands = static_cast<int>(std::clamp<qsizetype>(std::min<qsizetype>(bySize, threads), 1, rows));
    if (bands == 1) {
        work(0, rows);
        return;
    }
    // Bands are taken in turn by whoever is free, this thread too, so the work
    // finishes even while the helpers are still starting, or when the system
    // has no thread to give.
    std::atomic<int> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto runBands = [&] {
        for (int band = next++; band < bands; band = next++) {
            const int first = static_cast<int>(qint64(rows) * band / bands);
            const int end = static_cast<int>(qint64(rows) * (band + 1) / bands);
            try {
                work(first, end);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    // Threads of their own for each call: starting one costs far less than a
    // band, and none is left waiting for another's work.
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(bands - 1));
    try {
        for (int i = 1; i < bands; ++i)
            helpers.emplace_back(runBands);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread takes the bands they would have.
    }
    runBands();
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}
