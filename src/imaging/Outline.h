#pragma once

#include <QPointF>
#include <QPolygonF>
#include <memory>
#include <vector>

class Picture;

// How far a colour may lie from the clicked one and still join the region: a
// distance in CIELAB with each axis in 8-bit steps (L 0..255).
constexpr int MinOutlineTolerance = 1;
constexpr int MaxOutlineTolerance = 100;
constexpr int DefaultOutlineTolerance = 24;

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
    explicit TOutlineFinder(const Picture& picture);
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
QPolygonF FindMainObjectOutline(const Picture& picture, int tolerance);
