#pragma once
// The work that follows the main window's first showing: the data load and the update check side by
// side, then the reports of their failures one at a time, in a fixed order, so that at most one
// start-up box is open at once.
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace Lumo::AppServices::Core {

struct StartupWork {
    std::function<QCoro::Task<void>()> LoadDataAsync;
    // Runs when the data load has ended, whether it succeeded or not (opens the start-up data gate).
    std::function<void()> DataSettled;
    std::function<QCoro::Task<void>()> FollowUpAsync;
    std::function<QCoro::Task<void>()> UpdateStatusAsync;
    std::function<QCoro::Task<void>(std::exception_ptr)> ReportFailureAsync;
    // A failure from before the sequence (the ephemeris initialisation), or none: reported first,
    // while the two steps already run.
    std::exception_ptr EarlierFailure;
};

class StartupSequence {
public:
    StartupSequence() = delete;

    // 1. starts the data load (then DataSettled) and, right after, the update step; neither waits
    //    for the other;
    // 2. reports the earlier failure if there is one, then a failed data load, then runs the follow-up and reports its failure, then reports a
    //    failed update step; each report is awaited before the next step starts.
    // A report that itself fails is handed to the last-resort log, and the sequence goes on, so the
    // later reports still come. Completes when every step has run.
    static QCoro::Task<void> RunAsync(StartupWork work);
};

} // namespace Lumo::AppServices::Core
