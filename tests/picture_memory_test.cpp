#include "TestSupport.h"

#include "core/Errors.h"
#include "core/PictureMemory.h"
#include "imaging/Transforms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr quintptr HugePage = quintptr(2) << 20;

} // namespace

// Large pictures of every format lie on a huge-page boundary, with Qt's own row
// layout, and are written in place: a write does not copy them away.
TEST(PictureMemory, LargePicturesLieOnHugePagesWithQtsRowLayout) {
    for (int f = QImage::Format_Mono; f < QImage::NImageFormats; ++f)
        for (const QSize size : {QSize(6000, 4000), QSize(6001, 3999), QSize(1, 3'000'000)}) {
            const auto format = static_cast<QImage::Format>(f);
            QImage image = NewImage(size.width(), size.height(), format);
            ASSERT_FALSE(image.isNull()) << format;
            EXPECT_EQ(image.bytesPerLine(), QImage(size.width(), 1, format).bytesPerLine()) << format;
            const uchar* start = image.constBits();
            if (image.sizeInBytes() >= LargePictureBytes) {
                EXPECT_EQ(reinterpret_cast<quintptr>(start) % HugePage, 0u) << format;
            }
            image.scanLine(size.height() - 1)[image.bytesPerLine() - 1] = 7;
            EXPECT_EQ(image.constBits(), start) << format;
        }
}

// A picture shared by two owners still copies before a write, so the other
// owner keeps its pixels.
TEST(PictureMemory, SharedPicturesCopyBeforeAWrite) {
    Picture photo(6000, 4000, pf24bit);
    photo.ScanLine(0)[0] = 1;
    Picture kept = photo;
    photo.ScanLine(0)[0] = 2;
    EXPECT_EQ(kept.ScanLine(0)[0], 1);
    EXPECT_EQ(photo.ScanLine(0)[0], 2);
}

// A freed picture's memory serves the next picture of its size; the process
// keeps two such at most, and gives them back when a picture of another size
// is made or when asked.
TEST(PictureMemory, FreedPicturesAreReusedAndNeverPileUp) {
    ReleaseSparePictureMemory();
    const rlim_t before = AddressSpaceInUse();
    const rlim_t picture = 6000u * 4000u * 3u;
    const uchar* first = nullptr;
    {
        const QImage image = NewImage(6000, 4000, QImage::Format_BGR888);
        first = image.constBits();
    }
    EXPECT_EQ(NewImage(6000, 4000, QImage::Format_BGR888).constBits(), first);
    for (int round = 0; round < 10; ++round) {
        const QImage a = NewImage(6000, 4000, QImage::Format_BGR888);
        const QImage b = NewImage(6000, 4000, QImage::Format_BGR888);
        const QImage c = NewImage(6000, 4000, QImage::Format_BGR888);
        ASSERT_FALSE(c.isNull());
    }
    EXPECT_LT(AddressSpaceInUse(), before + 3 * picture);
    const QImage other = NewImage(4000, 3000, QImage::Format_BGR888);
    EXPECT_LT(AddressSpaceInUse(), before + 2 * picture);
    ReleaseSparePictureMemory();
    EXPECT_LT(AddressSpaceInUse(), before + picture);
}

// Where the system has no memory to give, a large picture is an error that
// the user is told of, and the picture that was there stays.
TEST(PictureMemory, NoMemoryForALargePictureIsAnErrorAndLosesNothing) {
    Picture photo(3000, 2000, pf24bit);
    FillPattern(photo);
    const QImage before = photo.Image().copy();
    ReleaseSparePictureMemory();
    const AddressSpaceLimit limit(8 * 1024 * 1024);
    EXPECT_THROW(NewImage(6000, 4000, QImage::Format_BGR888), EOutOfResources);
    EXPECT_THROW(photo.SetSize(6000, 4000), EOutOfResources);
    EXPECT_THROW(photo.SetPixelFormat(pf32bit), EOutOfResources);
    EXPECT_EQ(photo.Image(), before);
    EXPECT_EQ(photo.Width(), 3000);
    EXPECT_EQ(photo.PixelFormat(), pf24bit);
}
