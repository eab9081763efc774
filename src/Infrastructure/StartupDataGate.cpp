/*
 * Lets coroutines wait for a one-time opening: the flag and the waiter map change under one mutex,
 * so a waiter either sees the flag set or is in the map that the opening call completes.
 */
#include "Infrastructure/StartupDataGate.h"

#include <vector>

namespace Lumo::Infrastructure {

bool StartupDataGate::IsOpened() const {
    std::lock_guard lock(m_mutex);
    return m_opened;
}

QCoro::Task<void> StartupDataGate::Opened(std::stop_token token) {
    ThrowIfCancellationRequested(token);
    TaskCompletionSource<void> waiter;
    std::uint64_t id;
    {
        std::lock_guard lock(m_mutex);
        if (m_opened) co_return;
        id = m_nextWaiter++;
        m_waiters.emplace(id, waiter);
    }
    std::exception_ptr failure;
    {
        std::stop_callback onStop(token, [waiter]() mutable { waiter.TrySetCanceled(); });
        auto opened = waiter.Task();
        try {
            co_await opened;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::lock_guard lock(m_mutex);
        // Finds nothing when the gate opened meanwhile, because the opening call has then swapped
        // the map out.
        m_waiters.erase(id);
        std::rethrow_exception(failure);
    }
}

void StartupDataGate::Open() {
    std::map<std::uint64_t, TaskCompletionSource<void>> waiters;
    {
        std::lock_guard lock(m_mutex);
        if (m_opened) return;
        m_opened = true;
        waiters.swap(m_waiters);
    }
    // Runs after the lock is released; a waiter that was already cancelled ignores the result.
    for (auto& [id, waiter] : waiters) waiter.TrySetResult();
}

} // namespace Lumo::Infrastructure
