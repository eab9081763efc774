/*
 * Keeps arrival order by giving a released slot straight to the oldest waiter, without raising
 * m_count. So m_count is 0 while anyone is queued, and a newcomer cannot slip ahead. The counts,
 * the queue and each waiter's queued flag are guarded by m_mutex, while completions are resolved
 * outside it. The semaphore must outlive its waiters.
 */
#include "Common/AsyncSemaphore.h"

#include <algorithm>

namespace Lumo {

AsyncSemaphore::AsyncSemaphore(int initialCount, int maxCount) : m_count(initialCount), m_maxCount(maxCount) {
    if (maxCount < 1) throw ArgumentOutOfRangeException("The maximum count must be positive.", "maxCount");
    if (initialCount < 0 || initialCount > maxCount)
        throw ArgumentOutOfRangeException("The initial count must lie between 0 and the maximum count.", "initialCount");
}

QCoro::Task<void> AsyncSemaphore::WaitAsync(std::stop_token token) {
    std::shared_ptr<Waiter> waiter;
    {
        std::lock_guard lock(m_mutex);
        if (token.stop_requested()) throw OperationCanceledException();
        if (m_count > 0 && m_waiters.empty()) {
            --m_count;
            co_return;
        }
        waiter = std::make_shared<Waiter>();
        m_waiters.push_back(waiter);
    }
    // If the token fired after the lock was left, this constructor runs the callback at once on
    // this thread. The callback locks m_mutex, so building it inside the block above could
    // deadlock.
    std::stop_callback onStop(token, [this, waiter] {
        {
            std::lock_guard lock(m_mutex);
            if (!waiter->queued) return; // already granted: the slot is the waiter's
            waiter->queued = false;
            m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), waiter));
        }
        waiter->completion.TrySetCanceled();
    });
    co_await waiter->completion.Task();
}

bool AsyncSemaphore::TryWait() {
    std::lock_guard lock(m_mutex);
    if (m_count > 0 && m_waiters.empty()) {
        --m_count;
        return true;
    }
    return false;
}

void AsyncSemaphore::Release() {
    std::shared_ptr<Waiter> next;
    {
        std::lock_guard lock(m_mutex);
        if (!m_waiters.empty()) {
            next = m_waiters.front();
            m_waiters.pop_front();
            next->queued = false;
        } else {
            if (m_count >= m_maxCount) throw InvalidOperationException("Adding the specified count to the semaphore would cause it to exceed its maximum count.");
            ++m_count;
        }
    }
    // Completed after unlocking: a coroutine resumed here that calls back into the semaphore would
    // otherwise lock m_mutex twice.
    if (next) next->completion.TrySetResult();
}

int AsyncSemaphore::CurrentCount() const {
    std::lock_guard lock(m_mutex);
    return m_count;
}

} // namespace Lumo
