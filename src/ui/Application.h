#pragma once

#include <QApplication>

// The application object; its notify() is the one top-level error display:
// an exception escaping any handler or paint is shown in a message box and
// the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error's text in a message box.
void ShowError(const QString& message);
// Maps the face names the program uses to installed fonts with Chinese glyphs.
void InstallFontSubstitutes();
int RunTorvane(int argc, char* argv[]);
