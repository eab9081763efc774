#pragma once
// The owner and start-up-location rules of dialogs.
//
// A dialog that belongs to the current work (name entry, confirmations, the preset save-error
// notice) is owned by the window the user is working in and centred on it; over the main window it
// is centred on the screen instead. The application has one main window, which the caller passes
// in (the shell hands these rules to the services it registers, bound to its main window).
#include "DialogServices/WindowStartupLocation.h"

class QWidget;

namespace Lumo::DialogServices {

class DialogPlacement {
public:
    DialogPlacement() = delete;

    // The active window of the application (the one with the input focus); when none is active, the
    // main window; null when neither exists.
    static QWidget* ActiveWindow(QWidget* mainWindow);

    // Centred on the screen when the owner is the main window (the same object, and a main window
    // exists); centred on the owner otherwise.
    static WindowStartupLocation StartupLocationFor(const QWidget* owner, const QWidget* mainWindow);
};

} // namespace Lumo::DialogServices
