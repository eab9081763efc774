#pragma once
// Routes exceptions that nothing else caught into the log.
//
// Two kinds reach it:
// - an unhandled exception: one that reaches std::terminate (logged with "terminating: True", then the
//   earlier terminate handler runs), or one that reached the event loop's boundary, where the
//   application's QApplication::notify override catches it and calls OnUnhandledException(error, false);
// - an unobserved task exception: a detached task failed and nobody awaited its result. Tasks are
//   detached through Lumo::TaskGuard::Detach (Common/TaskGuard.h), which reports such a failure through
//   Common's LastResortHooks; Install connects those hooks to OnUnobservedTaskException, and the
//   unhandled-exception hook (a posted UI job or timer callback that threw) to OnUnhandledException
//   with "terminating: False".
#include "Common/Logging.h"

#include <exception>
#include <memory>

namespace Lumo::Infrastructure {

class LastResortExceptionHandlers {
public:
    LastResortExceptionHandlers() = delete;

    // Replaces any earlier installation. A missing logger fails with ArgumentNullException ("logger").
    static void Install(std::shared_ptr<Logging::ILogger> logger);
    // Removes whichever handlers are installed and restores the earlier terminate handler.
    static void Detach();

    // Logs at Critical "Unhandled exception (terminating: {IsTerminating})" with the exception (none when
    // it is not a std::exception). Does nothing while no handlers are installed; never throws.
    static void OnUnhandledException(std::exception_ptr error, bool isTerminating) noexcept;
    // Logs at Error "Unobserved task exception" with the exception. Does nothing while no handlers are
    // installed; never throws.
    static void OnUnobservedTaskException(std::exception_ptr error) noexcept;
};

} // namespace Lumo::Infrastructure
