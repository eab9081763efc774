#pragma once
// A counting semaphore for coroutines that hands out its slots strictly in arrival order: a save
// that started waiting first also writes first, so an older snapshot never lands after a newer one.
#include "Common/TaskCompletionSource.h"

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>

namespace Lumo {

class AsyncSemaphore {
public:
    explicit AsyncSemaphore(int initialCount = 1, int maxCount = 1);
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    // Waits for a slot. Throws OperationCanceledException when the token fires first; a cancelled
    // waiter takes no slot.
    QCoro::Task<void> WaitAsync(std::stop_token token = {});
    // Takes a slot when one is free at once; never waits.
    bool TryWait();
    // Returns a slot: the longest-waiting coroutine gets it, else the count grows. Throws
    // InvalidOperationException when the count would exceed its maximum.
    void Release();

    int CurrentCount() const;

private:
    struct Waiter {
        TaskCompletionSource<void> completion;
        bool queued = true;
    };
    mutable std::mutex m_mutex;
    int m_count;
    int m_maxCount;
    std::deque<std::shared_ptr<Waiter>> m_waiters;
};

// Releases a semaphore slot when it leaves scope.
class SemaphoreReleaser {
public:
    explicit SemaphoreReleaser(AsyncSemaphore& s) : m_semaphore(&s) {}
    SemaphoreReleaser(const SemaphoreReleaser&) = delete;
    SemaphoreReleaser& operator=(const SemaphoreReleaser&) = delete;
    ~SemaphoreReleaser() { if (m_semaphore) m_semaphore->Release(); }

private:
    AsyncSemaphore* m_semaphore;
};

} // namespace Lumo
