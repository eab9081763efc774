#include "Infrastructure/LastResortExceptionHandlers.h"

#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace Lumo::Infrastructure {

namespace {

std::mutex g_installLock;
std::atomic<std::shared_ptr<Logging::ILogger>> g_unhandledLogger;
std::atomic<std::shared_ptr<Logging::ILogger>> g_unobservedLogger;
std::atomic<std::terminate_handler> g_previousTerminate{nullptr};
bool g_terminateInstalled = false;  // guarded by g_installLock

// Only std::exception objects are logged as exceptions.
std::exception_ptr AsLoggableException(const std::exception_ptr& error) {
    if (!error) return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception&) {
        return error;
    } catch (...) {
        return nullptr;
    }
}

[[noreturn]] void OnTerminate() {
    LastResortExceptionHandlers::OnUnhandledException(std::current_exception(), true);
    std::terminate_handler previous = g_previousTerminate.load();
    if (previous && previous != &OnTerminate) previous();
    std::abort();
}

// Common code (posted UI jobs, timers, detached tasks) reports through its hooks; while installed,
// they lead here. A job that threw at the event loop does not end the process.
void OnUnhandledAtEventLoop(std::exception_ptr error) noexcept {
    LastResortExceptionHandlers::OnUnhandledException(std::move(error), false);
}
void OnUnobservedTask(std::exception_ptr error) noexcept {
    LastResortExceptionHandlers::OnUnobservedTaskException(std::move(error));
}

void DetachLocked() {
    LastResortHooks::SetUnobservedTaskExceptionHandler(nullptr);
    LastResortHooks::SetUnhandledExceptionHandler(nullptr);
    g_unhandledLogger.store(nullptr);
    g_unobservedLogger.store(nullptr);
    if (g_terminateInstalled) {
        // Restore the earlier handler unless someone has replaced ours since.
        if (std::get_terminate() == &OnTerminate) std::set_terminate(g_previousTerminate.load());
        g_terminateInstalled = false;
    }
}

} // namespace

void LastResortExceptionHandlers::Install(std::shared_ptr<Logging::ILogger> logger) {
    if (!logger) throw ArgumentNullException("Value cannot be null. (Parameter 'logger')", "logger");
    std::lock_guard lock(g_installLock);
    DetachLocked();
    g_unhandledLogger.store(logger);
    g_unobservedLogger.store(logger);
    g_previousTerminate.store(std::set_terminate(&OnTerminate));
    g_terminateInstalled = true;
    LastResortHooks::SetUnobservedTaskExceptionHandler(&OnUnobservedTask);
    LastResortHooks::SetUnhandledExceptionHandler(&OnUnhandledAtEventLoop);
}

void LastResortExceptionHandlers::Detach() {
    std::lock_guard lock(g_installLock);
    DetachLocked();
}

void LastResortExceptionHandlers::OnUnhandledException(std::exception_ptr error, bool isTerminating) noexcept {
    try {
        if (auto logger = g_unhandledLogger.load())
            logger->LogCritical(AsLoggableException(error), "Unhandled exception (terminating: {IsTerminating})",
                                isTerminating);
    } catch (...) {
        // The last resort has nowhere left to report to.
    }
}

void LastResortExceptionHandlers::OnUnobservedTaskException(std::exception_ptr error) noexcept {
    try {
        if (auto logger = g_unobservedLogger.load()) logger->LogError(error, "Unobserved task exception");
    } catch (...) {
    }
}

} // namespace Lumo::Infrastructure
