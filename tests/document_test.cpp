/*
 * Tests the vector-graph document through small helpers: Blank builds a 100 by 100 document with
 * an optional change counter, SizedLoader fills a picture with a byte pattern, and ExistingFile
 * makes an empty file so the constructor calls the loader. The tests cover zoom limits and
 * truncated sizes, stretching, the undo and redo lists with their ownership and notifications,
 * delete as a hiding step, the saved-state mark, cached results of picture operations and their
 * budget, composing and hit-testing order, scale parsing and unit conversion, saving to bitmap and
 * JPEG, and the magnifier.
 */
#include "FakeEntries.h"
#include "TestSupport.h"

#include "core/Document.h"
#include "core/Screen.h"
#include "core/Errors.h"

#include <QImage>
#include <algorithm>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The document has no parent and no file name, so no loader runs; when a counter is given, every
// OnChange call bumps it.
std::unique_ptr<TVectorGraph> Blank(int* notifications = nullptr) {
    auto document = std::make_unique<TVectorGraph>(nullptr, QString());
    if (notifications)
        document->OnChange = [notifications](TVectorGraph&) { ++*notifications; };
    return document;
}

PictureLoader SizedLoader(int width, int height) {
    // Each row gets width * 3 bytes, three per pixel, each the low byte of x + 3 * y, so
    // neighbouring pixels differ and a stretch test can tell which source pixel was copied.
    return [=](const QString&, Picture& target) {
        target.SetSize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * 3; ++x)
                target.ScanLine(y)[x] = static_cast<uchar>(x + 3 * y);
    };
}

QString ExistingFile(QTemporaryDir& dir) {
    const QString name = dir.filePath(QStringLiteral("picture.bmp"));
    QFile file(name);
    // Opened only to create an empty file; the loader, not the file's contents, supplies the
    // pixels.
    file.open(QIODevice::WriteOnly);
    return name;
}

} // namespace

