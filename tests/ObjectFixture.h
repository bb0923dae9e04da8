#pragma once

#include "TestSupport.h"

#include "core/Document.h"
#include "core/Graphics.h"

#include <gtest/gtest.h>

// An annotation object's world: a 300 x 200 surface, a blank document, and
// pointer events delivered to the object as the main window forwards them.
struct ObjectFixture : ::testing::Test {
    FakeSurface surface{300, 200};
    TVectorGraph document{&surface, QString()};
    Canvas& canvas = surface.SurfaceCanvas();

    RecordingHint& InstallHint() {
        auto hint = std::make_unique<RecordingHint>();
        RecordingHint& ref = *hint;
        document.MeasureHint = std::move(hint);
        return ref;
    }
    void Press(TGraphics& object, QPoint p, TMouseButton button = mbLeft) {
        object.MouseDown(canvas, button, button == mbLeft ? ssLeft : ssRight, p);
    }
    void Move(TGraphics& object, QPoint p) { object.MouseMove(canvas, ssLeft, p); }
    void Release(TGraphics& object, QPoint p, TMouseButton button = mbLeft) {
        object.MouseUp(canvas, button, 0, p);
    }
    void Drag(TGraphics& object, QPoint from, QPoint to) {
        Press(object, from);
        Move(object, (from + to) / 2);
        Release(object, to);
    }
};
