#pragma once

#include <QImage>
#include <functional>

// Told while a picture is decoded that its first `rows` rows are in place, so
// that work on them can start while they are still in the processor's cache.
// The picture is the one the decoder returns, unless it is turned upright
// after. It must not throw: the decoder would not get to free the decoding
// library's state.
using TRowsDecoded = std::function<void(const QImage& picture, int rows)>;
