/*
 * Checks how coroutines started by an object end safely once the object is gone or has started a
 * newer run. A run takes a token from the sequence, waits, and asks the token before it touches
 * its owner again. Owner shows three ways to do that: an explicit check, an await through the
 * token, and a delay that the token's stop signal cuts short. The tests complete the sources by
 * hand, in an order that provokes stale runs, then process events so that waiting coroutines can
 * resume.
 */
#include "Common/TaskGuard.h"

#include "Common/TaskCompletionSource.h"
#include "HookRecorder.h"
#include "TestSupport/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using namespace Lumo;
using namespace std::chrono_literals;
using TestSupport::FakeClock;

namespace {

// A view model in miniature: restartable loads that publish into a member.
class Owner {
public:
    // The counter is shared with the test, so it can still be read after the owner has been
    // deleted.
    explicit Owner(std::shared_ptr<int> resumed) : m_resumed(std::move(resumed)) {}

    void StartLoad(TaskCompletionSource<int> source) {
        // Next() makes this run the current one and outdates the run before it. The members are
        // read here, while the owner surely exists, and passed on as arguments.
        TaskGuard::Detach(LoadAsync(m_loads.Next(), source, m_resumed));
    }
    void StartLoadWithAwait(TaskCompletionSource<int> source) {
        TaskGuard::Detach(LoadWithAwaitAsync(m_loads.Next(), source));
    }
    void StartDelayedLoad(ITimerFactory& timers) { TaskGuard::Detach(DelayedAsync(m_loads.Next(), timers)); }
    void Dispose() {
        m_tasks.Abandon();
    }

    std::vector<int> published;
    int delayedRuns = 0;
    TaskGuard& Tasks() { return m_tasks; }
    RunSequence& Loads() { return m_loads; }

private:
    // Until the check, the coroutine touches only its parameters (copies in its own frame).
    QCoro::Task<void> LoadAsync(RunToken run, TaskCompletionSource<int> source, std::shared_ptr<int> resumed) {
        const int value = co_await source.Task();
        // Counts the resumption through the copy in the coroutine's frame. It stands before the
        // check so that stale runs are counted too.
        ++*resumed;
        // The owner may have been destroyed during the wait. The token can answer without it, so
        // this must come before any use of a member.
        if (!run.IsCurrent()) co_return;
        published.push_back(value);
    }
    QCoro::Task<void> LoadWithAwaitAsync(RunToken run, TaskCompletionSource<int> source) {
        auto wait = [](TaskCompletionSource<int> s) -> QCoro::Task<int> { co_return co_await s.Task(); };
        // For a stale run this await must not return normally, since the next line uses a member
        // without a check of its own.
        const int value = co_await run.Await(wait(source));
        published.push_back(value);
    }
    QCoro::Task<void> DelayedAsync(RunToken run, ITimerFactory& timers) {
        co_await timers.DelayAsync(150ms, run.StopToken());
        // Guards the member access below in case the delay completed but the run is no longer
        // current.
        run.ThrowIfNotCurrent();
        ++delayedRuns;
    }

    std::shared_ptr<int> m_resumed;
    // Must stay above m_loads, whose initializer takes a reference to it. Members are built in
    // declaration order and destroyed in reverse.
    TaskGuard m_tasks;
    RunSequence m_loads{m_tasks};
};

QCoro::Task<void> Fails() {
    // Never suspends, so the exception is thrown while the task is still being started, before
    // Detach receives it.
    co_await std::suspend_never{};
    throw InvalidOperationException("background work failed");
}

QCoro::Task<void> FailsAfter(TaskCompletionSource<void> source) {
    // Here the failure comes after a real wait, when the task has long been detached.
    co_await source.Task();
    throw InvalidOperationException("late failure");
}

} // namespace

TEST(TaskGuardTest, ATaskWhoseOwnerIsDeletedWhileItWaitsResumesWithoutTouchingIt) {
    auto resumed = std::make_shared<int>(0);
    TaskCompletionSource<int> source;
    auto owner = std::make_unique<Owner>(resumed);
    owner->StartLoad(source);
    owner.reset();  // the window closed while the load was in flight
    source.SetResult(7);
    FakeClock::ProcessEvents();
    // It resumed (and ended) without publishing into the freed owner (AddressSanitizer would object).
    EXPECT_EQ(*resumed, 1);
}

