#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One command of a pop-up menu; a checked item shows a check mark.
struct TMenuItem {
    QString Caption;
    bool Checked = false;
    std::function<void(TMenuItem& sender)> OnClick;
};

// A small menu that an object owns and shows at the pointer.
class TPopupMenu {
public:
    // Shows the menu at a screen point, waits for the user and runs the chosen
    // item's handler; nothing happens when the menu is closed without a choice.
    void Popup(const QPoint& screenPoint);

    std::vector<TMenuItem> Items;
};

namespace Platform {
// Shows the menu modally at the screen point and answers the index of the
// chosen item, or none.
using PopupMenuRunner =
    std::function<std::optional<int>(const TPopupMenu& menu, const QPoint& screenPoint)>;
// The shell installs the real menu; without it nothing is ever chosen.
void SetPopupMenuRunner(PopupMenuRunner runner);
} // namespace Platform
