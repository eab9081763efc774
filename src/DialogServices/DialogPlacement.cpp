#include "DialogServices/DialogPlacement.h"

#include <QApplication>
#include <QWidget>

namespace Lumo::DialogServices {

QWidget* DialogPlacement::ActiveWindow(QWidget* mainWindow) {
    // Only one window of the application can hold the input focus, so the first active window in
    // opening order is the active window itself. Pop-up menus and tool tips are not windows a dialog
    // can belong to.
    if (QWidget* active = QApplication::activeWindow();
        active && active->isVisible() && !(active->windowType() == Qt::Popup || active->windowType() == Qt::ToolTip)) {
        return active;
    }
    return mainWindow;
}

WindowStartupLocation DialogPlacement::StartupLocationFor(const QWidget* owner, const QWidget* mainWindow) {
    if (mainWindow && owner == mainWindow) return WindowStartupLocation::CenterScreen;
    return WindowStartupLocation::CenterOwner;
}

} // namespace Lumo::DialogServices
