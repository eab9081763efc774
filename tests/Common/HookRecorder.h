/*
 * Installs two static handlers that store exception messages in static lists, which tests read
 * back as copies. Since the lists and handlers are shared by the whole process, only one recorder
 * should live at a time: a second would clear the first one's messages, and its end would remove
 * the handlers for both.
 */
#pragma once
// Catches what reaches the last-resort hooks during one test, and removes the catcher afterwards.
#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"

#include <mutex>
#include <string>
#include <vector>

class HookRecorder {
public:
    HookRecorder() {
        // Clearing comes before the handlers are set, so messages of an earlier test are dropped
        // and none of this one are lost.
        Reset();
        Lumo::LastResortHooks::SetUnobservedTaskExceptionHandler(&OnUnobserved);
        Lumo::LastResortHooks::SetUnhandledExceptionHandler(&OnUnhandled);
    }
    ~HookRecorder() {
        Lumo::LastResortHooks::SetUnobservedTaskExceptionHandler(nullptr);
        Lumo::LastResortHooks::SetUnhandledExceptionHandler(nullptr);
    }
    // The copy is made under the lock, so a handler on another thread can go on adding messages.
    static std::vector<std::string> Unobserved() { std::lock_guard l(Mutex()); return UnobservedList(); }
    static std::vector<std::string> Unhandled() { std::lock_guard l(Mutex()); return UnhandledList(); }

private:
    static std::mutex& Mutex() { static std::mutex m; return m; }
    static std::vector<std::string>& UnobservedList() { static std::vector<std::string> v; return v; }
    static std::vector<std::string>& UnhandledList() { static std::vector<std::string> v; return v; }
    static void Reset() {
        std::lock_guard l(Mutex());
        UnobservedList().clear();
        UnhandledList().clear();
    }
    static void OnUnobserved(std::exception_ptr e) noexcept {
        std::lock_guard l(Mutex());
        UnobservedList().push_back(Lumo::ExceptionMessage(e));
    }
    static void OnUnhandled(std::exception_ptr e) noexcept {
        std::lock_guard l(Mutex());
        UnhandledList().push_back(Lumo::ExceptionMessage(e));
    }
};
