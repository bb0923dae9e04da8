/*
 * Maps the program's cursor codes to Qt shapes and sets, changes or clears one application-wide
 * override cursor.
 */
#include "ui/Cursors.h"

#include <QApplication>

Qt::CursorShape CursorShapeOf(TCursor cursor) {
    switch (cursor) {
    case crCross:
        return Qt::CrossCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void SetScreenCursor(TCursor cursor) {
    if (cursor == crDefault) {
        // Qt stacks override cursors. Popping until none is left clears them however many were
        // pushed.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    const QCursor shape(CursorShapeOf(cursor));
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(shape);
    else
        QApplication::setOverrideCursor(shape);
}
