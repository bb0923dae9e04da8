#pragma once

// The threads the work on one picture may run on — the row bands of picture
// operations and OpenCV's own loops — set for a scope and put back after it.
// A batch measuring several pictures at once gives each picture its share of
// the cores, so that N jobs keep N cores busy, as a scheduler granting N
// expects, and do not queue for each other's threads.
class TPictureThreads {
public:
    explicit TPictureThreads(int threads);
    ~TPictureThreads();
    TPictureThreads(const TPictureThreads&) = delete;
    TPictureThreads& operator=(const TPictureThreads&) = delete;

private:
    int rowThreads_;
    int openCvThreads_;
};
