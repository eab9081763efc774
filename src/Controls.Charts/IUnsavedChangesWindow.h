#pragma once
// A window that may hold unsaved edits: the chart window and the two settings windows. Before the main
// window closes, the close coordinator asks each of them in turn and may let them close without a
// question of their own (`IsCloseConfirmed`).
#include <qcoro/qcorotask.h>

#include <cstdint>

namespace Lumo::Controls::Charts {

enum class UnsavedChangesResolution : std::int32_t {
    Proceed = 0, // nothing to lose, or saved
    Discard = 1, // the user chose to drop the changes
    Cancel = 2,  // the window must stay open
};

class IUnsavedChangesWindow {
public:
    virtual ~IUnsavedChangesWindow() = default;

    // Resolves the window's unsaved changes, asking the user when there are any. Answers Discard at
    // once while the close is confirmed. Failures of the question or of a save reach the caller.
    virtual QCoro::Task<UnsavedChangesResolution> TryResolveUnsavedChangesAsync() = 0;

    // While set, the window closes without asking.
    virtual bool IsCloseConfirmed() const = 0;
    virtual void SetIsCloseConfirmed(bool value) = 0;
};

} // namespace Lumo::Controls::Charts
