#pragma once
// Before a window closes with the windows it owns (the main window at its close or at shut-down), each
// owned window that may hold unsaved edits is asked to resolve them, one at a time so that at most one
// question shows.
#include <qcoro/qcorotask.h>

#include <QWidget>

namespace Lumo::Controls::Charts {

class ChartWindowCloseCoordinator {
public:
    ChartWindowCloseCoordinator() = delete;

    // True when every owned window resolved its changes and the owner may close; false when one
    // answered Cancel (then no window stays close-confirmed, so a later close asks each again) or when
    // a coordination for this owner is already running (its questions are showing; no second series
    // starts). On success the windows that discarded their changes are marked close-confirmed, so
    // their own closing does not ask again. A failing window ends the call with its failure, flags
    // unchanged. UI thread only.
    static QCoro::Task<bool> TryResolveUnsavedChangesAsync(QWidget* owner);

    // Whether a coordination for the owner is running.
    static bool IsRunning(const QWidget* owner);
};

} // namespace Lumo::Controls::Charts
