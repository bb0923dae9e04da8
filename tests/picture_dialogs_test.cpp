#include "core/FileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(BmpExtensionTest, AppendsBmpOnlyWhenTheNameLacksIt) {
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"result.bmp", "result.bmp"},
        {"result", "result.bmp"},
        {"a.BMP", "a.BMP"},
        {"a.Bmp", "a.Bmp"},
        {"x.bmp.txt", "x.bmp.txt.bmp"},
        {"scanbmp", "scanbmp.bmp"},
        {"/home/u/shots.bmp/photo", "/home/u/shots.bmp/photo.bmp"},
        {"照片", "照片.bmp"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(WithBmpExtension(QString::fromUtf8(row.chosen)), QString::fromUtf8(row.written))
            << row.chosen;
}

} // namespace
