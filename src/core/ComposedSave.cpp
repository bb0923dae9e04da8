/*
 * Composes a document's file on the calling thread while a second thread writes the picture file
 * from the rows already composed. ComposeNextBand publishes the composed row count and completion
 * under the mutex and wakes the writer. WaitBeyond blocks the writer until there are new rows,
 * completion or a stop. Write sends JPEG and BMP bands through WriteAsComposed as they arrive,
 * while PNG and TIFF wait for the whole composite. SaveComposed runs both sides and stops the
 * writer if composing fails.
 */
#include "core/ComposedSave.h"

#include "core/BmpWriter.h"
#include "core/Errors.h"
#include "core/Jpeg.h"
#include "core/SafeFileWriter.h"

#include <future>

TComposedSave::TComposedSave(TVectorGraph& document, double zoom, const QString& fileName,
                             TPictureFormat format)
    : composition_(document, zoom), fileName_(fileName), format_(format),
      bits_(composition_.Result().Image().constBits()), stride_(composition_.Result().Image().bytesPerLine()),
      width_(composition_.Result().Width()), height_(composition_.Result().Height()) {}

bool TComposedSave::ComposeNextBand() {
    const bool more = composition_.ComposeNextBand();
    {
        const std::lock_guard lock(mutex_);
        composed_ = composition_.ComposedRows();
        whole_ = !more;
    }
    changed_.notify_all();
    return more;
}

void TComposedSave::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

int TComposedSave::WaitBeyond(int rows) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || whole_ || composed_ > rows; });
    if (stopped_)
        throw EInOutError(QStringLiteral("无法写入文件 %1：保存已中止").arg(fileName_));
    return whole_ ? height_ : composed_;
}

void TComposedSave::Write() {
    switch (format_) {
    case TPictureFormat::Jpeg: {
        TJpegEncoder encoder(width_, height_, 99);
        WriteAsComposed([&](int top, int count) { encoder.WriteRows(bits_ + top * stride_, stride_, count); });
        WriteFileSafely(fileName_, encoder.Finish());
        break;
    }
    case TPictureFormat::Bmp: {
        TBmpWriter file(fileName_, width_, height_);
        WriteAsComposed([&](int top, int count) { file.WriteRows(top, bits_ + top * stride_, stride_, count); });
        file.Commit();
        break;
    }
    case TPictureFormat::Png:
    case TPictureFormat::Tiff:
        WaitBeyond(height_);
        WritePictureFile(Result(), fileName_, format_);
        break;
    }
}

void TComposedSave::WriteAsComposed(const std::function<void(int top, int count)>& write) {
    for (int done = 0; done < height_;) {
        const int composed = WaitBeyond(done);
        write(done, composed - done);
        done = composed;
    }
    // The composed count never exceeds height_, so this waits for whole_, which is set only by the
    // call that finds the composite finished, or for a stop.
    WaitBeyond(height_);
}

void SaveComposed(TVectorGraph& document, double zoom, const QString& fileName, TPictureFormat format) {
    TComposedSave save(document, zoom, fileName, format);
    std::future<void> writing = std::async(std::launch::async, [&save] { save.Write(); });
    try {
        while (save.ComposeNextBand()) {
        }
    } catch (...) {
        save.Stop();
        // The writer holds a reference to save on this frame, so it must finish before save is
        // destroyed; its own error is dropped in favour of the composer's.
        writing.wait();
        throw;
    }
    // Rethrows any error the writer raised.
    writing.get();
}
