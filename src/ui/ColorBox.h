#pragma once

#include "core/Colors.h"

#include <QComboBox>

// A drop-down list of colour swatches with their names: the sixteen standard
// colours, four extended ones and the system colours, with no custom entry.
// A colour given to it that is not in the list selects no item and is what
// the box reports until an item is chosen.
class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);

    TColor Selected() const;
    void SetSelected(TColor color);

private:
    TColor unlisted_ = clBlack;
};
