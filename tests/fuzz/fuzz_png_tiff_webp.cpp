// The picture loader over PNG, TIFF and WebP files, read through Qt after our
// own header checks: a file that begins as a TIFF does is loaded as one, one
// that begins as a RIFF container as WebP, anything else as PNG.
#include "FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool tiff =
        size >= 2 && (std::memcmp(data, "II", 2) == 0 || std::memcmp(data, "MM", 2) == 0);
    const bool webp = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
    LoadAsPictureFile(data, size, tiff ? "picture.tif" : webp ? "picture.webp" : "picture.png");
    return 0;
}
