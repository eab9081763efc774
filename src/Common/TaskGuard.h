#pragma once
// Coroutine lifetime for objects that start tasks and do not await them (view models, windows).
//
// A coroutine member of a UI object keeps running after the object may have been destroyed: it is
// suspended in a co_await while the window closes. After every co_await it must therefore check,
// without touching the object, that the object still exists and that its run is still the newest
// one. The guard answers both from state of its own that outlives the owner.
//
// Usage (one TaskGuard per owner, one RunSequence per restartable operation):
//   class ChartViewModel : public QObject {
//       Lumo::TaskGuard m_tasks;                    // owner lifetime; Abandon() in Dispose / destructor
//       Lumo::RunSequence m_recalculation{m_tasks}; // generation counter + stop source of one operation
//       void ScheduleRecalculation() { m_tasks.Detach(RecalculateAsync(m_recalculation.Next())); }
//       QCoro::Task<void> RecalculateAsync(Lumo::RunToken run) {   // take the token BY VALUE
//           co_await m_timers.DelayAsync(150ms, run.StopToken());   // cancelled when superseded
//           if (!run.IsCurrent()) co_return;                         // owner gone or newer run: touch nothing
//           auto data = co_await run.Await(m_calculator.CalculateAsync(request, run.StopToken()));
//           Publish(data);                                           // Await threw if the run went stale
//       }
//   };
// Independent tasks that only need the owner alive use `m_tasks.Lifetime()` as their token.
//
// Detach starts a task without awaiting it. A task ending in OperationCanceledException ends
// silently; any other failure goes to LastResortHooks::ReportUnobservedTaskException, which the
// application's last-resort handlers log at Error ("Unobserved task exception"). Nothing is thrown
// into the event loop and no failure is lost.
//
// Destroying (or abandoning) the guard makes every token stale and fires the stop token of every
// run of its sequences, so pending delays end at once. Declare the guard before the sequences and
// after the members the tasks use, or call Abandon() first thing in the owner's Dispose/destructor.
// Everything here is for the owner's thread; StopToken() may be watched from any thread.
#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"

#include <qcoro/qcorotask.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace Lumo {

namespace detail {
struct GuardState {
    std::atomic<bool> abandoned{false};
    std::stop_source lifetime;
};
struct SequenceState {
    std::atomic<std::uint32_t> generation{0};
};
} // namespace detail

// What a guarded task checks after each co_await. Cheap to copy; keep it by value in the coroutine.
class RunToken {
public:
    // A token that is never current.
    RunToken() = default;

    // The owner has not been destroyed or abandoned.
    bool IsOwnerAlive() const noexcept { return m_guard && !m_guard->abandoned.load(); }
    // The owner is alive and no newer run of the same sequence has begun.
    bool IsCurrent() const noexcept {
        return IsOwnerAlive() && (!m_sequence || m_sequence->generation.load() == m_generation);
    }
    explicit operator bool() const noexcept { return IsCurrent(); }
    // Throws OperationCanceledException unless the run is current.
    void ThrowIfNotCurrent() const {
        if (!IsCurrent()) throw OperationCanceledException();
    }
    // Fires when the run is superseded or cancelled, or the owner goes away.
    std::stop_token StopToken() const noexcept { return m_stop; }
    // The run's generation (0 for lifetime tokens).
    std::uint32_t Generation() const noexcept { return m_generation; }

    // Awaits `task`, then fails with OperationCanceledException unless the run is still current,
    // so the code after `co_await run.Await(...)` only runs for a live owner and a current run.
    template <class T>
    QCoro::Task<T> Await(QCoro::Task<T> task) const {
        return AwaitThenCheck(*this, std::move(task));
    }

private:
    friend class TaskGuard;
    friend class RunSequence;
    RunToken(std::shared_ptr<const detail::GuardState> guard, std::shared_ptr<const detail::SequenceState> sequence,
             std::uint32_t generation, std::stop_token stop)
        : m_guard(std::move(guard)), m_sequence(std::move(sequence)), m_generation(generation),
          m_stop(std::move(stop)) {}

    template <class T>
    static QCoro::Task<T> AwaitThenCheck(RunToken run, QCoro::Task<T> task) {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            run.ThrowIfNotCurrent();
        } else {
            T value = co_await std::move(task);
            run.ThrowIfNotCurrent();
            co_return value;
        }
    }

    std::shared_ptr<const detail::GuardState> m_guard;
    std::shared_ptr<const detail::SequenceState> m_sequence;
    std::uint32_t m_generation = 0;
    std::stop_token m_stop;
};

class TaskGuard {
public:
    TaskGuard() : m_state(std::make_shared<detail::GuardState>()) {}
    ~TaskGuard() { Abandon(); }
    TaskGuard(const TaskGuard&) = delete;
    TaskGuard& operator=(const TaskGuard&) = delete;

    // The owner is going away: every token goes stale and every run's stop token fires. Idempotent.
    void Abandon() noexcept {
        if (!m_state->abandoned.exchange(true)) m_state->lifetime.request_stop();
    }
    bool IsAbandoned() const noexcept { return m_state->abandoned.load(); }

    // A token that stays current while the owner lives; its stop token fires on Abandon.
    RunToken Lifetime() const { return RunToken(m_state, nullptr, 0, m_state->lifetime.get_token()); }

    // Starts `task` without awaiting it (see the header comment for where its failure goes).
    template <class T>
    static void Detach(QCoro::Task<T> task) {
        // The wrapper runs eagerly; dropping its Task lets it finish and free itself.
        [[maybe_unused]] auto running = RunDetached(std::move(task));
    }

private:
    friend class RunSequence;

    template <class T>
    static QCoro::Task<void> RunDetached(QCoro::Task<T> task) {
        try {
            co_await std::move(task);
        } catch (const OperationCanceledException&) {
            // A superseded or abandoned run: not a failure.
        } catch (...) {
            LastResortHooks::ReportUnobservedTaskException(std::current_exception());
        }
    }

    std::shared_ptr<detail::GuardState> m_state;
};

// The restartable-work pattern: cancel the previous run, bump the generation, and let only the
// newest run publish.
class RunSequence {
public:
    explicit RunSequence(const TaskGuard& guard)
        : m_guard(guard.m_state), m_state(std::make_shared<detail::SequenceState>()) {}
    ~RunSequence() { Cancel(); }
    RunSequence(const RunSequence&) = delete;
    RunSequence& operator=(const RunSequence&) = delete;

    // Begins a new run: the previous run goes stale first, then its stop token fires.
    RunToken Next() {
        const std::uint32_t generation = m_state->generation.fetch_add(1) + 1;
        StopCurrent();
        m_source = std::stop_source();
        // The owner's end stops this run too.
        m_onOwnerEnd.emplace(m_guard->lifetime.get_token(), [source = m_source]() mutable { source.request_stop(); });
        return RunToken(m_guard, m_state, generation, m_source.get_token());
    }
    // Makes the current run stale and fires its stop token, without beginning another.
    void Cancel() {
        m_state->generation.fetch_add(1);
        StopCurrent();
    }
    // The generation of the newest run (0 before the first).
    std::uint32_t Generation() const noexcept { return m_state->generation.load(); }

private:
    void StopCurrent() {
        m_onOwnerEnd.reset();
        m_source.request_stop();
    }

    std::shared_ptr<detail::GuardState> m_guard;
    std::shared_ptr<detail::SequenceState> m_state;
    std::stop_source m_source{std::nostopstate};
    std::optional<std::stop_callback<std::function<void()>>> m_onOwnerEnd;
};

} // namespace Lumo
