#pragma once
// The window that owns dialogs raised from view-model code that has no window of its own. Qt has
// no notion of an application's main window, so the shell names it once it has built it.
class QWidget;

namespace Lumo::Controls::SwissEph {

class DialogOwner {
public:
    DialogOwner() = delete;

    // The main window, or null when none was named, it is gone, or there is no widget application.
    static QWidget* MainWindow();
    // Called by the shell when the main window exists (null forgets it).
    static void SetMainWindow(QWidget* window);
};

} // namespace Lumo::Controls::SwissEph
