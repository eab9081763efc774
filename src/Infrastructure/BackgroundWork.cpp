/*
 * Sleeps a worker thread in a way that a stop request can cut short.
 */
#include "Infrastructure/BackgroundWork.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Lumo::Infrastructure::detail {

void Pause(std::chrono::milliseconds duration, std::stop_token token) {
    ThrowIfCancellationRequested(token);
    if (!token.stop_possible()) {
        std::this_thread::sleep_for(duration);
        return;
    }
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock lock(mutex);
    // The predicate stays false, so a spurious wakeup resumes waiting; only timeout or stop ends
    // it.
    wakeUp.wait_for(lock, token, duration, [] { return false; });
    ThrowIfCancellationRequested(token);
}

} // namespace Lumo::Infrastructure::detail
