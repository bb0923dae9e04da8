// The picture loader over camera RAW files, through LibRaw.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadAsPictureFile(data, size, "picture.dng");
    return 0;
}
