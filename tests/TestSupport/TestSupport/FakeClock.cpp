/*
 * Keeps simulated time that moves without sleeping. Timers and awaitable delays both become
 * entries in one map sorted by due time, and Advance takes them out from the front, fires them and
 * drains the event loop after each. A shared flag, set false when the clock is destroyed, tells
 * surviving timers and resumed delays not to touch it.
 */
#include "TestSupport/FakeClock.h"

#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"
#include "Common/TaskCompletionSource.h"
#include "Common/UiThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <optional>
#include <utility>

namespace TestSupport {

class FakeTimer final : public Lumo::ITimer {
public:
    FakeTimer(FakeClock& clock, std::shared_ptr<bool> clockAlive) : m_clock(clock), m_clockAlive(std::move(clockAlive)) {}
    ~FakeTimer() override { Stop(); }
    void Start(std::chrono::milliseconds interval, std::function<void()> callback) override {
        Stop();
        if (!*m_clockAlive) return;
        m_key = m_clock.Schedule(interval, [this, callback = std::move(callback)] {
            // Advance has already taken the entry out of the map, so the key is stale; clearing it
            // first also keeps a restart inside the callback from losing its new key.
            m_key.reset();
            auto copy = callback;  // the callback may restart or destroy this timer
            try {
                copy();
            } catch (...) {
                Lumo::LastResortHooks::ReportUnhandledException(std::current_exception());
            }
        });
    }
    void Stop() override {
        if (m_key && *m_clockAlive) m_clock.Cancel(*m_key);
        m_key.reset();
    }
    bool IsActive() const override { return m_key.has_value() && *m_clockAlive; }

private:
    FakeClock& m_clock;
    std::shared_ptr<bool> m_clockAlive;
    std::optional<FakeClock::Key> m_key;
};

FakeClock::FakeClock() : FakeClock(TimePoint(std::chrono::seconds(1704067200))) {}  // 2024-01-01T00:00:00Z
FakeClock::FakeClock(TimePoint start) : m_now(start) {}

FakeClock::~FakeClock() {
    *m_alive = false;
    // Delays end as cancelled so that no coroutine stays suspended forever.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& [key, entry] : entries)
        if (entry.cancel) entry.cancel();
}

FakeClock::Key FakeClock::Schedule(std::chrono::milliseconds delay, std::function<void()> fire,
                                   std::function<void()> cancel) {
    // The sequence number keeps entries with equal due times distinct and in scheduling order.
    Key key{m_now + delay, ++m_sequence};
    m_entries.emplace(key, Entry{std::move(fire), std::move(cancel)});
    return key;
}

std::unique_ptr<Lumo::ITimer> FakeClock::CreateTimer() { return std::make_unique<FakeTimer>(*this, m_alive); }

QCoro::Task<void> FakeClock::DelayAsync(std::chrono::milliseconds delay, std::stop_token token) {
    Lumo::ThrowIfCancellationRequested(token);
    Lumo::TaskCompletionSource<void> completion;
    const Key key = Schedule(delay, [completion]() mutable { completion.TrySetResult(); },
                             [completion]() mutable { completion.TrySetCanceled(); });
    // The coroutine may resume after the clock is gone, so the flag must be reachable without
    // going through `this`. A timer can keep the flag alive, hence the later check of its value as
    // well as the lock.
    std::weak_ptr<bool> alive = m_alive;
    std::stop_callback onStop(token, [completion]() mutable { completion.TrySetCanceled(); });
    std::exception_ptr error;
    try {
        co_await completion.Task();
    } catch (...) {
        error = std::current_exception();
    }
    // Removes the entry left by a stopped delay; after a normal firing the key is already gone and
    // the erase does nothing.
    if (auto stillAlive = alive.lock(); stillAlive && *stillAlive) Cancel(key);
    if (error) std::rethrow_exception(error);
}

std::chrono::milliseconds FakeClock::UntilNext() const {
    if (m_entries.empty()) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_entries.begin()->first.first - m_now);
}

void FakeClock::Advance(std::chrono::milliseconds duration) {
    const TimePoint target = m_now + duration;
    ProcessEvents();
    // The front is read afresh each round: advancing 100 ms from 0, a callback at 30 that
    // schedules 50 ms more is fired at 80 in this same call.
    while (!m_entries.empty() && m_entries.begin()->first.first <= target) {
        auto node = m_entries.extract(m_entries.begin());
        m_now = node.key().first;
        node.mapped().fire();
        ProcessEvents();
    }
    m_now = target;
    ProcessEvents();
}

void FakeClock::ProcessEvents() {
    auto* dispatcher = QThread::currentThread()->eventDispatcher();
    // The bound ends the loop even if handlers keep posting new work.
    for (int round = 0; round < 10000; ++round) {
        QCoreApplication::sendPostedEvents();
        const bool processed = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        if (!processed && Lumo::UiThread::PendingCount() == 0) {
            QCoreApplication::sendPostedEvents();
            if (dispatcher && dispatcher->processEvents(QEventLoop::AllEvents)) continue;
            return;
        }
    }
}

} // namespace TestSupport
