#pragma once

#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: a Qt application on the offscreen platform (fonts
// and painting need one) and a private working folder, made once per process.
void StartFuzzing();
// Writes the bytes to a file of that name in the folder and runs the picture
// loader over it into a blank 100 x 100 picture. Errors the loader reports are
// expected; anything else (a crash, a hang, undefined behaviour) is a finding.
void LoadAsPictureFile(const uint8_t* data, size_t size, const char* fileName);
