/*
 * Gives logical pixels per inch: a positive value set by SetPixelsPerInch comes first, then the
 * rounded primary screen, then 96.
 */
#include "core/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
int fixedPpi = 0;
}

int Screen::PixelsPerInch() {
    if (fixedPpi > 0)
        return fixedPpi;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen())
            return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    return 96;
}

void Screen::SetPixelsPerInch(int ppi) { fixedPpi = ppi; }
