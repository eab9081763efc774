/*
 * Tests time-based helpers against a clock that is moved by hand, so intervals can be checked to
 * the millisecond without waiting. Debouncer, timers and delays take their time from the clock,
 * and Advance fires whatever falls due on the way. A small coroutine turns the end of a delay into
 * a text that tests can compare. The last test runs the same coroutine on real Qt timers, where an
 * event loop has to run instead.
 */
#include "Common/Timers.h"

#include "HookRecorder.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

using namespace Lumo;
using namespace std::chrono_literals;
using TestSupport::FakeClock;

namespace {

// Records when (in fake milliseconds since the start) a delay ended and how.
QCoro::Task<void> DelayThenRecord(ITimerFactory& timers, std::chrono::milliseconds delay, std::stop_token token,
                                  std::optional<std::string>& outcome) {
    // The timers and the outcome are held by reference, so both must live until the delay has
    // ended. The token is a copy.
    try {
        co_await timers.DelayAsync(delay, token);
        outcome = "completed";
    } catch (const OperationCanceledException&) {
        outcome = "canceled";
    }
}

} // namespace

TEST(FakeClockTest, TheClockMovesOnlyWhenAdvanced) {
    FakeClock clock;
    const auto start = clock.GetUtcNow();
    EXPECT_EQ(start.time_since_epoch(), std::chrono::seconds(1704067200));
    clock.Advance(1500ms);
    EXPECT_EQ(clock.GetUtcNow() - start, 1500ms);
}

TEST(FakeClockTest, ADebounceRunsOnceTheIntervalAfterTheLastTrigger) {
    FakeClock clock;
    std::vector<std::chrono::milliseconds> runs;
    const auto start = clock.GetUtcNow();
    Debouncer debounce(clock, 150ms, [&] {
        runs.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock.GetUtcNow() - start));
    });
    debounce.Trigger();
    clock.Advance(100ms);
    debounce.Trigger();
    clock.Advance(100ms);
    // Triggers come at 0, 100 and 200 ms, and each one restarts the 150 ms interval. The single
    // run is due at 350, so at 349 nothing may have happened.
    debounce.Trigger();
    EXPECT_TRUE(debounce.IsPending());
    clock.Advance(149ms);
    EXPECT_TRUE(runs.empty());
    clock.Advance(1ms);
    EXPECT_EQ(runs, std::vector<std::chrono::milliseconds>{350ms});
    EXPECT_FALSE(debounce.IsPending());
    debounce.Trigger();
    // Cancel drops the pending run for good: a whole second later the count is still one.
    debounce.Cancel();
    clock.Advance(1s);
    EXPECT_EQ(runs.size(), 1u);
}

TEST(FakeClockTest, ATimerRestartedFromItsCallbackRepeatsAtItsDueTimes) {
    // A repeat button: the first repeat after 400 ms, then one every 40 ms.
    FakeClock clock;
    const auto start = clock.GetUtcNow();
    auto timer = clock.CreateTimer();
    std::vector<long> ticks;
    // The function captures itself by reference in order to restart the timer, so this variable
    // has to exist for as long as the timer can fire.
    std::function<void()> tick = [&] {
        ticks.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock.GetUtcNow() - start).count());
        timer->Start(40ms, tick);
    };
    timer->Start(400ms, tick);
    // One step covers four ticks. During a callback the clock must show that tick's due time, 400
    // and then 440, or the restarts would be counted from 520.
    clock.Advance(520ms);
    EXPECT_EQ(ticks, (std::vector<long>{400, 440, 480, 520}));
    timer->Stop();
    clock.Advance(1s);
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_EQ(clock.PendingCount(), 0u);
}

TEST(FakeClockTest, DelaysCompleteAtTheirDueTimeOrEndCanceled) {
    FakeClock clock;
    std::optional<std::string> waited, canceled, alreadyCanceled;
    std::stop_source stop;
    std::stop_source stoppedBefore;
    stoppedBefore.request_stop();
    auto a = DelayThenRecord(clock, 250ms, {}, waited);
    auto b = DelayThenRecord(clock, 250ms, stop.get_token(), canceled);
    auto c = DelayThenRecord(clock, 250ms, stoppedBefore.get_token(), alreadyCanceled);
    // A token that was stopped beforehand ends the delay at once, without time passing or events
    // being processed.
    EXPECT_EQ(alreadyCanceled, "canceled");
    clock.Advance(249ms);
    EXPECT_FALSE(waited);
    // Stopped 1 ms before the delay is due, so "canceled" cannot be confused with a normal end.
    stop.request_stop();
    FakeClock::ProcessEvents();
    EXPECT_EQ(canceled, "canceled");
    clock.Advance(1ms);
    EXPECT_EQ(waited, "completed");
    EXPECT_EQ(clock.PendingCount(), 0u);
}

TEST(FakeClockTest, DestroyingTheClockEndsPendingDelaysCanceled) {
    std::optional<std::string> outcome;
    std::optional<QCoro::Task<void>> task;
    {
        FakeClock clock;
        // The task is stored outside the block because it has to survive the clock it is waiting
        // on.
        task.emplace(DelayThenRecord(clock, 1s, {}, outcome));
    }
    FakeClock::ProcessEvents();
    EXPECT_EQ(outcome, "canceled");
}

TEST(FakeClockTest, ATimerCallbackThatThrowsIsReported) {
    HookRecorder hooks;
    FakeClock clock;
    auto timer = clock.CreateTimer();
    timer->Start(10ms, [] { throw InvalidOperationException("tick failed"); });
    clock.Advance(10ms);
    EXPECT_EQ(HookRecorder::Unhandled(), std::vector<std::string>{"tick failed"});
}

TEST(QtTimerFactoryTest, RealTimersFireAndRealDelaysCompleteOrCancelFromAnyThread) {
    auto& timers = QtTimerFactory::Instance();
    auto timer = timers.CreateTimer();
    int fired = 0;
    timer->Start(1ms, [&] { ++fired; });
    EXPECT_TRUE(timer->IsActive());
    std::optional<std::string> done;
    // Waiting runs the event loop, which also lets the 1 ms timer fire. It fires once and is then
    // inactive, so timers are single-shot.
    TestSupport::waitFor(DelayThenRecord(timers, 5ms, {}, done));
    EXPECT_EQ(done, "completed");
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->IsActive());

    std::stop_source stop;
    std::optional<std::string> canceled;
    // An hour is far longer than the test may take, so the wait can end only through the stop
    // request.
    auto waiting = DelayThenRecord(timers, std::chrono::hours(1), stop.get_token(), canceled);
    // Stop callbacks run on the thread that requests the stop, so the cancellation starts on this
    // worker and must find its way back to the waiting coroutine.
    std::thread([&] { stop.request_stop(); }).join();
    TestSupport::waitFor(waiting);
    EXPECT_EQ(canceled, "canceled");
}
