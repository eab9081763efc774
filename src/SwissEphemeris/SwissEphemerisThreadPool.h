#pragma once
// The ephemeris workers: a few dedicated threads, each with its own Swiss Ephemeris state, fed
// from one first-in first-out queue. No item sees a library setting of an earlier one: after an
// item that set the topocentric observer (or that failed) the worker closes and re-opens its
// library state. Open files and caches stay between other items, since they change no result.
// Callers batch their work into one action to pay a reset at most once.
//
// Await RunAsync from a thread that runs an event loop (the UI thread): the continuation is posted
// back to it, never run on a worker.
#include "Common/TaskCompletionSource.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Lumo::SwissEphemeris {

class SwissEphemerisThreadPool {
public:
    SwissEphemerisThreadPool() = delete;

    static constexpr std::string_view WorkerNamePrefix = "SwissEphemeris-Worker-";
    static constexpr std::chrono::milliseconds DefaultInitializationTimeout{30000};

    // One queued action with the source of its operation and the caller's token.
    struct WorkItem {
        std::function<void()> Work;
        TaskCompletionSource<void> CompletionSource;
        std::stop_token Token;
    };

    // Starts `workerCount` workers (min(processor count, 8) when absent; 0 or less means 1) and
    // completes when every worker has set its data path. Fails (InvalidOperationException) when
    // the pool is already running or no data path is stored (Ephemeris::Initialize). A worker
    // that cannot set up its library state faults the operation.
    static QCoro::Task<void> InitializeAsync(std::optional<int> workerCount = std::nullopt);

    // Runs `action` on a worker and completes after it (before any library reset), or faults
    // with the action's error. While the pool is not started this blocks the calling thread until
    // it is, for at most the initialisation time-out (30 s), then fails with
    // InvalidOperationException. A token already cancelled fails at once
    // (OperationCanceledException) and nothing is queued; an item whose token is cancelled before a
    // worker takes it completes as cancelled without running.
    static QCoro::Task<void> RunAsync(std::function<void()> action, std::stop_token token = {});

    // As above, giving the action's result: co_await RunAsync<double>([=] { return ...; }, token).
    template <class T>
        requires(!std::is_void_v<T>)
    static QCoro::Task<T> RunAsync(std::function<T()> action, std::stop_token token = {});

    // True while the workers and the queue exist.
    static bool IsInitialized();

    // Stops the pool: closes the queue (items not yet taken complete as cancelled), lets every
    // worker finish its current item, close its library state and end, and waits for them.
    // Afterwards the pool can be initialised again. Refused on a worker thread.
    static void Shutdown();

    // The full name of the calling worker ("SwissEphemeris-Worker-0"), empty on any other thread.
    static std::string_view CurrentWorkerName();
    static bool IsWorkerThread() { return !CurrentWorkerName().empty(); }

    // How long RunAsync waits for a pool that has not been started (tests use a short wait).
    static void SetInitializationTimeoutForTesting(std::chrono::milliseconds timeout);

private:
    static TaskCompletionSource<void> Start(std::optional<int> workerCount);
    static TaskCompletionSource<void> Enqueue(std::function<void()> action, std::stop_token token);
};

template <class T>
    requires(!std::is_void_v<T>)
QCoro::Task<T> SwissEphemerisThreadPool::RunAsync(std::function<T()> action, std::stop_token token) {
    // The result outlives this frame if the caller abandons the operation while the item runs.
    auto result = std::make_shared<std::optional<T>>();
    // Named rather than temporaries inside the co_await: g++ 12 may destroy such temporaries twice.
    std::function<void()> work = [result, action = std::move(action)] { result->emplace(action()); };
    QCoro::Task<void> run = RunAsync(std::move(work), std::move(token));
    co_await run;
    co_return std::move(**result);
}

} // namespace Lumo::SwissEphemeris
