#pragma once

#include "core/Platform.h"

#include <QWidget>

// The small floating window in which measuring objects show their live value.
class TMeasureHintWindow : public QWidget, public IHintWindow {
    Q_OBJECT
public:
    TMeasureHintWindow();

    // Shows the text at the screen rectangle, grown where the text needs more.
    void ActivateHint(const QRect& screenRect, const QString& text) override;
    void ReleaseHandle() override { hide(); }
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