TEST(TaskGuardTest, OnlyTheNewestRunPublishes) {
    auto resumed = std::make_shared<int>(0);
    Owner owner(resumed);
    TaskCompletionSource<int> first, second;
    owner.StartLoad(first);
    owner.StartLoad(second);
    // Each StartLoad calls Next() once, so two loads give generation 2.
    EXPECT_EQ(owner.Loads().Generation(), 2u);
    second.SetResult(2);
    first.SetResult(1);  // the older run finishes last and must not overwrite
    FakeClock::ProcessEvents();
    // Both runs resumed, so the older one was stopped by its check and not by being left waiting.
    EXPECT_EQ(*resumed, 2);
    EXPECT_EQ(owner.published, std::vector<int>{2});
}

TEST(TaskGuardTest, AwaitThroughTheTokenEndsAStaleRunSilently) {
    HookRecorder hooks;
    auto resumed = std::make_shared<int>(0);
    Owner owner(resumed);
    TaskCompletionSource<int> first, second;
    owner.StartLoadWithAwait(first);
    owner.StartLoadWithAwait(second);
    first.SetResult(1);
    second.SetResult(2);
    FakeClock::ProcessEvents();
    EXPECT_EQ(owner.published, std::vector<int>{2});
    EXPECT_TRUE(HookRecorder::Unobserved().empty());  // a superseded run is no failure
}

TEST(TaskGuardTest, ANewRunOrTheOwnersEndFiresTheStopTokenSoDelaysEndAtOnce) {
    HookRecorder hooks;
    FakeClock clock;
    auto resumed = std::make_shared<int>(0);
    auto owner = std::make_unique<Owner>(resumed);
    owner->StartDelayedLoad(clock);
    clock.Advance(100ms);
    // The first wait began at 0 and was due at 150 ms. This one begins at 100 and is due at 250,
    // so nothing has run at 200 and exactly one run has at 250.
    owner->StartDelayedLoad(clock);  // restarts the 150 ms wait
    clock.Advance(100ms);
    EXPECT_EQ(owner->delayedRuns, 0);
    EXPECT_EQ(clock.PendingCount(), 1u);  // the first wait is gone, not merely ignored
    clock.Advance(50ms);
    EXPECT_EQ(owner->delayedRuns, 1);

    owner->StartDelayedLoad(clock);
    // Ends the waiting run while the owner still exists, so its tasks and tokens can be inspected
    // afterwards.
    owner->Dispose();
    EXPECT_TRUE(owner->Tasks().IsAbandoned());
    FakeClock::ProcessEvents();
    EXPECT_EQ(clock.PendingCount(), 0u);
    EXPECT_FALSE(owner->Tasks().Lifetime().IsCurrent());
    EXPECT_TRUE(owner->Tasks().Lifetime().StopToken().stop_requested());
    EXPECT_TRUE(HookRecorder::Unobserved().empty());
}

TEST(TaskGuardTest, TokensAnswerForTheirOwnerAndGeneration) {
    // Kept outside the block so that the tokens can be questioned after the guard and the sequence
    // are destroyed.
    std::optional<RunToken> lifetime, run1, run2;
    {
        TaskGuard guard;
        RunSequence sequence(guard);
        lifetime = guard.Lifetime();
        run1 = sequence.Next();
        EXPECT_TRUE(run1->IsCurrent());
        EXPECT_FALSE(run1->StopToken().stop_requested());
        run2 = sequence.Next();
        EXPECT_FALSE(run1->IsCurrent());
        EXPECT_TRUE(run1->IsOwnerAlive());
        EXPECT_TRUE(run1->StopToken().stop_requested());
        EXPECT_THROW(run1->ThrowIfNotCurrent(), OperationCanceledException);
        EXPECT_TRUE(run2->IsCurrent());
        EXPECT_EQ(run2->Generation(), 2u);
        // Cancel outdates the current run without starting another, and leaves the guard's own
        // lifetime token current.
        sequence.Cancel();
        EXPECT_FALSE(run2->IsCurrent());
        EXPECT_TRUE(lifetime->IsCurrent());
    }
    EXPECT_FALSE(lifetime->IsCurrent());
    EXPECT_FALSE(lifetime->IsOwnerAlive());
    EXPECT_FALSE(RunToken().IsCurrent());
}

TEST(TaskGuardTest, AFailingDetachedTaskIsReportedOnceAsUnobserved) {
    HookRecorder hooks;
    TaskGuard::Detach(Fails());
    TaskCompletionSource<void> later;
    TaskGuard::Detach(FailsAfter(later));
    // Only the first task has failed so far; the second still waits for its source.
    EXPECT_EQ(HookRecorder::Unobserved(), std::vector<std::string>{"background work failed"});
    later.SetResult();
    FakeClock::ProcessEvents();
    EXPECT_EQ(HookRecorder::Unobserved(), (std::vector<std::string>{"background work failed", "late failure"}));
    EXPECT_TRUE(HookRecorder::Unhandled().empty());
}
