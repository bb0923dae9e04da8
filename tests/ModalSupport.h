#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

// Runs the action on the next modal window or pop-up menu of the given kind
// once it is up, so a test can answer a dialog or a menu that its code under
// test shows with exec().
template <typename Window> void WhenModal(std::function<void(Window*)> action) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* shown = QApplication::activePopupWidget();
        if (!shown)
            shown = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<Window*>(shown)) {
            timer->stop();
            timer->deleteLater();
            action(window);
        }
    });
    timer->start(5);
}

// Types a name into a file dialog and accepts it, as a user would.
inline void TypeAndAccept(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit)
        edit->setText(name);
    static_cast<QDialog*>(dialog)->accept(); // as the accept button does
}
