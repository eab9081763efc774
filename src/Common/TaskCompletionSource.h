/*
 * Keeps one outcome and the list of suspended coroutines in a mutex-guarded block shared by the
 * copies of a source and its awaiters. The setters funnel into Complete, which records the first
 * outcome, takes the waiters out under the lock and posts their resumption after releasing it. An
 * awaiter tests the flag before suspending, tests it again while queueing itself, and reads the
 * outcome when it resumes.
 */
#pragma once
// A producer-side handle of an awaitable result: one side completes it (SetResult, SetException,
// SetCanceled), any number of coroutines co_await it. Every awaiter continues in the context it
// suspended in (see ResumeContext), never inline on the completing thread.
#include "Common/Exceptions.h"
#include "Common/ResumeContext.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace Lumo {

template <class T = void>
class TaskCompletionSource {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    // Once done turns true it never goes back, and waiters gains entries only while it is false.
    struct State {
        std::mutex mutex;
        bool done = false;
        std::optional<Value> value;
        std::exception_ptr error;
        std::vector<std::pair<std::coroutine_handle<>, ResumeContext>> waiters;
    };

public:
    TaskCompletionSource() : m_state(std::make_shared<State>()) {}

    // Completes with a value; false when already completed.
    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) { return Complete(Value(std::move(value)), nullptr); }
    bool TrySetResult()
        requires std::is_void_v<T>
    { return Complete(Value{}, nullptr); }
    bool TrySetException(std::exception_ptr error) { return Complete(std::nullopt, std::move(error)); }
    // Cancellation is stored as an ordinary error, so a waiter sees it as
    // OperationCanceledException thrown from its co_await.
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

    template <class U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U value) { if (!TrySetResult(std::move(value))) ThrowCompleted(); }
    void SetResult()
        requires std::is_void_v<T>
    { if (!TrySetResult()) ThrowCompleted(); }
    void SetException(std::exception_ptr e) { if (!TrySetException(std::move(e))) ThrowCompleted(); }
    void SetCanceled() { if (!TrySetCanceled()) ThrowCompleted(); }

    bool IsCompleted() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->done;
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> s) : m_state(std::move(s)) {}
        bool await_ready() const {
            std::lock_guard lock(m_state->mutex);
            return m_state->done;
        }
        bool await_suspend(std::coroutine_handle<> h) {
            std::lock_guard lock(m_state->mutex);
            // Complete may have run since await_ready. Returning false continues the coroutine at
            // once; queueing it now would leave it in a list that nobody empties again.
            if (m_state->done) return false;
            // Captured on the suspending thread, so the context is the waiter's and not the
            // completer's.
            m_state->waiters.emplace_back(h, ResumeContext::Capture());
            return true;
        }
        T await_resume() const {
            std::lock_guard lock(m_state->mutex);
            if (m_state->error) std::rethrow_exception(m_state->error);
            // Returns a copy, because other awaiters may still read the same value.
            if constexpr (!std::is_void_v<T>) return *m_state->value;
        }

    private:
        std::shared_ptr<State> m_state;
    };

    // What coroutines co_await.
    Awaiter Task() const { return Awaiter(m_state); }
    Awaiter operator co_await() const { return Task(); }

private:
    bool Complete(std::optional<Value> value, std::exception_ptr error) {
        std::vector<std::pair<std::coroutine_handle<>, ResumeContext>> waiters;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->done) return false;
            m_state->done = true;
            m_state->value = std::move(value);
            m_state->error = std::move(error);
            waiters.swap(m_state->waiters);
        }
        // Posting happens outside the lock, since a resumed coroutine takes the same mutex in
        // await_resume.
        for (auto& [handle, context] : waiters) {
            context.Post([h = handle] { h.resume(); });
        }
        return true;
    }
    [[noreturn]] static void ThrowCompleted() {
        throw InvalidOperationException("An attempt was made to transition a task to a final state when it had already completed.");
    }

    std::shared_ptr<State> m_state;
};

} // namespace Lumo
