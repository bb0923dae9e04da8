/*
 * Keeps one process-wide runner for pop-up menus; Popup asks it for a choice and calls the chosen
 * item's OnClick, doing nothing when there is no runner, no choice or an index outside Items.
 */
#include "core/PopupMenu.h"

namespace {

Platform::PopupMenuRunner& Runner() {
    static Platform::PopupMenuRunner runner;
    return runner;
}

} // namespace

void Platform::SetPopupMenuRunner(PopupMenuRunner runner) {
    Runner() = std::move(runner);
}

void TPopupMenu::Popup(const QPoint& screenPoint) {
    if (!Runner())
        return;
    const std::optional<int> chosen = Runner()(*this, screenPoint);
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(Items.size()))
        return;
    TMenuItem& item = Items[static_cast<size_t>(*chosen)];
    if (item.OnClick)
        item.OnClick(item);
}
