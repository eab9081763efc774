#include "Common/AsyncSemaphore.h"
#include "Common/ResumeContext.h"
#include "Common/TaskCompletionSource.h"
#include "TestSupport/Await.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace Lumo;

namespace {
QCoro::Task<int> AwaitValue(TaskCompletionSource<int> source, QThread** resumedOn) {
    int v = co_await source.Task();
    *resumedOn = QThread::currentThread();
    co_return v;
}
} // namespace

TEST(TaskCompletionSourceTest, AwaiterResumesOnItsOwnThreadNotOnTheCompletingOne) {
    TaskCompletionSource<int> source;
    QThread* resumedOn = nullptr;
    auto task = AwaitValue(source, &resumedOn);
    std::thread completer([&] { source.SetResult(42); });
    completer.join();
    EXPECT_EQ(TestSupport::waitFor(task), 42);
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
}

// Regression: a completing worker checked a guarded pointer to the waiting thread's receiver and
// then posted to it, while that thread could be destroying the receiver on its way out. Posting
// now either reaches the receiver before it goes or is dropped, never touching it half destroyed,
// nor waking the thread's event dispatcher after the finishing thread has deleted it (the
// ThreadSanitizer run sees that as a write to the dispatcher's closed wake-up descriptor).
TEST(ResumeContextTest, PostingWhileTheWaitingThreadEndsNeverTouchesItsReceiver) {
    for (int round = 0; round < 40; ++round) {
        // The context is captured inside the thread's event loop and handed over through a
        // promise: a hand-over through Qt's own locks would be invisible to ThreadSanitizer.
        std::promise<ResumeContext> captured;
        QThread thread;
        QObject::connect(&thread, &QThread::started, [&captured] {
            QTimer::singleShot(0, [&captured] { captured.set_value(ResumeContext::Capture()); });
        });
        thread.start();
        const ResumeContext context = captured.get_future().get();
        ASSERT_FALSE(context.IsThreadPool());
        std::atomic<int> ran{0};
        std::thread poster([&] {
            for (int i = 0; i < 300; ++i) context.Post([&ran] { ran.fetch_add(1); });
        });
        // The thread is ended from inside its own loop: QThread::quit would wake it through Qt's
        // own locks, which ThreadSanitizer cannot see.
        context.Post([] { QThread::currentThread()->quit(); });
        thread.wait();
        poster.join();
        EXPECT_LE(ran.load(), 300);
    }
}

TEST(TaskCompletionSourceTest, CompletesOnceAndCarriesErrors) {
    TaskCompletionSource<void> source;
    EXPECT_TRUE(source.TrySetException(std::make_exception_ptr(TimeoutException("late"))));
    EXPECT_FALSE(source.TrySetResult());
    EXPECT_THROW(source.SetCanceled(), InvalidOperationException);
    auto waiter = [](TaskCompletionSource<void> s) -> QCoro::Task<void> { co_await s; };
    EXPECT_THROW(TestSupport::waitFor(waiter(source)), TimeoutException);
}

namespace {
QCoro::Task<void> HoldAndRecord(AsyncSemaphore& sem, std::vector<int>& order, int id, TaskCompletionSource<void> gate,
                                std::stop_token token = {}) {
    co_await sem.WaitAsync(token);
    SemaphoreReleaser release(sem);
    order.push_back(id);
    co_await gate;
}
} // namespace

TEST(AsyncSemaphoreTest, GrantsSlotsInArrivalOrder) {
    AsyncSemaphore sem(1, 1);
    std::vector<int> order;
    std::vector<TaskCompletionSource<void>> gates(4);
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < 4; ++i) tasks.push_back(HoldAndRecord(sem, order, i, gates[i]));
    EXPECT_EQ(order, std::vector<int>{0});
    for (int i = 0; i < 4; ++i) {
        gates[i].SetResult();
        TestSupport::waitFor(tasks[i]);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(sem.CurrentCount(), 1);
}

TEST(AsyncSemaphoreTest, CancelledWaiterTakesNoSlot) {
    AsyncSemaphore sem(1, 1);
    std::vector<int> order;
    TaskCompletionSource<void> gate0, gate1, gate2;
    std::stop_source stop;
    auto first = HoldAndRecord(sem, order, 0, gate0);
    auto cancelled = HoldAndRecord(sem, order, 1, gate1, stop.get_token());
    auto third = HoldAndRecord(sem, order, 2, gate2);
    stop.request_stop();
    EXPECT_THROW(TestSupport::waitFor(cancelled), OperationCanceledException);
    gate0.SetResult();
    gate2.SetResult();
    TestSupport::waitFor(first);
    TestSupport::waitFor(third);
    EXPECT_EQ(order, (std::vector<int>{0, 2}));
    EXPECT_EQ(sem.CurrentCount(), 1);
}

TEST(AsyncSemaphoreTest, AlreadyCancelledTokenFailsAtOnceAndReleaseBeyondMaximumThrows) {
    AsyncSemaphore sem(1, 1);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(TestSupport::waitFor(sem.WaitAsync(stop.get_token())), OperationCanceledException);
    EXPECT_EQ(sem.CurrentCount(), 1);
    EXPECT_THROW(sem.Release(), InvalidOperationException);
    EXPECT_TRUE(sem.TryWait());
    EXPECT_FALSE(sem.TryWait());
}
