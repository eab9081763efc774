#pragma once
// Where failures that nobody observed go: a detached task that failed, a job posted to the UI thread
// that threw. Common code sits below the log file and the application's last-resort handlers, so it
// reports through these two hooks; the last-resort handlers (Infrastructure) install themselves here
// when the application starts.
//
// Usage:
//   Lumo::LastResortHooks::ReportUnobservedTaskException(std::current_exception());   // from a catch
//   Lumo::LastResortHooks::ReportUnhandledException(std::current_exception());
// While no handler is installed (unit tests, tools) a report is written to standard error through
// qCritical, so a failure is never dropped silently.
#include <exception>

namespace Lumo::LastResortHooks {

using Handler = void (*)(std::exception_ptr error) noexcept;

// Installs (or, with nullptr, removes) the handler of each kind. Thread-safe.
void SetUnobservedTaskExceptionHandler(Handler handler) noexcept;
void SetUnhandledExceptionHandler(Handler handler) noexcept;

// A detached task ended with a failure that no awaiter will see. Never throws.
void ReportUnobservedTaskException(std::exception_ptr error) noexcept;
// An exception reached an event-loop boundary (a posted job, a slot). Never throws.
void ReportUnhandledException(std::exception_ptr error) noexcept;

} // namespace Lumo::LastResortHooks
