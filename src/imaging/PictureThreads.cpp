/*
 * Sets both thread counts for a scope and puts back the ones saved on destruction.
 */
#include "imaging/PictureThreads.h"

#include "core/RowBands.h"

#include <opencv2/core/utility.hpp>

// The initialisers save the current counts before the body overwrites them.
TPictureThreads::TPictureThreads(int threads) : rowThreads_(RowThreads()), openCvThreads_(cv::getNumThreads()) {
    SetRowBanding(threads, MinimumBandBytes());
    cv::setNumThreads(threads);
}

TPictureThreads::~TPictureThreads() {
    SetRowBanding(rowThreads_, MinimumBandBytes());
    cv::setNumThreads(openCvThreads_);
}
