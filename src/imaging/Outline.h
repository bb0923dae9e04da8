#pragma once

#include <QPointF>
#include <QPolygonF>
#include <memory>
#include <vector>

class Picture;
class QImage;
class TBlockMeans;

// How far a colour may lie from the clicked one and still join the region: a
// distance in CIELAB with each axis in 8-bit steps (L 0..255).
constexpr int MinOutlineTolerance = 1;
constexpr int MaxOutlineTolerance = 100;
constexpr int DefaultOutlineTolerance = 24;

// The reduced picture a search runs on, built while the picture is decoded:
// AddRows, handed to the decoder, takes the picture's rows as they come,
// still in the processor's cache, so that the finder does not read the whole
// picture from memory again. It serves the picture whose rows it was given,
// while that picture lives; a finder given it with another picture reduces
// the picture itself.
class TOutlineReduction {
public:
    TOutlineReduction();
    ~TOutlineReduction();
    TOutlineReduction(const TOutlineReduction&) = delete;
    TOutlineReduction& operator=(const TOutlineReduction&) = delete;

    // The picture's first `rows` rows are decoded (a 24-bit picture; others
    // are left to the finder). Never throws, as decoders require.
    void AddRows(const QImage& picture, int rows) noexcept;

private:
    friend class TOutlineFinder;
    std::unique_ptr<TBlockMeans> means_;
    const void* pixels_ = nullptr;
    int rows_ = 0;
};

// The outline of the object under one or more clicks on a picture, in
// picture pixels. The region grows from each click over pixels of a similar
// colour, is cleaned up and its holes are filled; its edge is then placed
// where the colour is halfway between the object's and its surroundings',
// measured across the edge on the picture's own pixels. Large pictures are
// searched at a reduced size and refined at full size, so the time stays
// well below the time to decode them.
class TOutlineFinder {
public:
    // Keeps what every search on the picture shares; the picture may change
    // or go afterwards.
    // The reduction, when given, is used if it was built from this picture.
    explicit TOutlineFinder(const Picture& picture, const TOutlineReduction* reduction = nullptr);
    ~TOutlineFinder();
    TOutlineFinder(const TOutlineFinder&) = delete;
    TOutlineFinder& operator=(const TOutlineFinder&) = delete;

    // The outline's vertices in order, without a closing copy, within half a
    // pixel of the found edge and at most MaxOutlineVertices of them. The
    // region of each seed joins the others and the inside of `joined` (a
    // polygon in picture pixels, empty for none). Raises EError
    // "未找到轮廓：…" when the region touches every edge of the picture or
    // holds fewer than 10 pixels.
    QPolygonF Find(const std::vector<QPointF>& seeds, int tolerance, const QPolygonF& joined = {}) const;
    // Where a click outlines the picture's main object: the point deepest
    // inside the largest region whose colour lies farther than the tolerance
    // from the picture's border colour. Raises EError "未找到轮廓：…" when
    // no such region of 10 pixels or more exists.
    QPointF MainObjectSeed(int tolerance) const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

constexpr int MaxOutlineVertices = 2000;

// One search on a picture: TOutlineFinder(picture).Find(seeds, tolerance).
QPolygonF FindOutline(const Picture& picture, const std::vector<QPointF>& seeds, int tolerance);
// The outline of the picture's main object, clicked at its MainObjectSeed.
QPolygonF FindMainObjectOutline(const Picture& picture, int tolerance,
                                 const TOutlineReduction* reduction = nullptr);
