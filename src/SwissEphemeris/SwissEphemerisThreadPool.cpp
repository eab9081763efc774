#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemerisLibrary/Compute.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Lumo::SwissEphemeris {

namespace {
using WorkItem = SwissEphemerisThreadPool::WorkItem;

// Unbounded blocking FIFO queue. Closing it wakes every taker and hands back what was left.
class WorkQueue {
public:
    bool Add(WorkItem item) {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed) return false;
            m_items.push_back(std::move(item));
        }
        m_available.notify_one();
        return true;
    }
    // Blocks while the queue is open and empty; absent once it is closed.
    std::optional<WorkItem> Take() {
        std::unique_lock lock(m_mutex);
        m_available.wait(lock, [&] { return m_closed || !m_items.empty(); });
        if (m_closed) return std::nullopt;
        WorkItem item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }
    std::deque<WorkItem> Close() {
        std::deque<WorkItem> left;
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            left.swap(m_items);
        }
        m_available.notify_all();
        return left;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_available;
    std::deque<WorkItem> m_items;
    bool m_closed = false;
};

struct PoolState {
    // Serialises InitializeAsync (and Shutdown).
    std::mutex initializationLock;
    // Held around setting up and resetting a worker's library state, never around calculations.
    std::mutex resetLock;
    // Guards the queue and workers and carries the "initialised" event RunAsync waits on.
    std::mutex stateMutex;
    std::condition_variable initializedChanged;
    bool initializedEvent = false;
    std::shared_ptr<WorkQueue> queue;
    std::vector<std::thread> workers;
    std::atomic<bool> isInitialized{false};
    std::atomic<int> readyCounter{0};
    std::atomic<std::int64_t> timeoutMilliseconds{SwissEphemerisThreadPool::DefaultInitializationTimeout.count()};
};

// Never destroyed: workers still running at process exit simply end with the process.
PoolState& State() {
    static PoolState* state = new PoolState;
    return *state;
}

thread_local std::string t_workerName;

void Execute(WorkItem& item) {
    auto& s = State();
    if (item.Token.stop_requested()) {
        // Never started, so the library state is untouched and needs no reset.
        item.Work = nullptr;
        item.CompletionSource.TrySetCanceled();
        return;
    }
    std::exception_ptr error;
    try {
        item.Work();
    } catch (...) {
        error = std::current_exception();
    }
    // Release what the action captured before the caller resumes.
    item.Work = nullptr;
    // An OperationCanceledException stays what it is, so the operation completes as cancelled.
    if (error) {
        item.CompletionSource.TrySetException(error);
    } else {
        item.CompletionSource.TrySetResult();
    }
    // Every item must start from a library state no earlier item has changed. Within one process the
    // only change an item can make is a setting (the topocentric observer); open files and caches
    // give bit-for-bit the same results, and re-opening them costs more than most items. So the
    // state is reset only after an item that changed a setting, and after a failed one, whose state
    // is not worth reasoning about.
    if (!error && !SwissEphemerisLibrary::Compute::SettingsChangedSinceClose()) return;
    std::lock_guard lock(s.resetLock);
    Ephemeris::ResetThread();
}

void WorkerLoop(int index, std::shared_ptr<WorkQueue> queue, TaskCompletionSource<void> ready, int workerCount) {
    auto& s = State();
    t_workerName = std::string(SwissEphemerisThreadPool::WorkerNamePrefix) + std::to_string(index);
    // The kernel keeps 15 bytes of a thread's name; debuggers and `top` show this short form.
    const std::string shortName = ("SwissEph-Wkr-" + std::to_string(index)).substr(0, 15);
    pthread_setname_np(pthread_self(), shortName.c_str());

    try {
        std::lock_guard lock(s.resetLock);
        Ephemeris::InitializeThread();
    } catch (...) {
        ready.TrySetException(std::current_exception());
        Ephemeris::CloseThread();
        return;
    }
    if (s.readyCounter.fetch_add(1) + 1 == workerCount) ready.TrySetResult();

    while (std::optional<WorkItem> item = queue->Take()) Execute(*item);
    Ephemeris::CloseThread();
}
} // namespace

