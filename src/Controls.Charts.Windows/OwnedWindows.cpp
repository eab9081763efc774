#include "Controls.Charts.Windows/OwnedWindows.h"

#include "Controls.Charts/IUnsavedChangesWindow.h"

#include "Common/Exceptions.h"

#include <QPointer>

#include <algorithm>
#include <unordered_map>

namespace Lumo::Controls::Charts {

namespace {

// Per owner, its owned windows in the order they became owned. An owner's entry goes when the owner is
// destroyed; windows that were destroyed meanwhile are dropped when the list is next read.
std::unordered_map<const QWidget*, std::vector<QPointer<QWidget>>>& Registry() {
    static std::unordered_map<const QWidget*, std::vector<QPointer<QWidget>>> registry;
    return registry;
}

} // namespace

void OwnedWindows::ShowOwned(QWidget* window, QWidget* owner) {
    if (!owner) throw ArgumentNullException("Value cannot be null. (Parameter 'owner')", "owner");
    if (!window) throw ArgumentNullException("Value cannot be null. (Parameter 'window')", "window");
    if (window == owner) throw ArgumentException("A window cannot own itself.", "owner");
    if (!owner->isVisible())
        throw InvalidOperationException(
            "The owner window has been closed or is not shown; a window can only be owned by a shown window.");

    auto& registry = Registry();
    auto [entry, added] = registry.try_emplace(owner);
    if (added) {
        QObject::connect(owner, &QObject::destroyed, [owner] { Registry().erase(owner); });
    }
    auto& list = entry->second;
    // A window owned again moves to the end: it became owned anew.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [window](const QPointer<QWidget>& p) { return p.isNull() || p == window; }),
               list.end());
    if (window->parentWidget() != owner || !window->isWindow())
        window->setParent(owner, window->windowFlags() | Qt::Window);
    list.emplace_back(window);
    window->show();
}

std::vector<QWidget*> OwnedWindows::Of(const QWidget* owner) {
    std::vector<QWidget*> windows;
    if (!owner) return windows;
    const auto isOpenOwned = [owner](const QWidget* window) {
        // Re-parented elsewhere, or closed: no longer this owner's.
        return window->parentWidget() == owner && window->isWindow() && !window->isHidden();
    };
    auto& registry = Registry();
    if (const auto entry = registry.find(owner); entry != registry.end()) {
        auto& list = entry->second;
        list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QWidget>& p) { return p.isNull(); }),
                   list.end());
        for (const auto& window : list)
            if (isOpenOwned(window)) windows.push_back(window.data());
    }
    // Windows that code elsewhere made the owner's by plain parenting still belong to it; they follow,
    // in the order they were parented, so that none escapes the owner's close.
    for (QObject* child : owner->children()) {
        auto* window = qobject_cast<QWidget*>(child);
        if (!window || !isOpenOwned(window)) continue;
        if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
    }
    return windows;
}

void OwnedWindows::CloseWithOwner(const QWidget* owner) {
    for (QWidget* window : Of(owner)) {
        if (auto* unsaved = dynamic_cast<IUnsavedChangesWindow*>(window)) unsaved->SetIsCloseConfirmed(true);
        window->close();
    }
}

} // namespace Lumo::Controls::Charts