TEST(Document, BlankDocumentComposesToWhite100By100) {
    auto document = Blank();
    const Picture& composite = document->Compose();
    ASSERT_EQ(composite.Width(), 100);
    ASSERT_EQ(composite.Height(), 100);
    EXPECT_EQ(composite.PixelFormat(), pf24bit);
    EXPECT_EQ(PixelBytes(composite, 0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(PixelBytes(composite, 99, 99), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(document->ScaleText, QStringLiteral("1:1"));
}

TEST(Document, LoaderIsAskedOnlyForAnExistingFile) {
    QTemporaryDir dir;
    int calls = 0;
    // Counts calls instead of loading anything.
    PictureLoader loader = [&](const QString&, Picture&) { ++calls; };
    TVectorGraph missing(nullptr, dir.filePath(QStringLiteral("none.bmp")), loader);
    TVectorGraph present(nullptr, ExistingFile(dir), loader);
    EXPECT_EQ(calls, 1);
}

TEST(Document, SetZoomAcceptsOnlyFactorsAboveOneTenth) {
    struct Case {
        double factor;
        bool accepted;
    };
    // Factors at or below 0.1, zero and negatives are refused and leave the zoom at 1.0; the
    // double just above 0.1 is accepted, so the bound is strict.
    for (const Case c : std::vector<Case>{{0.05, false},
                                          {0.1, false},
                                          {0.0, false},
                                          {-2.0, false},
                                          {0.10000000000000014, true},
                                          {3.0, true}}) {
        auto document = Blank();
        document->SetZoom(c.factor);
        EXPECT_EQ(document->Zoom, c.accepted ? c.factor : 1.0) << c.factor;
    }
}

// Each side is cut toward zero on its own: a side cut to 0 leaves the other.
TEST(Document, ZoomedSizesAreTruncated) {
    struct Case {
        int width, height;
        double factor;
        int zoomedWidth, zoomedHeight;
    };
    // Worked: 101 * 1.5 = 151.5 gives 151 and 33 * 1.5 = 49.5 gives 49; 7 * 0.5 = 3.5 and 9 * 0.5
    // = 4.5 give 3 and 4.
    for (const Case c : std::vector<Case>{{101, 33, 1.5, 151, 49},
                                          {1, 64, 0.3, 0, 19},
                                          {64, 1, 0.3, 19, 0},
                                          {3, 2, 0.2, 0, 0},
                                          {7, 9, 0.5, 3, 4}}) {
        QTemporaryDir dir;
        TVectorGraph document(nullptr, ExistingFile(dir), SizedLoader(c.width, c.height));
        // One entry in the history, so composing draws an annotation as well as the base picture.
        document.History.push_back(std::make_unique<FakeBox>(&document, QRect(0, 0, 5, 5)));
        document.SetZoom(c.factor);
        ASSERT_EQ(document.Zoom, c.factor) << c.width << "x" << c.height;
        EXPECT_EQ(document.ZoomedSize(), QSize(c.zoomedWidth, c.zoomedHeight))
            << c.width << "x" << c.height;
        EXPECT_EQ(document.Compose().Width(), c.zoomedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(document.Compose().Height(), c.zoomedHeight) << c.width << "x" << c.height;
        // Back at zoom 1 the composite returns to the exact base size, so nothing of the truncated
        // size remains.
        document.SetZoom(1.0);
        EXPECT_EQ(document.Compose().Width(), c.width);
        EXPECT_EQ(document.Compose().Height(), c.height);
    }
}

// Nothing is stretched ahead for the display, so no display memory bounds
// the zoom: a photograph goes to 16x, and only a side beyond what
// coordinates address is refused, silently.
TEST(Document, ZoomStopsOnlyWhereCoordinatesEnd) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, ExistingFile(dir), SizedLoader(6000, 4000));
    document.SetZoom(16.0);
    EXPECT_EQ(document.Zoom, 16.0);
    EXPECT_EQ(document.ZoomedSize(), QSize(96000, 64000));
    // Only a 20 by 20 window is composed, and it is clipped to the 96000 by 64000 picture, leaving
    // 10 by 10.
    const Picture corner = document.Compose(QRect(95990, 63990, 20, 20));
    EXPECT_EQ(corner.Image().size(), QSize(10, 10));
    // The corner picture keeps its origin, so it is read at zoomed coordinates; at 16x the last
    // zoomed pixel repeats the last base pixel.
    EXPECT_EQ(PixelBytes(corner, 95999, 63999), PixelBytes(document.BasePicture, 5999, 3999));
    document.SetZoom(175.0); // 1 050 000 pixels wide
    EXPECT_EQ(document.Zoom, 16.0);
    // 174 * 6000 = 1 044 000 is accepted, so the width limit lies between that and 1 050 000.
    document.SetZoom(174.0);
    EXPECT_EQ(document.Zoom, 174.0);
}

// A file beyond what saving makes in one piece is refused with an error, and
// the view stays as it was.
TEST(Document, SavingBeyondTheComposedLimitRaisesAnError) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, ExistingFile(dir), SizedLoader(6000, 4000));
    document.SetZoom(16.0);
    const QString bmp = dir.filePath(QStringLiteral("out.bmp"));
    // 96000 by 64000 is over the limit for saving in one piece.
    EXPECT_THROW(document.SaveAsBitmap(bmp, document.Zoom), EOutOfResources);
    EXPECT_FALSE(QFile::exists(bmp));
    EXPECT_EQ(document.Zoom, 16.0);
}

TEST(Document, StretchRepeatsAndDropsWholePixels) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, ExistingFile(dir), SizedLoader(4, 2));
    document.SetZoom(2.0);
    // 4 by 2 at zoom 2 is 8 by 4, each base pixel repeated in a 2 by 2 block, so zoomed (x, y)
    // maps to base (x / 2, y / 2).
    const Picture zoomed = document.GetZoomedPicture(document.ZoomedRect());
    const Picture& base = document.BasePicture;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(PixelBytes(zoomed, x, y), PixelBytes(base, x / 2, y / 2)) << x << "," << y;
    document.SetZoom(0.5);
    // At 0.5 every other pixel is dropped: zoomed x 1 takes base x 2.
    EXPECT_EQ(PixelBytes(document.GetZoomedPicture(document.ZoomedRect()), 1, 0), PixelBytes(base, 2, 0));
}

