/*
 * Keeps one process-wide handler for each kind of report and passes a report to it, or to
 * qCritical while none is set. The handlers are atomic pointers, so they can be set on one thread
 * while another reports, without a lock.
 */
#include "Common/LastResortHooks.h"

#include <QtGlobal>

#include <atomic>
#include <exception>

namespace Lumo::LastResortHooks {

namespace {

std::atomic<Handler> g_unobserved{nullptr};
std::atomic<Handler> g_unhandled{nullptr};

void WriteToStandardError(const char* kind, const std::exception_ptr& error) noexcept {
    try {
        // Rethrowing a null exception_ptr is undefined, so this case must be handled before the
        // rethrow below.
        if (!error) {
            qCritical("%s (no exception)", kind);
            return;
        }
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            qCritical("%s: %s", kind, e.what());
        } catch (...) {
            qCritical("%s of an unknown type", kind);
        }
    } catch (...) {
        // Nothing is left to report to.
    }
}

} // namespace

void SetUnobservedTaskExceptionHandler(Handler handler) noexcept { g_unobserved.store(handler); }
void SetUnhandledExceptionHandler(Handler handler) noexcept { g_unhandled.store(handler); }

void ReportUnobservedTaskException(std::exception_ptr error) noexcept {
    // The pointer is loaded once into a local: testing and calling the global separately could
    // call null if another thread removed the handler in between.
    if (Handler handler = g_unobserved.load()) {
        handler(std::move(error));
        return;
    }
    WriteToStandardError("Unobserved task exception", error);
}

void ReportUnhandledException(std::exception_ptr error) noexcept {
    if (Handler handler = g_unhandled.load()) {
        handler(std::move(error));
        return;
    }
    WriteToStandardError("Unhandled exception", error);
}

} // namespace Lumo::LastResortHooks
