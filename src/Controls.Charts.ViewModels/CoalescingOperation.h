#pragma once
// Runs one asynchronous operation at a time and folds every request that arrives while it runs into
// a single rerun. Only the result of a run that nothing superseded (no rerun requested, not
// cancelled, not disposed) reaches the result handler.
//
// Everything here is for the owner's (UI) thread: a run's continuations resume on the thread that
// started it, so the flags need no lock. The operation itself does its heavy work elsewhere.
//
// The run keeps the state it needs alive on its own, so an operation destroyed while a run is
// suspended is harmless: that run ends without calling a handler and starts nothing.
#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"
#include "Common/TaskGuard.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace Lumo::Controls::Charts::ViewModels {

template <class TResult>
class CoalescingOperation {
public:
    using Operation = std::function<QCoro::Task<TResult>(std::stop_token)>;
    using ResultHandler = std::function<void(TResult)>;
    using FailureHandler = std::function<void(std::exception_ptr)>;

    CoalescingOperation(Operation operation, ResultHandler onResult, FailureHandler onFailure)
        : m_state(std::make_shared<State>()) {
        m_state->operation = std::move(operation);
        m_state->onResult = std::move(onResult);
        m_state->onFailure = std::move(onFailure);
    }
    ~CoalescingOperation() { Dispose(); }
    CoalescingOperation(const CoalescingOperation&) = delete;
    CoalescingOperation& operator=(const CoalescingOperation&) = delete;

    // Asks for a run: at once when idle, else once more after the run in progress.
    void Request() {
        if (m_state->disposed) return;
        if (!m_state->running) {
            Start(m_state);
            return;
        }
        m_state->rerunRequested = true;
    }

    // No further runs; the run in flight is cancelled and its result dropped. Idempotent.
    void Dispose() {
        if (m_state->disposed) return;
        m_state->rerunRequested = false;
        m_state->disposed = true;
        if (m_state->source) m_state->source->request_stop();
        m_state->source.reset();
    }

    bool IsRunning() const noexcept { return m_state->running; }
    bool IsRerunRequested() const noexcept { return m_state->rerunRequested; }
    bool IsDisposed() const noexcept { return m_state->disposed; }

private:
    struct State {
        Operation operation;
        ResultHandler onResult;
        FailureHandler onFailure;
        std::optional<std::stop_source> source;
        bool running = false;
        bool rerunRequested = false;
        bool disposed = false;
    };

    static void Start(const std::shared_ptr<State>& state) {
        if (state->source) state->source->request_stop();
        state->source.emplace();
        state->rerunRequested = false;
        // Marked before the run begins, so a request made by a handler that runs synchronously
        // inside the operation is folded too.
        state->running = true;
        TaskGuard::Detach(RunAsync(state, state->source->get_token()));
    }

    static QCoro::Task<void> RunAsync(std::shared_ptr<State> state, std::stop_token token) {
        std::optional<TResult> result;
        std::exception_ptr failure;
        try {
            auto operation = state->operation; // the function outlives a handler that replaces it
            auto run = operation(token);
            result.emplace(co_await std::move(run));
        } catch (const OperationCanceledException&) {
            // Superseded, disposed or given up: silent.
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            // After disposal the handlers' owner may be gone: nothing is delivered then.
            if (!state->disposed) {
                if (result && !token.stop_requested() && !state->rerunRequested) {
                    if (state->onResult) state->onResult(std::move(*result));
                } else if (failure && state->onFailure) {
                    state->onFailure(failure);
                }
            }
        } catch (...) {
            // A handler may not end the run: the rerun below must still start.
            LastResortHooks::ReportUnobservedTaskException(std::current_exception());
        }
        state->running = false;
        if (state->rerunRequested && !state->disposed) Start(state);
    }

    std::shared_ptr<State> m_state;
};

} // namespace Lumo::Controls::Charts::ViewModels
