#include "Common/UiThread.h"

#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <array>
#include <deque>
#include <mutex>

namespace Lumo::UiThread {

namespace {

constexpr std::size_t LevelCount = 4;

// One queue per priority. The queue belongs to one application object: when a test creates a new
// application, jobs of the old one (whose event loop is gone) are dropped.
struct Queue {
    std::mutex mutex;
    std::array<std::deque<std::function<void()>>, LevelCount> levels;
    bool drainScheduled = false;
    QCoreApplication* app = nullptr;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

void ScheduleDrain(QCoreApplication* app);

// Runs the most urgent job, then schedules the next turn if more are waiting.
void DrainOne(QCoreApplication* app) {
    Queue& queue = TheQueue();
    std::function<void()> job;
    bool isLoaded = false;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.app != app) return;
        for (std::size_t level = LevelCount; level-- > 0;) {
            if (!queue.levels[level].empty()) {
                job = std::move(queue.levels[level].front());
                queue.levels[level].pop_front();
                isLoaded = level == static_cast<std::size_t>(DispatcherPriority::Loaded);
                break;
            }
        }
        bool more = false;
        for (auto& level : queue.levels) more = more || !level.empty();
        queue.drainScheduled = more;
        if (more) ScheduleDrain(app);
    }
    if (!job) return;
    try {
        // "After layout": widgets post their layout requests; carry out the pending ones first.
        if (isLoaded) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        job();
    } catch (...) {
        LastResortHooks::ReportUnhandledException(std::current_exception());
    }
}

// The posted call captures nothing: it is created on the posting thread and run on the UI thread,
// and Qt hands it over under its own lock, which the thread sanitizer cannot see. Everything the call
// needs it reads under the queue's mutex; the application is the one whose loop delivers it (a call
// posted to an application that is gone is dropped with it).
void ScheduleDrain(QCoreApplication* app) {
    QMetaObject::invokeMethod(app, [] { DrainOne(QCoreApplication::instance()); }, Qt::QueuedConnection);
}

QCoreApplication* RequireApplication() {
    auto* app = QCoreApplication::instance();
    if (!app)
        throw InvalidOperationException("There is no UI thread yet: the application object has not been created.");
    return app;
}

} // namespace

bool IsCurrent() noexcept {
    auto* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

void RunOnUIThread(std::function<void()> action) {
    if (!action) throw ArgumentNullException("Value cannot be null. (Parameter 'action')", "action");
    if (IsCurrent()) {
        action();
        return;
    }
    Post(std::move(action), DispatcherPriority::Default);
}

void Post(std::function<void()> action, DispatcherPriority priority) {
    if (!action) throw ArgumentNullException("Value cannot be null. (Parameter 'action')", "action");
    const auto level = static_cast<std::size_t>(priority);
    if (level >= LevelCount)
        throw ArgumentOutOfRangeException("The priority is not one of the dispatcher's priorities.", "priority");
    QCoreApplication* app = RequireApplication();
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    if (queue.app != app) {
        for (auto& l : queue.levels) l.clear();
        queue.app = app;
        queue.drainScheduled = false;
    }
    queue.levels[level].push_back(std::move(action));
    if (!queue.drainScheduled) {
        queue.drainScheduled = true;
        ScheduleDrain(app);
    }
}

std::size_t PendingCount() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    if (queue.app != QCoreApplication::instance()) return 0;
    std::size_t count = 0;
    for (auto& level : queue.levels) count += level.size();
    return count;
}

} // namespace Lumo::UiThread
