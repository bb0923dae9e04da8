#pragma once

// The screen's logical pixels per inch. Tests fix it; otherwise the primary
// screen is asked at every call.
namespace Screen {
int PixelsPerInch();
// 0 returns to asking the screen.
void SetPixelsPerInch(int ppi);
} // namespace Screen