QCoro::Task<void> SwissEphemerisThreadPool::InitializeAsync(std::optional<int> workerCount) {
    TaskCompletionSource<void> ready = Start(workerCount);
    co_await ready;
}

QCoro::Task<void> SwissEphemerisThreadPool::RunAsync(std::function<void()> action, std::stop_token token) {
    TaskCompletionSource<void> completion = Enqueue(std::move(action), std::move(token));
    co_await completion;
}

bool SwissEphemerisThreadPool::IsInitialized() { return State().isInitialized.load(); }

TaskCompletionSource<void> SwissEphemerisThreadPool::Start(std::optional<int> workerCount) {
    auto& s = State();
    std::lock_guard initialization(s.initializationLock);
    if (IsInitialized()) {
        throw InvalidOperationException(
            "SwissEphemerisThreadPool has already been initialized. Call Shutdown() first to reinitialize.");
    }
    if (!Ephemeris::DataPath()) {
        throw InvalidOperationException(
            "Ephemeris.Initialize() must be called before initializing SwissEphemerisThreadPool.");
    }
    s.readyCounter = 0;
    int count = workerCount ? *workerCount
                            : static_cast<int>(std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u));
    if (count <= 0) count = 1;

    auto queue = std::make_shared<WorkQueue>();
    TaskCompletionSource<void> ready;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(count));
    try {
        for (int i = 0; i < count; ++i) workers.emplace_back(WorkerLoop, i, queue, ready, count);
    } catch (...) {
        // Not every worker could be started: stop those that were.
        queue->Close();
        for (std::thread& worker : workers) worker.join();
        throw;
    }
    {
        std::lock_guard lock(s.stateMutex);
        s.queue = std::move(queue);
        s.workers = std::move(workers);
        s.initializedEvent = true;
        s.isInitialized = true;
    }
    s.initializedChanged.notify_all();
    return ready;
}

TaskCompletionSource<void> SwissEphemerisThreadPool::Enqueue(std::function<void()> action, std::stop_token token) {
    if (!action) throw ArgumentNullException("Value cannot be null. (Parameter 'action')", "action");
    auto& s = State();
    std::shared_ptr<WorkQueue> queue;
    {
        std::unique_lock lock(s.stateMutex);
        const std::chrono::milliseconds timeout(s.timeoutMilliseconds.load());
        if (!s.initializedChanged.wait_for(lock, timeout, [&] { return s.initializedEvent; })) {
            throw InvalidOperationException(
                "SwissEphemerisThreadPool initialization timed out. Ensure InitializeAsync() is called at startup.");
        }
        queue = s.queue;
    }
    if (token.stop_requested()) throw OperationCanceledException();
    TaskCompletionSource<void> completion;
    if (!queue->Add(WorkItem{std::move(action), completion, std::move(token)})) {
        throw ObjectDisposedException("SwissEphemerisThreadPool has been shut down.");
    }
    return completion;
}

void SwissEphemerisThreadPool::Shutdown() {
    if (IsWorkerThread()) {
        // A worker would wait for itself to end.
        throw InvalidOperationException("SwissEphemerisThreadPool cannot be shut down from one of its workers.");
    }
    auto& s = State();
    std::lock_guard initialization(s.initializationLock);
    std::shared_ptr<WorkQueue> queue;
    std::vector<std::thread> workers;
    std::deque<WorkItem> left;
    {
        std::lock_guard lock(s.stateMutex);
        queue = std::move(s.queue);
        workers = std::move(s.workers);
        s.queue.reset();
        s.workers.clear();
        // Closed before the pool reads as shut down: whoever sees IsInitialized() false can rely on
        // no queued item starting any more.
        if (queue) left = queue->Close();
        s.initializedEvent = false;
        s.isInitialized = false;
    }
    if (!queue) return;
    for (WorkItem& item : left) {
        item.Work = nullptr;
        item.CompletionSource.TrySetCanceled();
    }
    for (std::thread& worker : workers) worker.join();
}

std::string_view SwissEphemerisThreadPool::CurrentWorkerName() { return t_workerName; }

void SwissEphemerisThreadPool::SetInitializationTimeoutForTesting(std::chrono::milliseconds timeout) {
    State().timeoutMilliseconds = timeout.count();
}

} // namespace Lumo::SwissEphemeris
