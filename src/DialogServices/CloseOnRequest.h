#pragma once
// Close-on-request for windows: while enabled, the window follows its data context
// (WindowDataContext); when that data context is an ICloseRequester and raises CloseRequested, the
// window runs its close action if one is set, otherwise it closes as by its own close command (so
// its closing handlers, such as unsaved-changes checks, still run).
//
// The settings are kept on the window: "closeOnRequestIsEnabled", the action, and the window's
// wiring (the subscription state, created on enabling and dropped on disabling).
#include <QObject>

#include <functional>

class QWidget;

namespace Lumo::DialogServices {

class CloseOnRequest {
public:
    CloseOnRequest() = delete;

    using Action = std::function<void()>;

    static bool GetIsEnabled(const QWidget* window);
    // Enabling creates the window's wiring (once; enabling again keeps it); disabling drops it.
    static void SetIsEnabled(QWidget* window, bool enabled);
    static Action GetAction(const QWidget* window);
    static void SetAction(QWidget* window, Action action);
    // Sets the action, then enables close-on-request.
    static void SetActionAndEnable(QWidget* window, Action action);

    // The window's wiring object (its subscription state), or null when not enabled.
    static QObject* Wiring(const QWidget* window);
};

} // namespace Lumo::DialogServices
