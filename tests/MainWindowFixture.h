#pragma once

#include "TestSupport.h"

#include "ui/DrawingSurface.h"
#include "ui/Main.h"
#include "ui/MeasureHintWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Every window test runs in a folder of its own, so the settings file starts
// absent, and opens a 400 x 300 white picture through a loader of its own.
struct MainWindowFixture : ::testing::Test {
    QTemporaryDir folder;
    QString keptFolder = QDir::currentPath();
    QString pictureFile;
    std::unique_ptr<TFrmMain> window;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir::setCurrent(folder.path());
        pictureFile = folder.filePath(QStringLiteral("picture.bmp"));
        QFile file(pictureFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        Platform::SetHintWindowFactory([] { return std::make_unique<TMeasureHintWindow>(); });
    }
    void TearDown() override {
        window.reset();
        Platform::SetHintWindowFactory({});
        QDir::setCurrent(keptFolder);
    }

    TFrmMain& OpenWindow(PictureLoader loader = [](const QString&, Picture& target) {
        target = Picture(400, 300);
    }) {
        window = std::make_unique<TFrmMain>(std::move(loader));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    TFrmMain& OpenPicture() {
        OpenWindow();
        window->OpenDocument(pictureFile);
        return *window;
    }

    TDrawingSurface* Surface() { return window->PaintBox; }
    // The surface's pixels with the point in sight: the surface holds pixels
    // only for what the scroll box shows.
    const Picture& Shown(QPoint p) {
        window->ScrollBox1->ensureVisible(p.x(), p.y());
        Surface()->repaint();
        return Surface()->Pixels();
    }
    std::array<int, 3> Pixel(int x, int y) { return PixelBytes(Shown({x, y}), x, y); }
    // What the surface shows, as the document composes that part.
    QImage ComposedInSight() {
        return window->Document->Compose(Surface()->ViewRect()).Image().convertToFormat(QImage::Format_RGB32);
    }

    void Press(QPoint p) { QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, p); }
    void Release(QPoint p) { QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, p); }
    // A move with the given buttons held, delivered as the platform does.
    void Move(QPoint p, Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(QEvent::MouseMove, p, Surface()->mapToGlobal(p), Qt::NoButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(Surface(), &event);
    }
    void Drag(QPoint from, QPoint to) {
        Press(from);
        Move((from + to) / 2);
        Move(to);
        Release(to);
    }
    // A press and release in place, after the pointer came there.
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        Move(p, Qt::NoButton);
        QTest::mousePress(Surface(), button, Qt::NoModifier, p);
        QTest::mouseRelease(Surface(), button, Qt::NoModifier, p);
    }
    QMenu* Menu(const QString& title) {
        for (QAction* entry : window->MainMenu1->actions())
            if (entry->text() == title)
                return entry->menu();
        return nullptr;
    }
    QStringList CheckedEntries(QMenu* menu) {
        QStringList checked;
        for (QAction* entry : menu->actions())
            if (entry->isChecked())
                checked << entry->objectName();
        return checked;
    }
    QToolButton* Button(const char* name) { return window->findChild<QToolButton*>(QLatin1String(name)); }
};

