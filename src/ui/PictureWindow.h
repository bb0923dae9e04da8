#pragma once

#include <QWidget>

#include "core/Document.h"

// A window that shows a document's composite picture.
class TPictureWindow : public QWidget {
public:
    explicit TPictureWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TVectorGraph document_;
};
