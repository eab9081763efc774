/*
 * Implements single-shot timers, a cancellable delay and a debouncer on top of QTimer. The delay
 * turns two competing events, timeout and stop request, into one completion that its coroutine
 * awaits; the debouncer only restarts a timer it got from the factory.
 */
#include "Common/Timers.h"

#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"
#include "Common/TaskCompletionSource.h"

#include <QTimer>

#include <utility>

namespace Lumo {

namespace {

class QtTimer final : public ITimer {
public:
    QtTimer() {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Copy first: the callback may restart or destroy this timer.
            auto callback = m_callback;
            try {
                if (callback) callback();
            } catch (...) {
                LastResortHooks::ReportUnhandledException(std::current_exception());
            }
        });
    }
    void Start(std::chrono::milliseconds interval, std::function<void()> callback) override {
        // Replaces the callback of a pending start. Stop leaves it stored, so its captures live
        // until the next Start or the timer's destruction.
        m_callback = std::move(callback);
        m_timer.start(interval);
    }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};

} // namespace

std::unique_ptr<ITimer> QtTimerFactory::CreateTimer() { return std::make_unique<QtTimer>(); }

QCoro::Task<void> QtTimerFactory::DelayAsync(std::chrono::milliseconds delay, std::stop_token token) {
    ThrowIfCancellationRequested(token);
    TaskCompletionSource<void> completion;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // Timeout and stop may race, so both use the Try form: the first one decides and the later one
    // is ignored.
    QObject::connect(&timer, &QTimer::timeout, [completion]() mutable { completion.TrySetResult(); });
    // The stop may be requested on any thread; the completion posts the resumption back here.
    std::stop_callback onStop(token, [completion]() mutable { completion.TrySetCanceled(); });
    // If the stop came after the check above, the completion is already cancelled here and the
    // co_await throws without waiting for the timer.
    timer.start(delay);
    co_await completion.Task();
}

QtTimerFactory& QtTimerFactory::Instance() {
    static QtTimerFactory instance;
    return instance;
}

Debouncer::Debouncer(ITimerFactory& timers, std::chrono::milliseconds interval, std::function<void()> action)
    : m_timer(timers.CreateTimer()), m_interval(interval), m_action(std::move(action)) {}

// Passes a copy of the action, keeping it for later bursts. With a 300 ms interval, triggers at 0
// and 200 ms give one run at about 500 ms.
void Debouncer::Trigger() { m_timer->Start(m_interval, m_action); }
void Debouncer::Cancel() { m_timer->Stop(); }
bool Debouncer::IsPending() const { return m_timer->IsActive(); }

} // namespace Lumo
