/*
 * Checks the picture operations kept in a document's history: rotations, mirrors, inversion,
 * sharpening and smoothing. Each one computes its result once, from the latest picture, when it is
 * added; undo and redo reuse that stored result. A failing addition changes nothing, the
 * operations are never picked by a click, and each one allocates no more than its own result.
 * Numbered writes each pixel's position into its bytes so that moves can be traced. CountingRotate
 * and TrackedFlip report painting and destruction, and the fixture counts the document's change
 * notices.
 */
#include "TestSupport.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/PictureMemory.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// Byte 0 is 10·x, byte 1 is 10·y and byte 2 is 99, so pixel (3,1) holds 30, 10, 99. This stays
// distinct only while 10·x fits a byte; the 20×10 picture used below fits.
Picture Numbered(int w, int h) {
    Picture p(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar* px = p.ScanLine(y) + 3 * x;
            px[0] = static_cast<uchar>(10 * x);
            px[1] = static_cast<uchar>(10 * y);
            px[2] = 99;
        }
    return p;
}

// A rotation that counts how often its result is computed.
class CountingRotate : public TRotate {
public:
    CountingRotate(TVectorGraph* document, int* paints) : TRotate(document, nullptr), paints_(paints) {}
    // Counts each computation and then lets the real rotation do the work.
    void Paint(Picture& picture) override {
        ++*paints_;
        TRotate::Paint(picture);
    }

private:
    // Points at the test's counter, which must outlive this operation.
    int* paints_;
};

// A mirror that reports its own destruction.
class TrackedFlip : public TImageFlipV {
public:
    TrackedFlip(TVectorGraph* document, bool* destroyed) : TImageFlipV(document, nullptr), destroyed_(destroyed) {}
    // Sets the flag so the test can tell that a rejected entry was destroyed and not kept.
    ~TrackedFlip() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

class PictureOperations : public testing::Test {
protected:
    // The surface is declared before the document, so it exists when the document's constructor
    // takes its address; swapping the declarations would break this.
    PictureOperations() : document(&surface, QString()) {
        document.OnChange = [this](TVectorGraph&) { ++changes; };
    }

    template <typename Operation>
    void Add() {
        // Any exception from AddEntry reaches the caller, which the failure test relies on.
        document.AddEntry(std::make_unique<Operation>(&document, &surface));
    }

    FakeSurface surface;
    TVectorGraph document;
    int changes = 0;
};

} // namespace

TEST_F(PictureOperations, EachWorksOnTheLatestPictureAndListsItsCaption) {
    document.BasePicture = Numbered(4, 2);
    const QImage base = document.BasePicture.Image();
    Add<TRotate>();
    Add<TImageFlipV>();
    Add<TImageFlipH>();
    Add<TRotate270>();
    Add<TInvertRect>();
    Add<TAcute>();
    Add<TNoAcute>();
    // Captions are listed in the order added, each ending in CR LF.
    EXPECT_EQ(document.EntryListText(),
              QStringLiteral("顺90旋转\r\n垂直镜像\r\n水平镜像\r\n逆90旋转\r\n反色\r\n锐化\r\n平滑\r\n"));
    EXPECT_EQ(document.BasePicture.Image(), base) << "the base picture is never changed";

    // Rotate, mirror both ways, rotate back: the source turned by half.
    const Picture& halfTurn = static_cast<TTransact*>(document.History[3].get())->ResultPicture;
    // Rotate clockwise, mirror vertically, mirror horizontally, rotate back: a half turn, so pixel
    // (x,y) of the 4×2 result is base pixel (3−x, 1−y).
    ASSERT_EQ(halfTurn.Width(), 4);
    ASSERT_EQ(halfTurn.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelBytes(halfTurn, x, y), PixelBytes(document.BasePicture, 3 - x, 1 - y));
    auto* inversion = static_cast<TTransact*>(document.History[4].get());
    // Pixel (0,0) of the half turn is base pixel (3,1), which holds 30, 10, 99; inverted, that
    // gives 225, 245, 156.
    EXPECT_EQ(PixelBytes(inversion->ResultPicture, 0, 0), (std::array<int, 3>{255 - 30, 255 - 10, 255 - 99}));
}

TEST_F(PictureOperations, UndoAndRedoKeepTheResultWithoutRecomputing) {
    document.BasePicture = Numbered(4, 2);
    // At zoom 2 the rotated 2×4 picture shows as 4×8, and the 4×2 base shows as 8×4.
    document.SetZoom(2.0);
    int paints = 0;
    document.AddEntry(std::make_unique<CountingRotate>(&document, &paints));
    // The result is computed once, when the entry is added.
    EXPECT_EQ(paints, 1);
    const Picture rotated = document.LatestPicture();
    EXPECT_EQ(document.ZoomedSize(), QSize(4, 8));

    document.Undo();
    EXPECT_EQ(&document.LatestPicture(), &document.BasePicture);
    EXPECT_EQ(document.ZoomedSize(), QSize(8, 4));

    document.Redo();
    EXPECT_EQ(paints, 1);
    // Equal pixel addresses show that redo brought back the stored result rather than repainting
    // it.
    EXPECT_EQ(document.LatestPicture().Image().constBits(), rotated.Image().constBits())
        << "the very pixels computed when the rotation was added";
    EXPECT_EQ(document.ZoomedSize(), QSize(4, 8));
}

