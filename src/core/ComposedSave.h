#pragma once

#include "core/Composition.h"
#include "core/SaveOpened.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>

class TVectorGraph;

// Saving the document's composite as a picture file while it is composed:
// the document's thread composes it a band at a time (between the window's
// events) while another thread writes the file. A JPEG file is encoded from
// the rows already composed and a BMP file written band by band, so the
// composing hides behind the encoder or the disk; PNG and TIFF files wait
// for the whole composite. The file is put in place only once written whole:
// a save stopped or failed leaves the file that was there.
class TComposedSave {
public:
    // Refuses a composite beyond MaxZoomedPixels with EOutOfResources.
    TComposedSave(TVectorGraph& document, double zoom, const QString& fileName, TPictureFormat format);

    // On the document's thread: composes the next band; false once whole.
    bool ComposeNextBand();
    // From any thread: no more bands will come. Write stops with an error
    // and leaves the file as it was.
    void Stop();
    // On a thread of its own: writes the file as the bands come, and returns
    // once it is in place and the composite whole.
    void Write();
    // Whole once Write has returned.
    const Picture& Result() const { return composition_.Result(); }

private:
    // Waits until more than `rows` rows are composed, or all are; answers
    // how many are. Raises the stop's error once stopped.
    int WaitBeyond(int rows);
    // Hands each band to `write` once composed, top first, and returns once
    // the composite is whole.
    void WriteAsComposed(const std::function<void(int top, int count)>& write);

    TFileComposition composition_;
    QString fileName_;
    TPictureFormat format_;
    // The composite's rows, read while later ones are composed.
    const uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int composed_ = 0;
    bool whole_ = false;
    bool stopped_ = false;
};

// Composes the document's file on this thread while a thread of its own
// writes it, as TComposedSave does; returns once the file is in place.
void SaveComposed(TVectorGraph& document, double zoom, const QString& fileName, TPictureFormat format);
