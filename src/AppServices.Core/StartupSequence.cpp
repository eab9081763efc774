#include "AppServices.Core/StartupSequence.h"

#include "Common/LastResortHooks.h"
#include "Common/TaskCompletionSource.h"

#include <memory>
#include <optional>

namespace Lumo::AppServices::Core {

namespace {

// Runs a step to its end and keeps its failure for the report; started at once, awaited later.
struct StepOutcome {
    TaskCompletionSource<void> done;
    std::exception_ptr failure;
};

QCoro::Task<void> RunStep(std::function<QCoro::Task<void>()> step, std::function<void()> settled,
                          std::shared_ptr<StepOutcome> outcome) {
    try {
        // A step that throws before its first wait fails the same way as one that fails later.
        auto task = step();
        co_await task;
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    if (settled) {
        try {
            settled();
        } catch (...) {
            outcome->failure = std::current_exception();
        }
    }
    outcome->done.TrySetResult();
}

QCoro::Task<void> Report(const StartupWork& work, std::exception_ptr failure) {
    try {
        auto report = work.ReportFailureAsync(failure);
        co_await report;
    } catch (...) {
        LastResortHooks::ReportUnobservedTaskException(std::current_exception());
    }
}

QCoro::Task<void> ReportIfFailed(const StartupWork& work, std::shared_ptr<StepOutcome> outcome) {
    auto wait = outcome->done.Task();
    co_await wait;
    if (!outcome->failure) co_return;
    auto report = Report(work, outcome->failure);
    co_await report;
}

} // namespace

QCoro::Task<void> StartupSequence::RunAsync(StartupWork work) {
    auto dataLoad = std::make_shared<StepOutcome>();
    auto update = std::make_shared<StepOutcome>();
    // Both steps are started before either is awaited. Each holds its own task object alive until
    // it ends; the outcomes carry the results to the reports.
    auto loadTask = std::make_shared<QCoro::Task<void>>(RunStep(work.LoadDataAsync, work.DataSettled, dataLoad));
    auto updateTask = std::make_shared<QCoro::Task<void>>(RunStep(work.UpdateStatusAsync, nullptr, update));

    if (work.EarlierFailure) {
        auto reportEarlier = Report(work, work.EarlierFailure);
        co_await reportEarlier;
    }
    auto reportLoad = ReportIfFailed(work, dataLoad);
    co_await reportLoad;
    if (work.FollowUpAsync) {
        auto followUp = std::make_shared<StepOutcome>();
        auto followTask = RunStep(work.FollowUpAsync, nullptr, followUp);
        auto reportFollowUp = ReportIfFailed(work, followUp);
        co_await reportFollowUp;
        co_await followTask;
    }
    auto reportUpdate = ReportIfFailed(work, update);
    co_await reportUpdate;
    co_await *loadTask;
    co_await *updateTask;
}

} // namespace Lumo::AppServices::Core
