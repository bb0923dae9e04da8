#pragma once

#include "core/Picture.h"

#include <QRect>
#include <algorithm>
#include <memory>

class TVectorGraph;

// A rectangle of the document's composite (TVectorGraph::Compose) made a
// band of rows at a time. The document must not change until it is whole.
class TComposition {
public:
    TComposition(TVectorGraph& document, const QRect& rect);
    // Composes the next band of rows; false once the composite is whole.
    bool ComposeNextBand();
    // Whole once ComposeNextBand has answered false.
    const Picture& Result() const { return composite_; }
    // How many of the result's rows, from the top, are composed. The rows'
    // bytes stay where they are while the later bands are composed, so
    // another thread may read the composed ones meanwhile.
    int ComposedRows() const { return std::min(nextTop_, area_.bottom() + 1) - area_.top(); }

private:
    void ComposeBand(const QRect& part);

    TVectorGraph& document_;
    QRect area_;
    // Rows per band: a whole 32-bit composite would need a third more
    // memory than the result.
    int bandRows_ = 1;
    int nextTop_ = 0;
    Picture composite_;
    Picture strip_;
};

// The composite as a saved file holds it (TVectorGraph::ComposeForFile), a
// band at a time. Between bands the document has the view's zoom and
// selection marks again, so the window can show it and answer while a save
// composes on its thread.
class TFileComposition {
public:
    // Refuses a composite beyond MaxZoomedPixels with EOutOfResources.
    TFileComposition(TVectorGraph& document, double zoom);
    ~TFileComposition();
    bool ComposeNextBand();
    const Picture& Result() const { return composition_->Result(); }
    int ComposedRows() const { return composition_->ComposedRows(); }

private:
    TVectorGraph& document_;
    double zoom_;
    std::unique_ptr<TComposition> composition_;
};