TEST_F(PictureOperations, FailureLeavesHistoryAndRedoListUntouched) {
    // The two inversions succeed on this picture format; the flips added later fail on it.
    document.BasePicture = Picture(4, 3, pfCustom);
    Add<TInvertRect>(); // the inversion has no pixel size to ask for
    Add<TInvertRect>();
    document.Undo();
    const TGraphics* kept = document.History[0].get();
    const TGraphics* undone = document.RedoList[0].get();
    const QImage latest = document.LatestPicture().Image();
    const QImage zoomed = document.GetZoomedPicture(document.ZoomedRect()).Image();
    // Only change notices caused by the failing additions should count from here on.
    changes = 0;

    bool destroyed = false;
    try {
        document.AddEntry(std::make_unique<TrackedFlip>(&document, &destroyed));
        FAIL() << "no error";
    } catch (const EInvalidPixelFormat& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Bitmap pixelformat is unknown."));
    }
    EXPECT_THROW(Add<TImageFlipH>(), EInvalidPixelFormat);

    // The rejected entry is destroyed, the same objects stay in History and RedoList, no change
    // notice is sent and both pictures are unchanged.
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(document.History.size(), 1u);
    EXPECT_EQ(document.History[0].get(), kept);
    ASSERT_EQ(document.RedoList.size(), 1u);
    EXPECT_EQ(document.RedoList[0].get(), undone);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(document.LatestPicture().Image(), latest);
    EXPECT_EQ(document.GetZoomedPicture(document.ZoomedRect()).Image(), zoomed);
}

TEST_F(PictureOperations, AreNeverPicked) {
    document.BasePicture = Numbered(20, 10);
    Add<TImageFlipH>();
    Add<TAcute>();
    // The search covers the whole picture plus a one-pixel border outside it.
    for (int y = -1; y <= 10; ++y)
        for (int x = -1; x <= 20; ++x)
            EXPECT_EQ(document.FindEntryAt(QPoint(x, y)), nullptr);
}

namespace {

// Room for what the process maps on the way (libraries, thread stacks), far
// less than a second 72 MB picture.
constexpr rlim_t WorkingBytes = 40 * 1024 * 1024;

// The operation's result fits in the memory of one picture beside its source;
// in less it fails, and the source stays as it was.
template <typename Operation>
void ExpectOnlyItsResultIsMade(const Picture& photo, const QImage& before) {
    // The name's form depends on the compiler and is used only in failure messages.
    const char* name = typeid(Operation).name();
    const rlim_t pictureBytes = static_cast<rlim_t>(photo.Image().sizeInBytes());
    {
        // With room for one picture of the source's size beyond WorkingBytes, the operation must
        // succeed.
        const AddressSpaceLimit limit(pictureBytes + WorkingBytes);
        Picture result;
        EXPECT_NO_THROW(result = Apply<Operation>(photo)) << name;
        // The pixel count is compared instead of the sides, because a rotation turns 6000×4000
        // into 4000×6000.
        EXPECT_EQ(result.Width() * result.Height(), photo.Width() * photo.Height()) << name;
    }
    {
        // The memory freed results leave for reuse would serve the next.
        ReleaseSparePictureMemory();
        const AddressSpaceLimit limit(WorkingBytes);
        // With no room for a picture, the operation must throw EOutOfResources.
        EXPECT_THROW(Apply<Operation>(photo), EOutOfResources) << name;
    }
    EXPECT_EQ(photo.Image(), before) << name;
}

} // namespace

TEST(PictureOperationMemory, EachMakesNothingOfThePicturesSizeButItsResult) {
    // 6000 × 4000 × 3 bytes is the 72 MB picture that WorkingBytes is measured against.
    Picture photo(6000, 4000, pf24bit);
    FillPattern(photo);
    // copy() gives an independent image, so later changes to photo would show up in the
    // comparison.
    const QImage before = photo.Image().copy();
    ExpectOnlyItsResultIsMade<TRotate>(photo, before);
    ExpectOnlyItsResultIsMade<TRotate270>(photo, before);
    ExpectOnlyItsResultIsMade<TImageFlipH>(photo, before);
    ExpectOnlyItsResultIsMade<TImageFlipV>(photo, before);
    ExpectOnlyItsResultIsMade<TInvertRect>(photo, before);
    ExpectOnlyItsResultIsMade<TAcute>(photo, before);
    ExpectOnlyItsResultIsMade<TNoAcute>(photo, before);
}
