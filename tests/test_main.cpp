#include "core/Screen.h"
#include "ui/Application.h"

#include <QApplication>
#include <gtest/gtest.h>

// One application object for every test, on the offscreen platform, with the
// screen fixed at 96 pixels per inch.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    Screen::SetPixelsPerInch(96);
    return RUN_ALL_TESTS();
}
