/*
 * Pins down how work reaches the UI thread: run at once when the caller is already on it,
 * otherwise queued and run when events are processed. Posted jobs are queued by priority even on
 * the UI thread, and a job that throws must not stop the ones behind it. The tests record what
 * happens in a log or counter, call Drain to empty the queue, and compare the order. They run on
 * the application's own thread, so nothing queued executes before Drain.
 */
#include "Common/UiThread.h"

#include "HookRecorder.h"
#include "TestSupport/FakeClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Lumo;

namespace {

void Drain() { TestSupport::FakeClock::ProcessEvents(); }

// Records the layout requests it receives, in the order of everything else the test records.
class LayoutRecorder : public QObject {
public:
    explicit LayoutRecorder(std::vector<std::string>& log) : m_log(log) {}
    bool event(QEvent* e) override {
        // Takes the layout request as handled and leaves other events to QObject.
        if (e->type() == QEvent::LayoutRequest) {
            m_log.push_back("layout");
            return true;
        }
        return QObject::event(e);
    }

private:
    std::vector<std::string>& m_log;
};

} // namespace

TEST(UiThreadTest, RunsAtOnceOnTheUiThread) {
    bool ran = false;
    UiThread::RunOnUIThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(UiThread::IsCurrent());
}

TEST(UiThreadTest, WorkFromAWorkerThreadIsPostedAndRunsOnTheUiThread) {
    std::atomic<int> runs = 0;
    QThread* ranOn = nullptr;
    bool workerSawUiThread = true;
    std::thread worker([&] {
        workerSawUiThread = UiThread::IsCurrent();
        // The jobs hold references to this test's locals, so they must have run before the test
        // returns; Drain below sees to that.
        for (int i = 0; i < 100; ++i)
            UiThread::RunOnUIThread([&] {
                ranOn = QThread::currentThread();
                ++runs;
            });
    });
    // Joining first ensures that all 100 jobs have been queued. Only then does a count of zero
    // show that none of them ran on the worker.
    worker.join();
    EXPECT_FALSE(workerSawUiThread);
    EXPECT_EQ(runs.load(), 0);  // nothing ran inline on the worker
    Drain();
    EXPECT_EQ(runs.load(), 100);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(UiThreadTest, PostedWorkRunsByPriorityThenInPostingOrder) {
    std::vector<std::string> order;
    UiThread::Post([&] { order.push_back("background"); }, DispatcherPriority::Background);
    UiThread::Post([&] { order.push_back("input"); }, DispatcherPriority::Input);
    UiThread::Post([&] { order.push_back("default 1"); });
    UiThread::Post([&] { order.push_back("loaded"); }, DispatcherPriority::Loaded);
    UiThread::Post([&] { order.push_back("default 2"); }, DispatcherPriority::Default);
    EXPECT_TRUE(order.empty());  // Post never runs inline, not even on the UI thread
    EXPECT_EQ(UiThread::PendingCount(), 5u);
    Drain();
    // Priority decides first, so "loaded" overtakes "default 1" although it was posted later.
    // Within a priority the posting order holds, and omitting the priority means Default.
    EXPECT_EQ(order, (std::vector<std::string>{"loaded", "default 1", "default 2", "input", "background"}));
    EXPECT_EQ(UiThread::PendingCount(), 0u);
}

TEST(UiThreadTest, WorkPostedByAJobOvertakesLowerPriorityWorkAlreadyWaiting) {
    std::vector<std::string> order;
    UiThread::Post([&] {
        order.push_back("first");
        // Posted while the queue is being emptied, after "background" was already waiting. The
        // next job has to be chosen afresh after each one, not from a list fixed at the start.
        UiThread::Post([&] { order.push_back("posted by first"); }, DispatcherPriority::Default);
    });
    UiThread::Post([&] { order.push_back("background"); }, DispatcherPriority::Background);
    Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "posted by first", "background"}));
}

TEST(UiThreadTest, LoadedWorkRunsAfterLayoutRequestsPostedBeforeIt) {
    std::vector<std::string> log;
    LayoutRecorder widgetStandIn(log);
    // The job is queued before the layout request; at "loaded" priority the layout still comes first.
    UiThread::Post([&] { log.push_back("loaded job"); }, DispatcherPriority::Loaded);
    // postEvent takes ownership of the event, which therefore has to be allocated with new.
    QCoreApplication::postEvent(&widgetStandIn, new QEvent(QEvent::LayoutRequest));
    Drain();
    EXPECT_EQ(log, (std::vector<std::string>{"layout", "loaded job"}));
}

TEST(UiThreadTest, AJobThatThrowsIsReportedAndTheNextJobStillRuns) {
    HookRecorder hooks;
    bool secondRan = false;
    UiThread::Post([] { throw InvalidOperationException("job failed"); });
    UiThread::Post([&] { secondRan = true; });
    Drain();
    EXPECT_TRUE(secondRan);
    EXPECT_EQ(HookRecorder::Unhandled(), std::vector<std::string>{"job failed"});
    EXPECT_TRUE(HookRecorder::Unobserved().empty());
}

TEST(UiThreadTest, RefusesAnEmptyActionAndAnUnknownPriority) {
    EXPECT_THROW(UiThread::RunOnUIThread(nullptr), ArgumentNullException);
    // 9 is no member of the enum; the cast compiles, so the check has to happen at run time.
    EXPECT_THROW(UiThread::Post([] {}, static_cast<DispatcherPriority>(9)), ArgumentOutOfRangeException);
    // A refused call must leave nothing in the queue, or it would run in a later test.
    EXPECT_EQ(UiThread::PendingCount(), 0u);
}