TEST(Document, UndoAndRedoOnEmptyListsDoNothing) {
    int notifications = 0;
    auto document = Blank(&notifications);
    document->Undo();
    document->Redo();
    // Nothing to undo or redo means no OnChange call.
    EXPECT_EQ(notifications, 0);
}

TEST(Document, UndoThenAddDestroysTheUndoneEntries) {
    int destroyed = 0;
    int notifications = 0;
    auto document = Blank(&notifications);
    document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5), &destroyed));
    document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5), &destroyed));
    // Each AddEntry notifies once and each Undo twice: 2 adds and 2 undos give 6.
    document->Undo();
    document->Undo();
    EXPECT_EQ(notifications, 2 + 2 * 2) << "undo notifies twice";
    EXPECT_EQ(document->RedoList.size(), 2u);
    // Adding after undo destroys both undone entries, so the redo list empties and Redo has
    // nothing to bring back.
    document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5), &destroyed));
    EXPECT_EQ(destroyed, 2);
    document->Redo();
    EXPECT_EQ(document->History.size(), 1u);
    // The document owns the remaining entry and destroys it when freed.
    document.reset();
    EXPECT_EQ(destroyed, 3);
}

namespace {

// Three boxes side by side, each a different colour.
std::vector<FakeBox*> ThreeBoxes(TVectorGraph& document) {
    std::vector<FakeBox*> boxes;
    // Boxes start at x 10, 40 and 70 and are 20 wide, so their centres are 20 + 30 * i at y 20.
    const TColor colours[] = {clRed, clBlue, clBlack};
    for (int i = 0; i < 3; ++i) {
        auto box = std::make_unique<FakeBox>(&document, QRect(10 + 30 * i, 10, 20, 20));
        box->colour = colours[i];
        boxes.push_back(box.get());
        document.AddEntry(std::move(box));
    }
    return boxes;
}

} // namespace

TEST(Document, DeleteHidesTheSelectedAsOneStepThatUndoPutsBackInPlace) {
    // Every choice of selected boxes, selected in every order.
    for (int chosen = 1; chosen < 8; ++chosen) {
        std::vector<int> order;
        for (int i = 0; i < 3; ++i)
            if (chosen & (1 << i))
                order.push_back(i);
        // std::next_permutation walks every order of the chosen indexes, which start sorted, so
        // each selection order is tried once.
        do {
            SCOPED_TRACE(chosen);
            auto document = Blank();
            std::vector<FakeBox*> boxes = ThreeBoxes(*document);
            const QImage all = document->Compose().Image();
            for (int i : order)
                boxes[i]->Selected = true;
            // One delete entry is appended; selected boxes are hidden and unselected in place, not
            // removed.
            document->DeleteSelected();
            ASSERT_EQ(document->History.size(), 4u);
            EXPECT_EQ(document->History[3]->GetCaption(), QStringLiteral("删除"));
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(document->History[i].get(), boxes[i]) << "nothing changes its place";
                EXPECT_EQ(boxes[i]->Hidden, (chosen & (1 << i)) != 0);
                EXPECT_FALSE(boxes[i]->Selected);
                EXPECT_EQ(document->FindEntryAt({20 + 30 * i, 20}), boxes[i]->Hidden ? nullptr : boxes[i]);
                // A hidden box leaves its centre white in the composite; a visible one covers it.
                EXPECT_EQ(PixelBytes(document->Compose(), 20 + 30 * i, 20) ==
                              (std::array<int, 3>{255, 255, 255}),
                          boxes[i]->Hidden);
            }
            // Undo of the delete step unhides every box and restores the composite pixel for
            // pixel.
            document->Undo();
            EXPECT_EQ(document->History.size(), 3u);
            EXPECT_TRUE(document->Compose().Image() == all);
            for (FakeBox* box : boxes)
                EXPECT_FALSE(box->Hidden || box->Selected);
            document->Redo();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(boxes[i]->Hidden, (chosen & (1 << i)) != 0);
            document->Undo();
            document->Undo(); // the newest box, not a deleted one
            EXPECT_EQ(document->History.size(), 2u);
            EXPECT_TRUE(document->History[0].get() == boxes[0] && document->History[1].get() == boxes[1]);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(Document, DeleteWithNothingSelectedDoesNothing) {
    int notifications = 0;
    auto document = Blank(&notifications);
    std::vector<FakeBox*> boxes = ThreeBoxes(*document);
    boxes[1]->Selected = true;
    document->DeleteSelected();
    notifications = 0;
    boxes[1]->Selected = true; // hidden: no longer to be deleted
    document->DeleteSelected();
    EXPECT_EQ(document->History.size(), 4u);
    // The counter was reset after the first delete, so zero and an unchanged history of four show
    // the second delete did nothing.
    EXPECT_EQ(notifications, 0);
}

TEST(Document, UndoneEntriesComeBackUnselected) {
    auto document = Blank();
    std::vector<FakeBox*> boxes = ThreeBoxes(*document);
    boxes[2]->Selected = true;
    // Undo takes away box 2 while it is selected; it returns unselected on redo.
    document->Undo();
    EXPECT_FALSE(boxes[2]->Selected);
    document->Redo();
    EXPECT_FALSE(boxes[2]->Selected);
}

TEST(Document, CleanPointFollowsUndoAndRedo) {
    auto document = Blank();
    const auto add = [&] { document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5))); };
    EXPECT_TRUE(document->IsClean()) << "a new document has nothing to save";
    add();
    add();
    EXPECT_FALSE(document->IsClean());
    // MarkClean records the current history as the saved state; IsClean compares against it.
    document->MarkClean();
    EXPECT_TRUE(document->IsClean());
    // Each path away from the saved point and back.
    document->Undo();
    EXPECT_FALSE(document->IsClean());
    document->Redo();
    EXPECT_TRUE(document->IsClean());
    add();
    EXPECT_FALSE(document->IsClean());
    document->Undo();
    EXPECT_TRUE(document->IsClean());
    document->Undo();
    document->Undo();
    add(); // the saved state was among the undone entries, which go now
    EXPECT_FALSE(document->IsClean());
    // The history is empty again, as when the document was new and clean, but the saved state was
    // the two destroyed entries, so it is not clean.
    document->Undo();
    document->Undo();
    EXPECT_FALSE(document->IsClean()) << "the same length is not the saved history";
    // A new saved point, then a round trip through undo and redo returns to it.
    add();
    document->MarkClean();
    document->Undo();
    document->Redo();
    EXPECT_TRUE(document->IsClean());
}

