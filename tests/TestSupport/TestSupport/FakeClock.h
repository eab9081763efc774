#pragma once
// A clock and timers that move only when the test says so: the present time (ITimeProvider), single-shot
// timers and awaitable delays (ITimerFactory). Debounces, highlights, polls and repeat delays are then
// tested without sleeping.
//
// Usage:
//   TestSupport::FakeClock clock;                 // starts at 2024-01-01 00:00:00 UTC
//   ViewModel vm(clock /* as ITimerFactory& */, clock /* as ITimeProvider& */);
//   vm.Edit();  clock.Advance(149ms);  EXPECT_EQ(calls, 0);  clock.Advance(1ms);  EXPECT_EQ(calls, 1);
// Advance runs every timer and delay that falls due, in order of due time (then of scheduling), at
// its due time, and processes the event loop after each so that resumed coroutines run their next
// step (which may schedule more work inside the same advance). A cancelled delay fails with
// OperationCanceledException once the event loop runs (ProcessEvents, or the next Advance).
// Use on the test's (UI) thread only.
#include "Common/ITimeProvider.h"
#include "Common/Timers.h"

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace TestSupport {

class FakeClock final : public Lumo::ITimeProvider, public Lumo::ITimerFactory {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    FakeClock();
    explicit FakeClock(TimePoint start);
    // Pending delays end with OperationCanceledException; timers still alive stop firing.
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    TimePoint GetUtcNow() const override { return m_now; }
    std::unique_ptr<Lumo::ITimer> CreateTimer() override;
    QCoro::Task<void> DelayAsync(std::chrono::milliseconds delay, std::stop_token token = {}) override;

    // Moves the clock forward, firing what falls due (see above).
    void Advance(std::chrono::milliseconds duration);
    // Sets the present without firing anything (for a jump of the wall clock).
    void SetUtcNow(TimePoint now) { m_now = now; }
    // Timers and delays waiting.
    std::size_t PendingCount() const { return m_entries.size(); }
    // The time until the next entry falls due; zero when none waits.
    std::chrono::milliseconds UntilNext() const;

    // Runs the event loop until nothing more is queued (posted events, UI jobs, resumed coroutines).
    static void ProcessEvents();

private:
    friend class FakeTimer;
    struct Entry {
        std::function<void()> fire;
        std::function<void()> cancel;  // delays only: ends the wait when the clock goes away
    };
    using Key = std::pair<TimePoint, std::uint64_t>;

    Key Schedule(std::chrono::milliseconds delay, std::function<void()> fire, std::function<void()> cancel = nullptr);
    void Cancel(const Key& key) { m_entries.erase(key); }

    TimePoint m_now;
    std::uint64_t m_sequence = 0;
    std::map<Key, Entry> m_entries;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace TestSupport
