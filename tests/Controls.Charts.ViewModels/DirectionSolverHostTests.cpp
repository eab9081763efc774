// The coalescing operation and the direction solver host: one rerun per burst, delivery only for a
// current run, stored and superseded failures, the transient-failure rebuild, waiters and disposal.
#include "ChartTestEnvironment.h"
#include "FakeDirectionSolver.h"

#include "Common/LastResortHooks.h"
#include "Controls.Charts.ViewModels/CoalescingOperation.h"
#include "Controls.Charts.ViewModels/DirectionSolverHost.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

namespace ChartTests {
namespace {

using VM::CoalescingOperation;
using VM::DirectionSolverHost;

// Operations whose runs the test ends one by one, oldest first.
struct ControlledRuns {
    // Runs that have started and not ended, oldest first, each completed by EndNext or FailNext.
    std::deque<Lumo::TaskCompletionSource<int>> Pending;
    std::vector<std::stop_token> Tokens;
    std::vector<int> Results;
    std::vector<std::string> Failures;
    int Started = 0;

    // The three functions capture this object, so it has to outlive the operation it returns. They
    // are, in order, the run, the result handler and the failure handler.
    CoalescingOperation<int> Make() {
        return CoalescingOperation<int>(
            [this](std::stop_token token) -> QCoro::Task<int> {
                // QCoro tasks start running when called, so the count and the token are recorded
                // inside Request and a test can check them without processing events.
                ++Started;
                Tokens.push_back(token);
                Pending.emplace_back();
                // A copy that shares the pending result. The deque element itself is gone by the
                // time the run resumes.
                auto result = Pending.back();
                co_return co_await result;
            },
            [this](int value) { Results.push_back(value); },
            [this](std::exception_ptr error) { Failures.push_back(Lumo::ExceptionMessage(error)); });
    }
    // Needs a pending run. It is removed before it is completed because processing may start a
    // rerun, which appends a new entry to the same queue.
    void EndNext(int value) {
        auto run = Pending.front();
        Pending.pop_front();
        run.SetResult(value);
        ChartEnvironment::Process();
    }
    void FailNext(std::exception_ptr error) {
        auto run = Pending.front();
        Pending.pop_front();
        run.SetException(std::move(error));
        ChartEnvironment::Process();
    }
};

// Four requests give two runs: the first starts at once and the other three merge into a single
// pending rerun. The result 1 belongs to the superseded run and is dropped, so only 2 is
// delivered.
TEST(CoalescingOperationTest, RequestsDuringARunGiveOneRerunAndOnlyItsResultIsDelivered) {
    ControlledRuns runs;
    auto operation = runs.Make();
    operation.Request();
    operation.Request();
    operation.Request();
    operation.Request();
    EXPECT_EQ(runs.Started, 1);
    EXPECT_TRUE(operation.IsRerunRequested());
    runs.EndNext(1);
    EXPECT_TRUE(runs.Results.empty()) << "the first run was superseded";
    EXPECT_EQ(runs.Started, 2);
    EXPECT_TRUE(runs.Tokens[0].stop_requested()) << "starting a run cancels the previous source";
    runs.EndNext(2);
    EXPECT_EQ(runs.Results, std::vector<int>{2});
    EXPECT_EQ(runs.Started, 2);
    EXPECT_FALSE(operation.IsRunning());
}

// Failures and results are treated differently: a superseded result is dropped, while a superseded
// failure is still reported. Cancellation reaches neither handler, but in no case is a pending
// rerun lost.
TEST(CoalescingOperationTest, EndingsOfARunAndWhatReachesTheHandlers) {
    struct Case {
        const char* name;
        bool rerunPending;
        std::exception_ptr error;
        std::size_t results;
        std::size_t failures;
        int startedAfter;
    };
    const Case cases[] = {
        {"cancellation: neither handler, the rerun still starts", true,
         std::make_exception_ptr(Lumo::OperationCanceledException()), 0, 0, 2},
        {"failure with a rerun pending: reported all the same", true,
         std::make_exception_ptr(Lumo::InvalidOperationException("broken")), 0, 1, 2},
        {"failure of a current run: reported", false, std::make_exception_ptr(Lumo::InvalidOperationException("broken")),
         0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlledRuns runs;
        auto operation = runs.Make();
        operation.Request();
        // Made while the first run is still pending, so it becomes a rerun and not a second run
        // beside it.
        if (c.rerunPending) operation.Request();
        runs.FailNext(c.error);
        EXPECT_EQ(runs.Results.size(), c.results);
        EXPECT_EQ(runs.Failures.size(), c.failures);
        EXPECT_EQ(runs.Started, c.startedAfter);
        while (!runs.Pending.empty()) runs.EndNext(0);
    }
}

// At file level because the hook takes the plain address of RecordUnobserved, which has no
// captures to carry a list.
std::vector<std::string> g_unobserved;
void RecordUnobserved(std::exception_ptr error) noexcept { g_unobserved.push_back(Lumo::ExceptionMessage(error)); }

TEST(CoalescingOperationTest, AHandlerThatThrowsIsReportedOnceAndTheRerunStillStarts) {
    // One handler throws at a time: the result handler on a current result, the failure handler on a
    // failed run. Either is reported once to the last-resort hook, and a rerun asked for meanwhile
    // (from the handler itself) still starts.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failure handler" : "result handler");
        int started = 0;
        std::deque<Lumo::TaskCompletionSource<int>> pending;
        // Optional so that the handler below can refer to the operation before it is constructed;
        // the handler itself runs only after emplace.
        std::optional<CoalescingOperation<int>> operation;
        // Asks for the rerun first and throws afterwards, so the request is already noted when the
        // exception leaves the handler.
        const auto throwAfterAskingAgain = [&] {
            operation->Request();
            throw Lumo::InvalidOperationException("the handler broke");
        };
        operation.emplace(
            [&](std::stop_token) -> QCoro::Task<int> {
                ++started;
                pending.emplace_back();
                auto result = pending.back();
                co_return co_await result;
            },
            [&](int) { throwAfterAskingAgain(); }, [&](std::exception_ptr) { throwAfterAskingAgain(); });
        // The list is shared by both passes of the loop, so what the first pass recorded must go.
        g_unobserved.clear();
        Lumo::LastResortHooks::SetUnobservedTaskExceptionHandler(&RecordUnobserved);
        operation->Request();
        auto first = pending.front();
        pending.pop_front();
        if (failing)
            first.SetException(std::make_exception_ptr(Lumo::InvalidOperationException("broken")));
        else
            first.SetResult(1);
        ChartEnvironment::Process();
        // Removed before the checks, so the process-wide hook does not stay installed for later
        // tests.
        Lumo::LastResortHooks::SetUnobservedTaskExceptionHandler(nullptr);
        // Just one entry: in the failing pass the run's own "broken" went to the failure handler,
        // and only the handler's exception reaches the hook.
        EXPECT_EQ(g_unobserved, std::vector<std::string>{"the handler broke"});
        EXPECT_EQ(started, 2) << "the rerun asked for by the handler starts";
        // Disposal has to come before the leftover run is ended. Otherwise its result would call
        // the throwing handler again, which asks for another run, and the loop below would never
        // empty the queue.
        operation->Dispose();
        while (!pending.empty()) {
            auto run = pending.front();
            pending.pop_front();
            run.SetResult(0);
        }
        ChartEnvironment::Process();
    }
}

TEST(CoalescingOperationTest, DisposalCancelsTheRunDropsItsResultAndStartsNothing) {
    ControlledRuns runs;
    {
        // The inner scope destroys the operation while its run is still pending, so the run ended
        // below outlives its owner.
        auto operation = runs.Make();
        operation.Request();
        operation.Request();
        operation.Dispose();
        EXPECT_TRUE(runs.Tokens[0].stop_requested());
        // A request after disposal is ignored; Started staying at 1 covers both this one and the
        // rerun pending when Dispose was called.
        operation.Request();
    }
    // The operation is gone; its run ends later without touching anything.
    runs.EndNext(7);
    EXPECT_TRUE(runs.Results.empty());
    EXPECT_EQ(runs.Started, 1);
}

// --- The solver host ---------------------------------------------------------------------------------

struct HostFixture {
    std::deque<Lumo::TaskCompletionSource<std::shared_ptr<FakeDirectionSolver>>> Builds;
    std::vector<std::string> Reported;
    // What the host is told when it asks whether a failure is transient. The predicate reads the
    // field at the moment it is called, so a test must set it before the build fails.
    bool Transient = false;
    int Built = 0;