TEST(Document, LatestPictureFollowsOperationsAmongAnnotations) {
    auto document = Blank();
    document->AddEntry(std::make_unique<FakeDarken>(document.get()));
    document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5)));
    document->AddEntry(std::make_unique<FakeDarken>(document.get()));
    document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5)));
    // Reads the cached result of the operation at a history index.
    const auto result = [&](int index) {
        return &static_cast<TTransact*>(document->History[index].get())->ResultPicture;
    };
    // History is darken, box, darken, box: the latest picture is the newest operation's result, at
    // index 2, two columns wider than 100.
    EXPECT_EQ(&document->LatestPicture(), result(2));
    EXPECT_EQ(document->LatestPicture().Width(), 102);
    document->Undo();
    document->Undo();
    EXPECT_EQ(&document->LatestPicture(), result(0));
    document->Redo();
    EXPECT_EQ(&document->LatestPicture(), result(2));
    document->Undo();
    document->Undo();
    document->Undo();
    // With no operation left in the history, the base picture is the latest.
    EXPECT_EQ(&document->LatestPicture(), &document->BasePicture);
}

TEST(Document, PictureOperationKeepsItsResultThroughUndoAndRedo) {
    int computed = 0;
    auto document = Blank();
    document->SetZoom(2.0);
    // The operation runs once at AddEntry; the count proves undo and redo reuse its result.
    document->AddEntry(std::make_unique<FakeDarken>(document.get(), &computed));
    // At zoom 2 the darkened 101-wide picture composes 202 wide, and 255 - 10 = 245.
    EXPECT_EQ(document->Compose().Width(), 202);
    EXPECT_EQ(PixelBytes(document->Compose(), 0, 0), (std::array<int, 3>{245, 245, 245}));
    document->Undo();
    EXPECT_EQ(document->Compose().Width(), 200);
    EXPECT_EQ(PixelBytes(document->Compose(), 0, 0), (std::array<int, 3>{255, 255, 255}));
    document->Redo();
    EXPECT_EQ(document->Compose().Width(), 202);
    EXPECT_EQ(PixelBytes(document->Compose(), 0, 0), (std::array<int, 3>{245, 245, 245}));
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(&document->LatestPicture(),
              &static_cast<TTransact*>(document->History.back().get())->ResultPicture);
}

