/*
 * Sets up each fuzz process once, with an offscreen Qt application and a temporary working folder.
 * It feeds fuzz bytes to the picture loader by writing them to a named file in that folder.
 */
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "core/Picture.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "ui/Application.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

QTemporaryDir* folder = nullptr;

} // namespace

void StartFuzzing() {
    // The folder doubles as the started flag, so repeated calls do nothing.
    if (folder)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because the application keeps argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "torvane-fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    InstallFontSubstitutes();
    folder = new QTemporaryDir();
    QDir::setCurrent(folder->path());
}

void LoadAsPictureFile(const uint8_t* data, size_t size, const char* fileName) {
    const QString path = folder->filePath(QString::fromLatin1(fileName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    Picture target(100, 100, pf24bit);
    try {
        // Only EError is caught; any other exception escapes to the fuzzer.
        LoadPictureFile(path, target);
    } catch (const EError&) {
    }
}