    // The functions capture the fixture, so tests declare it ahead of the host and it is destroyed
    // after it. They are, in order, the build, the report of a failure and the transient test.
    std::unique_ptr<DirectionSolverHost<FakeDirectionSolver>> Make() {
        return std::make_unique<DirectionSolverHost<FakeDirectionSolver>>(
            [this](std::stop_token) -> QCoro::Task<std::shared_ptr<FakeDirectionSolver>> {
                ++Built;
                Builds.emplace_back();
                auto build = Builds.back();
                co_return co_await build;
            },
            [this](std::exception_ptr error) { Reported.push_back(Lumo::ExceptionMessage(error)); },
            [this](const std::exception_ptr&) { return Transient; });
    }
    // Completes the oldest build and processes events, so waiters have resumed on return. A test
    // that must look at the state between those two steps completes the build by hand.
    std::shared_ptr<FakeDirectionSolver> Finish() {
        auto solver = std::make_shared<FakeDirectionSolver>();
        auto build = Builds.front();
        Builds.pop_front();
        build.SetResult(solver);
        ChartEnvironment::Process();
        return solver;
    }
    void Fail(const std::string& message) {
        auto build = Builds.front();
        Builds.pop_front();
        build.SetException(std::make_exception_ptr(Lumo::InvalidOperationException(message)));
        ChartEnvironment::Process();
    }
};

// Starts EnsureAsync and keeps its outcome for the test to look at.
struct Waiter {
    // The outer optional tells "no answer yet" from an answer that is a null pointer.
    std::optional<std::shared_ptr<FakeDirectionSolver>> Solver;
    std::optional<std::string> Error;
    bool Canceled = false;
    bool Done = false;
    // Runs at once up to the first real wait, so an immediate answer is visible as soon as the
    // call returns. The coroutine writes to this object and the test keeps the task in a local
    // variable.
    QCoro::Task<void> Run(DirectionSolverHost<FakeDirectionSolver>& host, std::stop_token token = {}) {
        try {
            auto ensure = host.EnsureAsync(token);
            Solver = co_await std::move(ensure);
        } catch (const Lumo::OperationCanceledException&) {
            // Caught ahead of the general handler, so a cancelled wait is recorded as Canceled and
            // leaves Error empty.
            Canceled = true;
        } catch (const std::exception& error) {
            Error = error.what();
        }
        Done = true;
    }
};

TEST(DirectionSolverHostTest, WithoutABuildFunctionTheHostRefusesToWait) {
    DirectionSolverHost<FakeDirectionSolver> host;
    EXPECT_FALSE(host.IsEnabled());
    Waiter waiter;
    auto run = waiter.Run(host);
    // The refusal is there without any event processing, so a wait that could never end does not
    // begin.
    EXPECT_EQ(waiter.Error, std::string(DirectionSolverHost<FakeDirectionSolver>::NoBuildFunctionMessage));
    host.RequestBuild();
    EXPECT_EQ(host.RequestCount(), 0);
}

TEST(DirectionSolverHostTest, WaitersGetTheNewSolverNeverInlineAndAHeldSolverIsHandedOutAtOnce) {
    HostFixture fixture;
    auto host = fixture.Make();
    int changes = 0;
    Lumo::EventSubscription<> changed(host->SolverChanged(), [&] { ++changes; });
    Waiter first;
    auto run = first.Run(*host);
    EXPECT_EQ(fixture.Built, 1) << "EnsureAsync with nothing held starts a build";

    auto solver = std::make_shared<FakeDirectionSolver>();
    auto build = fixture.Builds.front();
    fixture.Builds.pop_front();
    // Completed by hand because Finish would process events straight away and hide whether the
    // waiter resumed inside this call.
    build.SetResult(solver);
    EXPECT_FALSE(first.Done) << "a waiter is not resumed inside the code that completes it";
    ChartEnvironment::Process();
    ASSERT_TRUE(first.Done);
    EXPECT_EQ(*first.Solver, solver);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(host->Held());
    EXPECT_FALSE(host->Held()->Lifetime.stop_requested());

    Waiter second;
    auto again = second.Run(*host);
    // No events were processed since the call, so the held solver was handed out without
    // suspending.
    EXPECT_TRUE(second.Done);
    EXPECT_EQ(*second.Solver, solver);
    EXPECT_EQ(fixture.Built, 1);

    // A rebuild: the old solver stays held, but callers wait for the new one.
    const auto lifetime = host->Held()->Lifetime;
    host->RequestBuild();
    Waiter third;
    auto waiting = third.Run(*host);
    EXPECT_FALSE(third.Done);
    // The old solver can still be read during a rebuild, but a caller of EnsureAsync is not given
    // it, as it may no longer match the inputs.
    EXPECT_EQ(host->Solver(), solver);
    const auto next = fixture.Finish();
    EXPECT_EQ(*third.Solver, next);
    EXPECT_TRUE(lifetime.stop_requested()) << "the replaced solver's lifetime ends";
}

TEST(DirectionSolverHostTest, ACurrentFailureIsStoredAndASupersededOneOnlyReported) {
    HostFixture fixture;
    auto host = fixture.Make();
    host->RequestBuild();
    Waiter waiter;
    auto run = waiter.Run(*host);
    host->RequestBuild(); // arrives before the failure
    // A rerun was already requested, so this failure is superseded: it is reported, but neither
    // stored nor passed to the waiter.
    fixture.Fail("first");
    EXPECT_EQ(fixture.Reported, std::vector<std::string>{"first"});
    EXPECT_FALSE(waiter.Done) << "the waiter waits for the rerun";
    EXPECT_FALSE(host->LastFailure());

    // Nothing was requested during the rerun, so this failure is current. It ends the waiter and
    // is kept for later callers.
    fixture.Fail("second");
    EXPECT_EQ(waiter.Error, std::string("second"));
    EXPECT_EQ(fixture.Reported.size(), 2u);

    // Stored: later callers get it at once and no build starts.
    Waiter later;
    auto again = later.Run(*host);
    EXPECT_EQ(later.Error, std::string("second"));
    EXPECT_EQ(fixture.Built, 2);

    // The next explicit request clears it when its build begins.
    host->RequestBuild();
    // Checked while the new build is still pending: the stored failure goes when the build begins,
    // not when it succeeds.
    EXPECT_FALSE(host->LastFailure());
    const auto solver = fixture.Finish();
    Waiter after;
    auto last = after.Run(*host);
    EXPECT_EQ(*after.Solver, solver);
}

TEST(DirectionSolverHostTest, ATransientFailureMakesTheNextWaitBuildAgain) {
    HostFixture fixture;
    auto host = fixture.Make();
    fixture.Transient = true; // as when the ephemeris pool is not running yet
    Waiter failed;
    auto run = failed.Run(*host);
    fixture.Fail("SwissEphemerisThreadPool initialization timed out.");
    EXPECT_TRUE(failed.Error);

    // The predicate now answers false, yet the next wait builds again, so what counts is the
    // verdict given when the build failed.
    fixture.Transient = false;
    Waiter retried;
    auto again = retried.Run(*host);
    EXPECT_EQ(fixture.Built, 2) << "no input changed, yet the next wait builds again";
    const auto solver = fixture.Finish();
    EXPECT_EQ(*retried.Solver, solver);
}

TEST(DirectionSolverHostTest, ABuildThatGivesUpOnItsOwnIsATransientFailure) {
    HostFixture fixture;
    auto host = fixture.Make();
    Waiter waiter;
    auto run = waiter.Run(*host);
    auto build = fixture.Builds.front();
    fixture.Builds.pop_front();
    // The waiter sees an error and not a cancellation, because nobody asked the host to stop. The
    // predicate answers false here, so the host itself treats this ending as transient.
    build.SetCanceled(); // nobody cancelled it
    ChartEnvironment::Process();
    ASSERT_TRUE(waiter.Error) << "the waiter is not left waiting for ever";
    Waiter next;
    auto again = next.Run(*host);
    EXPECT_EQ(fixture.Built, 2);
    fixture.Finish();
    EXPECT_TRUE(next.Solver);
}

TEST(DirectionSolverHostTest, CancellingOneWaiterLeavesTheOthersAndDisposalCancelsTheRest) {
    HostFixture fixture;
    auto host = fixture.Make();
    std::stop_source mine;
    Waiter cancelled;
    Waiter other;
    auto a = cancelled.Run(*host, mine.get_token());
    auto b = other.Run(*host);
    // The token belongs to one wait only: the shared build goes on and the second waiter is not
    // disturbed.
    mine.request_stop();
    ChartEnvironment::Process();
    EXPECT_TRUE(cancelled.Canceled);
    EXPECT_FALSE(other.Done);
    host->Dispose();
    ChartEnvironment::Process();
    EXPECT_TRUE(other.Canceled);
    Waiter afterwards;
    auto c = afterwards.Run(*host);
    // A wait begun after disposal fails with an error, while one that was under way at disposal is
    // cancelled.
    EXPECT_TRUE(afterwards.Error);
    EXPECT_FALSE(afterwards.Canceled);
    // The build still in flight ends without a handler.
    fixture.Finish();
    // The solver that arrives after disposal is dropped and not stored.
    EXPECT_FALSE(host->Held());
}

} // namespace
} // namespace ChartTests
