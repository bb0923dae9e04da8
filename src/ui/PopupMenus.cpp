/*
 * Lets the platform's pop-up menus run as Qt menus. After InstallPopupMenus, each menu is rebuilt
 * as a QMenu at the point, and the chosen item's position comes back, or nothing on dismissal.
 */
#include "ui/PopupMenus.h"

#include "core/PopupMenu.h"

#include <QAction>
#include <QMenu>

namespace {

std::optional<int> RunPopupMenu(const TPopupMenu& menu, const QPoint& screenPoint) {
    QMenu shown;
    for (const TMenuItem& item : menu.Items) {
        QAction* action = shown.addAction(item.Caption);
        // Only checked items become checkable, so unchecked ones show no tick.
        action->setCheckable(item.Checked);
        action->setChecked(item.Checked);
    }
    const QAction* chosen = shown.exec(screenPoint);
    if (!chosen)
        return std::nullopt;
    // Each item adds exactly one action, in order, so the action's index equals the item's index
    // in menu.Items.
    return static_cast<int>(shown.actions().indexOf(chosen));
}

} // namespace

void InstallPopupMenus() {
    Platform::SetPopupMenuRunner(RunPopupMenu);
}
