#pragma once
// Timers behind small interfaces, so that debounces, highlights, polls and repeat delays are tested
// without sleeping (tests pass a TestSupport::FakeClock, which is also an ITimeProvider).
//
// Usage:
//   ITimerFactory& timers = QtTimerFactory::Instance();          // production; a FakeClock in tests
//   co_await timers.DelayAsync(150ms, run.StopToken());           // throws OperationCanceledException on stop
//   std::unique_ptr<ITimer> highlight = timers.CreateTimer();
//   highlight->Start(2000ms, [this] { ClearHighlight(); });      // (re)start; Stop() forgets it
//   Debouncer search(timers, 300ms, [this] { RunSearch(); });    // Trigger() restarts the wait
// Repeating work (a repeat button's 400 ms delay, then 40 ms ticks) restarts the timer from its callback.
//
// A timer belongs to the thread that created it (the UI thread) and calls back there. A callback
// that throws is reported through LastResortHooks::ReportUnhandledException; nothing reaches the
// event loop.
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace Lumo {

// A single-shot timer.
class ITimer {
public:
    virtual ~ITimer() = default;
    // Calls `callback` once, `interval` from now. A second Start before it fires replaces the first
    // (interval and callback), which is what a debounce needs.
    virtual void Start(std::chrono::milliseconds interval, std::function<void()> callback) = 0;
    // Forgets a pending call; nothing when none is pending.
    virtual void Stop() = 0;
    // A call is pending.
    virtual bool IsActive() const = 0;
};

class ITimerFactory {
public:
    virtual ~ITimerFactory() = default;
    virtual std::unique_ptr<ITimer> CreateTimer() = 0;
    // Completes `delay` from now, on the awaiting thread (which must run an event loop). Fails with
    // OperationCanceledException when `token` fires first, or has already fired.
    virtual QCoro::Task<void> DelayAsync(std::chrono::milliseconds delay, std::stop_token token = {}) = 0;
};

// Real timers on QTimer.
class QtTimerFactory final : public ITimerFactory {
public:
    std::unique_ptr<ITimer> CreateTimer() override;
    QCoro::Task<void> DelayAsync(std::chrono::milliseconds delay, std::stop_token token = {}) override;
    // One instance serves every caller: it holds no state.
    static QtTimerFactory& Instance();
};

// Runs an action once a burst of triggers has been quiet for the interval.
class Debouncer {
public:
    Debouncer(ITimerFactory& timers, std::chrono::milliseconds interval, std::function<void()> action);
    // (Re)starts the wait.
    void Trigger();
    // Drops a pending run.
    void Cancel();
    bool IsPending() const;

private:
    std::unique_ptr<ITimer> m_timer;
    std::chrono::milliseconds m_interval;
    std::function<void()> m_action;
};

} // namespace Lumo