// A long history of picture operations holds at most the budget's worth of
// results; undo and redo make the others again, to the same pixels.
TEST(Document, OperationResultsStayWithinTheirBudgetThroughUndoAndRedo) {
    auto document = Blank();
    // Three times the budget, so most results must be dropped and made again.
    constexpr int count = 3 * TVectorGraph::KeptResultsPerPicture;
    const auto kept = [&] {
        int results = 0;
        // Results in both lists count toward the budget.
        for (const auto* list : {&document->History, &document->RedoList})
            for (const auto& entry : *list)
                if (auto* operation = dynamic_cast<TTransact*>(entry.get()))
                    results += !operation->ResultPicture.Empty();
        return results;
    };
    // After n operations the picture is n columns wider and 10 n darker.
    const auto expectOperations = [&](int n) {
        SCOPED_TRACE(n);
        const Picture& latest = document->LatestPicture();
        EXPECT_EQ(latest.Width(), 100 + n);
        EXPECT_EQ(PixelBytes(latest, 50, 50)[0], 255 - 10 * n);
        EXPECT_LE(kept(), TVectorGraph::KeptResultsPerPicture);
    };
    for (int i = 1; i <= count; ++i) {
        document->AddEntry(std::make_unique<FakeDarken>(document.get()));
        document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5)));
        expectOperations(i);
    }
    for (int i = count; i > 0; --i) {
        document->Undo();
        document->Undo();
        expectOperations(i - 1);
    }
    for (int i = 1; i <= count; ++i) {
        document->Redo();
        document->Redo();
        expectOperations(i);
    }
    // Undo half the operations, then add one: the redo list goes, leaving count / 2 + 1
    // operations.
    for (int i = 0; i < count / 2; ++i) {
        document->Undo();
        document->Undo();
    }
    document->AddEntry(std::make_unique<FakeDarken>(document.get()));
    expectOperations(count / 2 + 1);
    EXPECT_TRUE(document->Compose().Width() == 100 + count / 2 + 1);
}

TEST(Document, FailedPictureOperationChangesNothing) {
    int notifications = 0;
    int destroyed = 0;
    auto document = Blank(&notifications);
    document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5), &destroyed));
    document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 5, 5), &destroyed));
    document->Undo();
    const int before = notifications;
    // With its third argument true, this FakeDarken fails with EInvalidPixelFormat, as the
    // expectation shows; the history, the redo list and its undone entry must all be left as they
    // were.
    EXPECT_THROW(document->AddEntry(std::make_unique<FakeDarken>(document.get(), nullptr, true)),
                 EInvalidPixelFormat);
    EXPECT_EQ(document->History.size(), 1u);
    EXPECT_EQ(document->RedoList.size(), 1u);
    EXPECT_EQ(notifications, before);
    EXPECT_EQ(destroyed, 0);
}

