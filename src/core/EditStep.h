#pragma once

#include "core/Graphics.h"

// A history entry that changes an object drawn earlier instead of adding a
// figure of its own. Joining the history (added or redone) applies the
// change; leaving it (undone) takes it back. The object keeps its place in
// the history, so the order of drawing stays as it was. A step draws nothing
// and is never picked.
class TEditStep : public TGraphics {
public:
    TEditStep(TVectorGraph* document, TGraphics* target);

    virtual void Apply() = 0;
    virtual void Revert() = 0;
    bool HitTest(const QPoint&) override { return false; }
    void Paint(Picture&) override {}
    void PaintPreview(Canvas&, const QPoint&) override {}

    // Not owned. None once the document has destroyed the object (it was
    // deleted and its redo dropped); the step then changes nothing.
    TGraphics* Target;
};
