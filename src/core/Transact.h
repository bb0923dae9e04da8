#pragma once

#include "core/Graphics.h"

// A picture operation kept in the history. Its result is computed once, when
// the document adds it, and kept through undo and redo.
class TTransact : public TGraphics {
public:
    using TGraphics::TGraphics;

    // The result is a copy of the latest picture transformed by Paint; the
    // latest picture itself is not changed.
    void ComputeResult(const Picture& latest);
    bool HitTest(const QPoint&) override { return false; }
    void PaintPreview(Canvas&, const QPoint&) override {}

    Picture ResultPicture;
};