TEST(Document, ComposeDrawsEntriesInHistoryOrderOverTheTint) {
    auto document = Blank();
    auto first = std::make_unique<FakeBox>(document.get(), QRect(10, 10, 20, 20));
    auto second = std::make_unique<FakeBox>(document.get(), QRect(20, 20, 20, 20));
    second->colour = clBlue;
    document->AddEntry(std::move(first));
    document->AddEntry(std::move(second));
    // TintRed alters the blue byte of the background: 255 - 55 = 200 at an uncovered pixel, while
    // boxes drawn after the tint keep their exact colours.
    document->TintRed = -55; // acts on the blue byte
    const Picture& composite = document->Compose();
    EXPECT_EQ(PixelBytes(composite, 0, 0), (std::array<int, 3>{200, 255, 255}));
    EXPECT_EQ(PixelBytes(composite, 15, 15), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(PixelBytes(composite, 25, 25), (std::array<int, 3>{255, 0, 0})) << "newer on top";
}

TEST(Document, FindEntryAtPicksTheNewestOverlappingEntry) {
    auto document = Blank();
    auto older = std::make_unique<FakeBox>(document.get(), QRect(0, 0, 50, 50));
    auto newer = std::make_unique<FakeBox>(document.get(), QRect(20, 20, 50, 50));
    TGraphics* olderEntry = older.get();
    TGraphics* newerEntry = newer.get();
    document->AddEntry(std::move(older));
    document->AddEntry(std::move(newer));
    EXPECT_EQ(document->FindEntryAt(QPoint(30, 30)), newerEntry);
    EXPECT_EQ(document->FindEntryAt(QPoint(5, 5)), olderEntry);
    EXPECT_EQ(document->FindEntryAt(QPoint(90, 5)), nullptr);
    // Operations enter the history but are skipped by hit testing.
    document->AddEntry(std::make_unique<FakeDarken>(document.get()));
    EXPECT_EQ(document->FindEntryAt(QPoint(30, 30)), newerEntry) << "operations are never picked";
    // EntryListText joins each entry's caption with CRLF in history order.
    EXPECT_EQ(document->EntryListText(), QStringLiteral("方块\r\n方块\r\n变暗\r\n"));
}

TEST(Document, ScaleBarIsPickedFirstWhileShownAndNeverWhileHidden) {
    auto document = Blank();
    auto box = std::make_unique<FakeBox>(document.get(), QRect(0, 0, 50, 50));
    TGraphics* boxEntry = box.get();
    document->AddEntry(std::move(box));
    auto bar = std::make_unique<FakeBox>(document.get(), QRect(0, 0, 10, 10));
    TGraphics* barEntry = bar.get();
    // The scale bar is set apart from the history and checked before it, only while ShowScaleBar
    // is set.
    document->SetScaleBar(std::move(bar));
    document->ShowScaleBar = true;
    EXPECT_EQ(document->FindEntryAt(QPoint(5, 5)), barEntry);
    document->ShowScaleBar = false;
    EXPECT_EQ(document->FindEntryAt(QPoint(5, 5)), boxEntry);
    EXPECT_EQ(document->FindEntryAt(QPoint(60, 5)), nullptr);
}

TEST(Document, SetScaleSplitsAtTheFirstColon) {
    auto document = Blank();
    document->SetScale(QStringLiteral("3:2"));
    EXPECT_EQ(document->ScaleNumerator, 3.0);
    EXPECT_EQ(document->ScaleDenominator, 2.0);

    try {
        document->SetScale(QStringLiteral("2"));
        FAIL() << "a ratio without a colon is refused";
    } catch (const EConvertError& error) {
        // The error quotes an empty value: with no colon, the side after it is empty.
        EXPECT_EQ(error.Message(), QStringLiteral("'' is not a valid floating point value"));
    }
    EXPECT_EQ(document->ScaleText, QStringLiteral("3:2")) << "a refused text is not kept";
    EXPECT_EQ(document->ScaleNumerator, 3.0);

    EXPECT_THROW(document->SetScale(QStringLiteral("5:x")), EConvertError);
    EXPECT_EQ(document->ScaleNumerator, 3.0) << "a failure keeps both old numbers";
    EXPECT_EQ(document->ScaleDenominator, 2.0);
    // Infinity converts as a number but is refused as not finite.
    EXPECT_THROW(document->SetScale(QStringLiteral("inf:1")), EConvertError);
}

// A ratio side that is not a positive finite number would make lengths
// infinite or negative: it fails like one that does not convert.
TEST(Document, SetScaleRefusesSidesThatAreNotPositiveFiniteNumbers) {
    // Zero, negative, overflowing or underflowing sides fail; so do 1e300:1e-300, 1e200:1 and
    // 1:1.1e9, whose sides leave the accepted range even though each is finite, while 1e9:1e-9
    // later passes.
    for (const char* text :
         {"1:0", "0:1", "-1:2", "2:-0.5", "1e999:1", "1:1e-400", "0:0", "1e300:1e-300", "1e200:1", "1:1.1e9"}) {
        auto document = Blank();
        document->SetScale(QStringLiteral("3:2"));
        try {
            document->SetScale(QString::fromLatin1(text));
            ADD_FAILURE() << text << " is accepted";
        } catch (const EConvertError& error) {
            EXPECT_TRUE(
                error.Message().endsWith(QStringLiteral("' is not a valid floating point value")))
                << error.what();
        }
        EXPECT_EQ(document->ScaleText, QStringLiteral("3:2"));
        EXPECT_EQ(document->ScaleNumerator, 3.0) << text;
        EXPECT_EQ(document->ScaleDenominator, 2.0) << text;
        // After each failure the kept 3:2 ratio still converts to a finite length.
        EXPECT_TRUE(std::isfinite(document->LengthInCm(96))) << text;
    }
    auto document = Blank();
    document->SetScale(QStringLiteral("0.5:3"));
    EXPECT_EQ(document->ScaleNumerator, 0.5);
    // Texts of 257 characters fail and 255 pass; since all are the same ratio, the limit is on
    // length.
    EXPECT_FALSE(IsScaleRatio(QStringLiteral("1:1.") + QString(253, QLatin1Char('0'))));
    EXPECT_THROW(document->SetScale(QStringLiteral("1:1.") + QString(253, QLatin1Char('0'))), EConvertError);
    EXPECT_TRUE(IsScaleRatio(QStringLiteral("1:1.") + QString(251, QLatin1Char('0'))));
    // The extremes of the range convert, and measure finitely at the largest picture.
    for (const char* text : {"1e9:1e-9", "1e-9:1e9"}) {
        document->SetScale(QString::fromLatin1(text));
        // An area of 4 * 30000 * 30000 square pixels stays finite at the largest ratio, and a
        // 1-pixel length stays above zero at the smallest.
        EXPECT_TRUE(std::isfinite(document->AreaInSquareCm(4.0 * 30000 * 30000))) << text;
        EXPECT_GT(document->LengthInCm(1), 0) << text;
    }
}

TEST(Document, ScaleRatioCheckAcceptsWhatSetScaleConverts) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // Spaces around the numbers are allowed; a decimal comma, a third part, non-numbers and the
    // refused sides of the previous test are not.
    for (const Case c : {Case{"2:1", true}, Case{"0.5:3", true}, Case{" 3 : 4 ", true}, Case{"1e2:1", true},
                         Case{"1", false}, Case{":", false}, Case{"", false}, Case{"0:1", false},
                         Case{"1:0", false}, Case{"-1:2", false}, Case{"1:-2", false}, Case{"x:y", false},
                         Case{"1:2:3", false}, Case{"inf:1", false}, Case{"1:nan", false},
                         Case{"1e999:1", false}, Case{"1:1e-999", false}, Case{"1,5:1", false}}) {
        EXPECT_EQ(IsScaleRatio(QString::fromLatin1(c.text)), c.accepted) << c.text;
        // Every text the check accepts must also convert in SetScale to a positive ratio.
        if (c.accepted) {
            auto document = Blank();
            EXPECT_NO_THROW(document->SetScale(QString::fromLatin1(c.text))) << c.text;
            EXPECT_GT(document->ScaleNumerator / document->ScaleDenominator, 0) << c.text;
        }
    }
}

