#include "ui/MeasureBatch.h"

#include "core/Errors.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "imaging/Outline.h"
#include "imaging/PictureThreads.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

TPictureRow MeasureFile(const QString& file, const TMeasureOptions& options) {
    try {
        Picture picture;
        // The search's reduced picture is built from the rows as they are decoded.
        TOutlineReduction reduction;
        LoadPictureFileWithRows(file, picture,
                                [&](const QImage& decoded, int rows) { reduction.AddRows(decoded, rows); });
        // The loader passes over a missing file and a damaged icon.
        if (picture.Empty())
            throw EInOutError(QStringLiteral("无法打开图片文件 %1：%2")
                                  .arg(file, QFileInfo::exists(file) ? QStringLiteral("文件中没有可读的图片")
                                                                     : QStringLiteral("文件不存在")));
        return MeasurePicture(file, picture, options, &reduction);
    } catch (const EError& error) {
        return FailedPictureRow(file, options, error.Message());
    } catch (const std::bad_alloc&) {
        return FailedPictureRow(file, options, EOutOfResources().Message());
    } catch (const std::exception& error) {
        return FailedPictureRow(file, options, QString::fromLocal8Bit(error.what()));
    }
}

namespace {

// The rows as they finish, kept until those before them are written.
class TFinishedRows {
public:
    explicit TFinishedRows(qsizetype count) : rows_(static_cast<size_t>(count)) {}

    void Put(qsizetype index, TPictureRow row) {
        {
            const std::lock_guard lock(mutex_);
            rows_[static_cast<size_t>(index)] = std::move(row);
        }
        finished_.notify_one();
    }
    // The row at the index, once finished, waiting for it at most so long.
    std::optional<TPictureRow> Take(qsizetype index, std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        std::optional<TPictureRow>& row = rows_[static_cast<size_t>(index)];
        finished_.wait_for(lock, wait, [&] { return row.has_value(); });
        return std::exchange(row, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<std::optional<TPictureRow>> rows_;
};

// The worker threads; leaving the scope, by a return or an exception, lets no
// file begin and waits for those under way.
class TWorkers {
public:
    TWorkers(int jobs, const std::function<void(const std::atomic<bool>& quit)>& work) {
        for (int i = 0; i < jobs; ++i)
            threads_.emplace_back([this, work] { work(quit_); });
    }
    ~TWorkers() { Join(); }
    void Join() {
        quit_ = true;
        for (std::thread& thread : threads_)
            if (thread.joinable())
                thread.join();
    }

private:
    std::atomic<bool> quit_{false};
    std::vector<std::thread> threads_;
};

} // namespace

TBatchCounts MeasureBatch(const QStringList& files, const TMeasureOptions& options, int jobs,
                          const std::function<void(const TPictureRow&)>& write,
                          const std::function<void(int written)>& written, const std::atomic<bool>& stop) {
    const qsizetype count = files.size();
    TFinishedRows finished(count);
    std::atomic<qsizetype> next{0};
    const int workerCount = static_cast<int>(std::clamp<qsizetype>(count, 1, jobs));
    const TPictureThreads share(std::max(jobs / workerCount, 1));
    TWorkers workers(workerCount, [&](const std::atomic<bool>& quit) {
        while (!stop && !quit) {
            const qsizetype index = next++;
            if (index >= count)
                return;
            finished.Put(index, MeasureFile(files[index], options));
        }
    });

    TBatchCounts counts;
    qsizetype done = 0;
    const auto writeRow = [&](const TPictureRow& row) {
        write(row);
        ++(row.Error.isEmpty() ? counts.Measured : counts.Failed);
        written(static_cast<int>(++done));
    };
    // A short wait, so that a stop is seen soon.
    const std::chrono::milliseconds wait(100);
    while (done < count && !stop)
        if (auto row = finished.Take(done, wait))
            writeRow(*row);
    // Every file begun is finished before the batch ends.
    workers.Join();
    while (done < count)
        if (auto row = finished.Take(done, std::chrono::milliseconds(0)))
            writeRow(*row);
        else
            break;
    counts.Stopped = done < count;
    return counts;
}
