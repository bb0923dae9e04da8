#pragma once

#include "core/Graphics.h"

// A history entry that changes objects drawn earlier instead of adding a
// figure of its own. Joining the history (added or redone) applies the
// change; leaving it (undone) takes it back. The objects keep their places in
// the history, so the order of drawing stays as it was. Since only the newest
// entry ever leaves the history, the objects a step changes outlive it. A
// step draws nothing and is never picked.
class TEditStep : public TGraphics {
public:
    explicit TEditStep(TVectorGraph* document);

    virtual void Apply() = 0;
    virtual void Revert() = 0;
    bool HitTest(const QPoint&) override { return false; }
    void Paint(Picture&) override {}
    void PaintPreview(Canvas&, const QPoint&) override {}
};
