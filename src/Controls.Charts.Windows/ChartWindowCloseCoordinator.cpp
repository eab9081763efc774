#include "Controls.Charts.Windows/ChartWindowCloseCoordinator.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.Windows/OwnedWindows.h"
#include "Controls.Charts/IUnsavedChangesWindow.h"

#include <QPointer>

#include <unordered_set>
#include <vector>

namespace Lumo::Controls::Charts {

namespace {

// Owners whose coordination is running. Only the UI thread touches it, so it needs no lock: it guards
// against a second close request arriving while a question shows, not against other threads.
std::unordered_set<const QWidget*>& Running() {
    static std::unordered_set<const QWidget*> running;
    return running;
}

// Takes the owner out of the running set however the call ends, failures included.
class RunningEntry {
public:
    explicit RunningEntry(const QWidget* owner) : m_owner(owner) { Running().insert(owner); }
    ~RunningEntry() { Running().erase(m_owner); }
    RunningEntry(const RunningEntry&) = delete;
    RunningEntry& operator=(const RunningEntry&) = delete;

private:
    const QWidget* m_owner;
};

struct AskedWindow {
    QPointer<QWidget> Widget; // a window closed and destroyed while another question shows is skipped
    IUnsavedChangesWindow* Window = nullptr;
    IUnsavedChangesWindow* Live() const { return Widget.isNull() ? nullptr : Window; }
};

} // namespace

bool ChartWindowCloseCoordinator::IsRunning(const QWidget* owner) { return Running().contains(owner); }

QCoro::Task<bool> ChartWindowCloseCoordinator::TryResolveUnsavedChangesAsync(QWidget* owner) {
    if (!owner) throw ArgumentNullException("Value cannot be null. (Parameter 'owner')", "owner");
    if (IsRunning(owner)) co_return false;
    RunningEntry entry(owner);

    std::vector<AskedWindow> snapshot;
    for (QWidget* widget : OwnedWindows::Of(owner))
        if (auto* window = dynamic_cast<IUnsavedChangesWindow*>(widget))
            snapshot.push_back(AskedWindow{widget, window});

    std::vector<IUnsavedChangesWindow*> discarded;
    for (const AskedWindow& asked : snapshot) {
        IUnsavedChangesWindow* window = asked.Live();
        if (!window) continue;
        const UnsavedChangesResolution answer = co_await window->TryResolveUnsavedChangesAsync();
        if (answer == UnsavedChangesResolution::Cancel) {
            for (const AskedWindow& each : snapshot)
                if (IUnsavedChangesWindow* live = each.Live()) live->SetIsCloseConfirmed(false);
            co_return false;
        }
        if (answer == UnsavedChangesResolution::Discard && !asked.Widget.isNull()) discarded.push_back(window);
    }

    for (const AskedWindow& asked : snapshot)
        if (IUnsavedChangesWindow* live = asked.Live())
            for (IUnsavedChangesWindow* window : discarded)
                if (window == live) live->SetIsCloseConfirmed(true);
    co_return true;
}

} // namespace Lumo::Controls::Charts
