#pragma once

#include <QCursor>

// The cursors the window uses, by their platform names.
enum TCursor { crDefault, crCross, crHandPoint };

Qt::CursorShape CursorShapeOf(TCursor cursor);
// The cursor of the whole application over every control; crDefault lets each
// control show its own again.
void SetScreenCursor(TCursor cursor);