// At 96 picture pixels to the inch, whatever the screen reports.
TEST(Document, ScaleConversionAtNinetySixPixelsPerInchOnEveryScreen) {
    struct Case {
        const char* ratio;
        double length;
        double area;
    };
    for (const int screenPpi : {96, 120, 144, 72}) {
        // The screen setting is global and reset to 96 at the end; conversions must not depend on
        // it.
        Screen::SetPixelsPerInch(screenPpi);
        // Length scales by the ratio and area by its square: 1.5:1 gives 1.5 for 96 pixels and
        // 2.25 for 96 * 96.
        for (const Case c : {Case{"1:1", 1.0, 1.0}, Case{"2:1", 2.0, 4.0}, Case{"1:2", 0.5, 0.25},
                             Case{"1.5:1", 1.5, 2.25}}) {
            auto document = Blank();
            document->SetScale(QString::fromLatin1(c.ratio));
            EXPECT_DOUBLE_EQ(document->LengthInCm(96), c.length) << c.ratio << " at " << screenPpi;
            EXPECT_DOUBLE_EQ(document->AreaInSquareCm(96 * 96), c.area) << c.ratio << " at " << screenPpi;
        }
    }
    Screen::SetPixelsPerInch(96);
}

TEST(Document, SavedBitmapHasTheZoomedSizeAndPixels) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, ExistingFile(dir), SizedLoader(30, 20));
    document.AddEntry(std::make_unique<FakeBox>(&document, QRect(2, 3, 4, 5)));
    document.SetZoom(2.0);
    const QString bmp = dir.filePath(QStringLiteral("out.bmp"));
    // Saving at zoom 2 writes the 60 by 40 composite, not the 30 by 20 base.
    document.SaveAsBitmap(bmp, document.Zoom);
    const QImage read(bmp);
    ASSERT_EQ(read.size(), QSize(60, 40));
    const Picture& composite = document.Compose();
    for (const QPoint p : {QPoint(0, 0), QPoint(59, 39), QPoint(5, 7), QPoint(31, 12)}) {
        const auto bytes = PixelBytes(composite, p.x(), p.y());
        // Picture bytes are blue, green, red, so qRgb takes them in reverse.
        EXPECT_EQ(read.pixel(p), qRgb(bytes[2], bytes[1], bytes[0])) << p.x() << "," << p.y();
    }
}

