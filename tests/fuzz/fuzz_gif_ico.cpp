// The picture loader over GIF and icon files, both read through Qt: a file
// that begins as a GIF does is loaded as one, anything else as an icon.
#include "FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool gif = size >= 3 && std::memcmp(data, "GIF", 3) == 0;
    LoadAsPictureFile(data, size, gif ? "picture.gif" : "picture.ico");
    return 0;
}