TEST(Document, SavedJpegReadsBackAtTheZoomedSize) {
    QTemporaryDir dir;
    auto document = Blank();
    // A red box over the left half; at zoom 1.5 it covers x 0 to 75 of 150.
    document->AddEntry(std::make_unique<FakeBox>(document.get(), QRect(0, 0, 50, 100)));
    document->SetZoom(1.5);
    const QString jpg = dir.filePath(QStringLiteral("out.jpg"));
    document->SaveAsJpeg(jpg, document->Zoom);
    const QImage read(jpg);
    ASSERT_EQ(read.size(), QSize(150, 150));
    EXPECT_FALSE(read.isGrayscale());
    const QColor red = read.pixelColor(30, 75);
    const QColor white = read.pixelColor(120, 75);
    // JPEG is lossy, so colours are checked within a margin rather than exactly.
    EXPECT_GT(red.red(), 245);
    EXPECT_LT(red.green(), 10);
    EXPECT_GT(white.blue(), 245);
}

TEST(Document, SavingIntoAMissingFolderRaisesAnError) {
    auto document = Blank();
    // Both savers report an unwritable path with EInOutError.
    EXPECT_THROW(document->SaveAsBitmap(QStringLiteral("/nonexistent/folder/a.bmp"), 1.0), EInOutError);
    EXPECT_THROW(document->SaveAsJpeg(QStringLiteral("/nonexistent/folder/a.jpg"), 1.0), EInOutError);
}

TEST(Document, MagnifierShowsThreeFoldBlocksInsideABlackFrame) {
    QTemporaryDir dir;
    TVectorGraph document(nullptr, ExistingFile(dir), SizedLoader(400, 400));
    Picture target;
    // The magnifier centred on (200, 200) is 290 square: 96 source pixels, each 3 wide, make 288,
    // plus a 1-pixel black frame on each side, with its origin at (55, 55).
    document.RenderMagnifier(200, 200, target);
    ASSERT_EQ(target.Image().size(), QSize(290, 290));
    EXPECT_EQ(target.Origin(), QPoint(200 - 145, 200 - 145));
    const Picture composite = document.Compose();
    EXPECT_EQ(PixelBytes(target, 200 - 145, 200), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelBytes(target, 200 + 144, 200), (std::array<int, 3>{0, 0, 0}));
    // Inside the frame, dx + 144 runs from 0, and each 3 columns take one source pixel from x 152:
    // dx -144 and -142 map to 152, -141 to 153, 143 to 247.
    for (const int dx : {-144, -142, -141, 0, 2, 143})
        EXPECT_EQ(PixelBytes(target, 200 + dx, 200 - 144),
                  PixelBytes(composite, 200 - 48 + (dx + 144) / 3, 200 - 48))
            << dx;
}
