/*
 * Exercises the pool of worker threads that run Swiss Ephemeris calculations, from start to
 * shutdown. A test starts the pool, hands it items through RunAsync and blocks in Await until the
 * result or exception comes back. The pool, its timeout and the stored data path belong to the
 * whole process, so the fixture sets the path before each test and shuts the pool down after it.
 * Library state belongs to a thread, which is why two tests compare a worker's numbers with those
 * from a newly started thread.
 */
#include "SharedTestValues.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "TestSupport/Await.h"
#include "TestSupport/TestPaths.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <vector>
#include <functional>
#include <cstring>
#include <array>
#include <future>
#include <latch>
#include <set>
#include <thread>

using namespace Lumo;
using namespace Lumo::SwissEphemeris;
using SwissEphemerisLibrary::Compute;
using SwissEphemerisLibrary::ErrorBuffer;
namespace Flags = SwissEphemerisLibrary::Flags;
using TestSupport::Await;

namespace {

// E comes first because the caller names it while F is deduced. An exception of another type is
// not caught and fails the calling test. ADD_FAILURE is used rather than FAIL so that the helper
// records the problem without a return of its own.
template <class E, class F>
void ExpectThrowsWithMessage(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "nothing was thrown, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

// Worker indices start at 0, so a pool of two has WorkerName(0) and WorkerName(1).
std::string WorkerName(int index) { return std::string(SwissEphemerisThreadPool::WorkerNamePrefix) + std::to_string(index); }

// Keeps the process-wide pool from leaking between tests, which could otherwise depend on their
// order.
class SwissEphemerisThreadPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Initialization runs on a short-lived thread that closes its own library state again. The
        // stored data path outlasts it, while the test's main thread is left without library state
        // from this step.
        std::thread([] {
            Ephemeris::Initialize(TestSupport::EphemeridesDir().string());
            Ephemeris::CloseThread();
        }).join();
        // A pool still running would make the next InitializeAsync fail, so the test stops here
        // with the real cause.
        ASSERT_FALSE(SwissEphemerisThreadPool::IsInitialized());
    }
    void TearDown() override {
        // Runs after tests that never started a pool too, so Shutdown has to accept that case.
        SwissEphemerisThreadPool::Shutdown();
        SwissEphemerisThreadPool::SetInitializationTimeoutForTesting(
            SwissEphemerisThreadPool::DefaultInitializationTimeout);
    }
};

struct WorkerSeen {
    std::string Name;
    std::string OsName;
    // Starts negative, which the library uses for errors, so a calculation that never ran cannot
    // pass as a success.
    std::int32_t MoonFlags = -1;
};

// Runs as a pool item and reports on whichever thread executes it, so its values have meaning only
// when it goes through RunAsync.
WorkerSeen SeeWorker() {
    WorkerSeen seen;
    seen.Name = std::string(SwissEphemerisThreadPool::CurrentWorkerName());
    // Linux limits a thread name to 16 bytes with the closing zero. "SwissEphemeris-Worker-0" has
    // 23 characters and would not fit, so the system sees the 14-character "SwissEph-Wkr-0".
    char osName[16] = {};
    pthread_getname_np(pthread_self(), osName, sizeof osName);
    seen.OsName = osName;
    Ephemeris::EnsureThreadInitialized();
    std::array<double, 6> xx{};
    // The returned flags tell which ephemeris was really used, which can differ from the one
    // requested.
    seen.MoonFlags = Compute::swe_calc_ut(J2000, Moon, Flags::SEFLG_SWIEPH | Flags::SEFLG_SPEED, xx, Ephemeris::ErrDesc());
    return seen;
}
} // namespace

// WithParamInterface adds the parameter to the existing fixture, so these tests keep its setup and
// teardown.
class WorkerCountTest : public SwissEphemerisThreadPoolTest, public ::testing::WithParamInterface<int> {};

TEST_P(WorkerCountTest, CountBelowOneStartsOneWorkerWithDataFiles) {
    Await(SwissEphemerisThreadPool::InitializeAsync(GetParam()));
    EXPECT_TRUE(SwissEphemerisThreadPool::IsInitialized());
    // Several items in a row must all land on worker 0.
    for (int i = 0; i < 3; ++i) {
        const WorkerSeen seen = Await(SwissEphemerisThreadPool::RunAsync<WorkerSeen>(SeeWorker));
        EXPECT_EQ(seen.Name, "SwissEphemeris-Worker-0");
        EXPECT_EQ(seen.OsName, "SwissEph-Wkr-0");
        // Must come before the next check: a negative result is an error code, and its bits would
        // say nothing about the ephemeris.
        ASSERT_GE(seen.MoonFlags, 0);
        // The library can fall back to Moshier without reporting an error, so success alone would
        // not prove that the data files were found.
        EXPECT_FALSE(Ephemeris::CameFromMoshier(seen.MoonFlags)) << "the worker has no data path";
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, WorkerCountTest, ::testing::Values(0, -2));

TEST_F(SwissEphemerisThreadPoolTest, RunBeforeStartWaitsForThePool) {
    // Much longer than the 300 ms delay below, so a slow machine does not turn the wait into a
    // timeout.
    SwissEphemerisThreadPool::SetInitializationTimeoutForTesting(std::chrono::seconds(20));
    // The start must come from another thread, because this one blocks in Await until the pool
    // exists.
    std::thread starter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Started without waiting, as the application's warm-up does.
        auto started = SwissEphemerisThreadPool::InitializeAsync(1);
    });
    const std::string name = Await(SwissEphemerisThreadPool::RunAsync<std::string>(
        [] { return std::string(SwissEphemerisThreadPool::CurrentWorkerName()); }));
    starter.join();
    EXPECT_EQ(name, WorkerName(0));
}

TEST_F(SwissEphemerisThreadPoolTest, RunWithoutPoolTimesOut) {
    // Shortens the wait, since this test has to sit through the whole timeout.
    SwissEphemerisThreadPool::SetInitializationTimeoutForTesting(std::chrono::milliseconds(200));
    bool ran = false;
    ExpectThrowsWithMessage<InvalidOperationException>(
        [&] { Await(SwissEphemerisThreadPool::RunAsync([&] { ran = true; })); },
        "SwissEphemerisThreadPool initialization timed out. Ensure InitializeAsync() is called at startup.");
    // The item must be dropped and not merely reported late.
    EXPECT_FALSE(ran);
}

TEST_F(SwissEphemerisThreadPoolTest, SecondInitializationFailsAndLeavesThePoolRunning) {
    Await(SwissEphemerisThreadPool::InitializeAsync(2));
    // Asks for a different count than the first call, so a pool that was resized would show up in
    // the names below.
    ExpectThrowsWithMessage<InvalidOperationException>(
        [] { Await(SwissEphemerisThreadPool::InitializeAsync(5)); },
        "SwissEphemerisThreadPool has already been initialized. Call Shutdown() first to reinitialize.");
    EXPECT_TRUE(SwissEphemerisThreadPool::IsInitialized());

    // Overlapping items would reach any worker the second call had added.
    std::vector<QCoro::Task<std::string>> tasks;
    // The items are all submitted before the first Await. With 20 ms each, they overlap and keep
    // every worker busy; awaiting them one at a time could leave the second worker idle.
    for (int i = 0; i < 10; ++i) {
        tasks.push_back(SwissEphemerisThreadPool::RunAsync<std::string>([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return std::string(SwissEphemerisThreadPool::CurrentWorkerName());
        }));
    }
    std::set<std::string> names;
    for (auto& task : tasks) names.insert(Await(task));
    // Equality checks both directions: neither worker is missing and no third has appeared.
    EXPECT_EQ(names, (std::set<std::string>{WorkerName(0), WorkerName(1)}));
}

TEST_F(SwissEphemerisThreadPoolTest, ItemCancelledWhileQueuedDoesNotRun) {
    // One worker makes the order certain: the second item cannot start before the blocker ends.
    Await(SwissEphemerisThreadPool::InitializeAsync(1));
    std::promise<void> release;
    // A shared future can be copied into the item, whereas a plain future can only be moved.
    std::shared_future<void> released = release.get_future().share();
    auto blocker = SwissEphemerisThreadPool::RunAsync([released] { released.wait(); });
    std::stop_source stop;
    // Atomic because the item would write it on the worker while the test reads it on its own
    // thread.
    std::atomic<bool> ran = false;
    auto queued = SwissEphemerisThreadPool::RunAsync([&] { ran = true; }, stop.get_token());
    // Must come before the release; the other way round, the freed worker could start the item
    // before the stop request arrives.
    stop.request_stop();
    release.set_value();
    Await(blocker);
    EXPECT_THROW(Await(queued), OperationCanceledException);
    EXPECT_FALSE(ran);

    // A token already cancelled is refused at once.
    EXPECT_THROW(Await(SwissEphemerisThreadPool::RunAsync([&] { ran = true; }, stop.get_token())),
                 OperationCanceledException);
    EXPECT_FALSE(ran);
}

TEST_F(SwissEphemerisThreadPoolTest, FailingItemFaultsItsOperationOnly) {
    Await(SwissEphemerisThreadPool::InitializeAsync(1));
    ExpectThrowsWithMessage<ArgumentException>(
        [] { Await(SwissEphemerisThreadPool::RunAsync([] { throw ArgumentException("no such body"); })); },
        "no such body");
    EXPECT_THROW(Await(SwissEphemerisThreadPool::RunAsync([] { throw OperationCanceledException(); })),
                 OperationCanceledException);
    // The same single worker has now met two exceptions, so a result here shows that its thread
    // survived them.
    EXPECT_EQ(Await(SwissEphemerisThreadPool::RunAsync<int>([] { return 7; })), 7);
    // An empty function has nothing to call, so it is refused as a null argument.
    EXPECT_THROW(Await(SwissEphemerisThreadPool::RunAsync(std::function<void()>())), ArgumentNullException);
}

namespace {
// A topocentric Moon position as the library gives it: the result code, the longitude and the text.
struct TopocentricMoon {
    std::int32_t Result = 0;
    double Longitude = 0.0;
    std::string Error;
    // Compares the longitude exactly and the error text as well, so two failures with different
    // messages are not equal.
    bool operator==(const TopocentricMoon&) const = default;
};

// Sets no observer itself, so the answer depends on what the calling thread's library state
// already holds.
TopocentricMoon CalculateTopocentricMoon() {
    std::array<double, 6> xx{};
    ErrorBuffer error;
    TopocentricMoon moon;
    moon.Result = Compute::swe_calc_ut(J2000, Moon, Flags::SEFLG_SWIEPH | Flags::SEFLG_SPEED | Flags::SEFLG_TOPOCTR,
                                       xx, error);
    moon.Longitude = xx[0];
    moon.Error = error.Text();
    return moon;
}
} // namespace

TEST_F(SwissEphemerisThreadPoolTest, NextItemFindsNoObserverLeftByAFailedOne) {
    Await(SwissEphemerisThreadPool::InitializeAsync(1));
    // What a thread with a fresh library state answers.
    TopocentricMoon fresh;
    // A separate thread gives a library state that no earlier item has touched. It is closed
    // before the thread ends.
    std::thread([&] {
        Ephemeris::InitializeThread();
        fresh = CalculateTopocentricMoon();
        Ephemeris::CloseThread();
    }).join();

    TopocentricMoon withObserver;
    // The exception is thrown after the observer is set and the result stored, so the item fails
    // while its setting is still in place.
    EXPECT_THROW(Await(SwissEphemerisThreadPool::RunAsync([&] {
                     Compute::swe_set_topo(10.0, 50.0, 250.0);
                     withObserver = CalculateTopocentricMoon();
                     throw std::runtime_error("search failed");
                 })),
                 std::runtime_error);
    ASSERT_GE(withObserver.Result, 0) << withObserver.Error;
    // Checks the test itself: if the observer changed nothing, a leftover one would go unnoticed.
    ASSERT_NE(withObserver, fresh) << "the observer makes no difference, so this test could not fail";

    // The pool has one worker, so this item runs on the very thread where the failed one set its
    // observer.
    const TopocentricMoon next = Await(SwissEphemerisThreadPool::RunAsync<TopocentricMoon>(CalculateTopocentricMoon));
    EXPECT_EQ(next, fresh) << "result " << next.Result << ", longitude " << next.Longitude << ", " << next.Error;
}

namespace {
// One item of a mixed batch: what it calculates, as every number the library gives back.
using PoolNumbers = std::vector<double>;
using Item = std::function<PoolNumbers()>;

// Gives seven numbers: the result code, then the six values. With the code included, an error on
// one side cannot match a success on the other.
PoolNumbers Calc(double jd, std::int32_t body, std::int32_t flags) {
    std::array<double, 6> xx{};
    ErrorBuffer error;
    const std::int32_t result = Compute::swe_calc_ut(jd, body, flags, xx, error);
    PoolNumbers numbers{static_cast<double>(result)};
    numbers.insert(numbers.end(), xx.begin(), xx.end());
    return numbers;
}

std::vector<std::pair<std::string, Item>> MixedItems() {
    const std::int32_t swieph = Flags::SEFLG_SWIEPH | Flags::SEFLG_SPEED;
    std::vector<std::pair<std::string, Item>> items;
    for (int i = 0; i < 3; ++i) {
        // The dates lie about ten years apart, with a shift in the time of day: day 0, then 3652.8
        // and 7305.6 after J2000.
        const double jd = J2000 + 3652.5 * i + 0.3 * i;
        // Capturing by value is required, because the items run after this loop and function have
        // ended.
        items.emplace_back("geocentric planets " + std::to_string(i), [=] {
            PoolNumbers all;
            for (std::int32_t body : {0, 1, 2, 4, 5, 9, 11}) {
                const PoolNumbers n = Calc(jd, body, swieph);
                all.insert(all.end(), n.begin(), n.end());
            }
            return all;
        });
        items.emplace_back("observer set " + std::to_string(i), [=] {
            // Leaves the observer set on purpose, for example at -70, 50 and 0 m for i = 0 or -50,
            // 10 and 200 m for i = 2. Items that follow must not see it.
            Compute::swe_set_topo(10.0 * i - 70.0, 50.0 - 20.0 * i, 100.0 * i);
            return Calc(jd, Moon, swieph | Flags::SEFLG_TOPOCTR);
        });
        // The counterpart of the previous item: the same date and flags without an observer, so a
        // leftover one would change its numbers.
        items.emplace_back("topocentric without an observer " + std::to_string(i),
                           [=] { return Calc(jd, Moon, swieph | Flags::SEFLG_TOPOCTR); });
        items.emplace_back("heliocentric and sidereal " + std::to_string(i), [=] {
            PoolNumbers all = Calc(jd, 4, swieph | Flags::SEFLG_HELCTR);
            const PoolNumbers sidereal = Calc(jd, 0, swieph | Flags::SEFLG_SIDEREAL);
            all.insert(all.end(), sidereal.begin(), sidereal.end());
            return all;
        });
        items.emplace_back("asteroid, centaur and Uranian point " + std::to_string(i), [=] {
            PoolNumbers all;
            for (std::int32_t body : {15, 17, 43, 47}) {
                const PoolNumbers n = Calc(jd, body, swieph);
                all.insert(all.end(), n.begin(), n.end());
            }
            return all;
        });
        items.emplace_back("houses " + std::to_string(i), [=] {
            std::array<double, 14> cusps{}, cuspSpeeds{};
            std::array<double, 10> ascmc{}, ascmcSpeeds{};
            ErrorBuffer error;
            const std::int32_t result = Compute::swe_houses_ex2(jd, Flags::SEFLG_SWIEPH, 51.5 - 10 * i, -0.1 + 20 * i,
                                                               'P', cusps, ascmc, cuspSpeeds, ascmcSpeeds, error);
            // The result holds the code, the cusps and the angles, 25 numbers in total. The two
            // speed arrays are not compared.
            PoolNumbers all{static_cast<double>(result)};
            all.insert(all.end(), cusps.begin(), cusps.end());
            all.insert(all.end(), ascmc.begin(), ascmc.end());
            return all;
        });
    }
    return items;
}
} // namespace

// Workers keep their open files and caches between items and reset only after an item that set a
// library setting (or failed). A mixed batch, run in an order where every item follows others of
// every kind, must give bit for bit what each item gives on a fresh library state.
TEST_F(SwissEphemerisThreadPoolTest, AMixedBatchGivesBitForBitWhatFreshLibraryStatesGive) {
    const auto items = MixedItems();
    std::vector<PoolNumbers> fresh(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Capturing the loop index by reference works because the thread is joined before the next
        // turn.
        std::thread([&] {
            Ephemeris::InitializeThread();
            fresh[i] = items[i].second();
            Ephemeris::CloseThread();
        }).join();
    }
    // A single worker forces every item through one library state, where leftovers would show.
    Await(SwissEphemerisThreadPool::InitializeAsync(1));
    for (int round = 0; round < 3; ++round) {
        for (std::size_t k = 0; k < items.size(); ++k) {
            // Each round visits the items in another order: 0, 1, 2, ... then by strides of 5 and 7.
            const std::size_t i = (k * (round == 0 ? 1 : round == 1 ? 5 : 7)) % items.size();
            const PoolNumbers pooled = Await(SwissEphemerisThreadPool::RunAsync<PoolNumbers>(items[i].second));
            // Must stop the test on a mismatch, since memcmp below reads the same number of bytes
            // from both.
            ASSERT_EQ(pooled.size(), fresh[i].size()) << items[i].first;
            // Comparing bytes is stricter than ==: it tells 0.0 from -0.0 and accepts a NaN with
            // the same bits.
            EXPECT_EQ(std::memcmp(pooled.data(), fresh[i].data(), pooled.size() * sizeof(double)), 0)
                << items[i].first << " in round " << round;
        }
        // A failing item with an observer between rounds.
        EXPECT_THROW(Await(SwissEphemerisThreadPool::RunAsync([] {
                         Compute::swe_set_topo(120.0, -30.0, 10.0);
                         throw std::runtime_error("failed");
                     })),
                     std::runtime_error);
    }
}

namespace {
// The references are written after the coroutine resumes, so the caller has to keep the variables
// alive until the task has finished.
QCoro::Task<void> RunAndNoteThreads(std::thread::id& worker, std::thread::id& continuation, bool& onWorker) {
    co_await SwissEphemerisThreadPool::RunAsync([&] { worker = std::this_thread::get_id(); });
    // Runs after co_await resumes, so it records the thread that carries on and not the one that
    // ran the item.
    continuation = std::this_thread::get_id();
    onWorker = SwissEphemerisThreadPool::IsWorkerThread();
}
} // namespace

TEST_F(SwissEphemerisThreadPoolTest, ContinuationRunsOnTheAwaitingThreadNotOnAWorker) {
    Await(SwissEphemerisThreadPool::InitializeAsync(2));
    for (int i = 0; i < 5; ++i) {
        std::thread::id worker, continuation;
        // Starts true so that a continuation that never ran would fail the check.
        bool onWorker = true;
        Await(RunAndNoteThreads(worker, continuation, onWorker));
        EXPECT_NE(continuation, worker);
        EXPECT_EQ(continuation, std::this_thread::get_id());
        EXPECT_FALSE(onWorker);
    }
}

TEST_F(SwissEphemerisThreadPoolTest, ShutdownCancelsQueuedItemsAndAllowsARestart) {
    Await(SwissEphemerisThreadPool::InitializeAsync(1));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::latch running(1);
    auto current = SwissEphemerisThreadPool::RunAsync([&running, released] {
        running.count_down();
        released.wait();
    });
    bool ran = false;
    auto queued = SwissEphemerisThreadPool::RunAsync([&] { ran = true; });
    // Waits until the first item has really begun. Otherwise the shutdown could find it still
    // queued and cancel it too.
    running.wait();

    // The running item ends only after the release below, so a Shutdown that waits for it would
    // hang if called on this thread.
    std::thread stopper([] { SwissEphemerisThreadPool::Shutdown(); });
    while (SwissEphemerisThreadPool::IsInitialized()) std::this_thread::yield();
    // Comes after the pool reports itself as stopped, so the freed worker does not go on to the
    // queued item.
    release.set_value();
    stopper.join();
    // An item that had already started is allowed to finish normally; just the waiting one is
    // cancelled.
    EXPECT_NO_THROW(Await(current));
    EXPECT_THROW(Await(queued), OperationCanceledException);
    EXPECT_FALSE(ran);

    // Numbering starts again at 0 after a restart.
    Await(SwissEphemerisThreadPool::InitializeAsync(1));
    EXPECT_EQ(Await(SwissEphemerisThreadPool::RunAsync<std::string>(
                  [] { return std::string(SwissEphemerisThreadPool::CurrentWorkerName()); })),
              WorkerName(0));
    // A worker that shut down the pool would have to wait for its own end, so the call is refused
    // with an exception.
    EXPECT_THROW(Await(SwissEphemerisThreadPool::RunAsync([] { SwissEphemerisThreadPool::Shutdown(); })),
                 InvalidOperationException);
}

// Runs in a process of its own, where no data path has been stored yet.
TEST(SwissEphemerisThreadPoolDeathTest, RefusesToStartWithoutDataPath) {
    // This style starts the test program anew for the child instead of only forking it, so the
    // child has no data path left from other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = !Ephemeris::DataPath().has_value();
            Ephemeris::InitializeThread();
            ok = ok && !Ephemeris::IsThreadInitialized();
            try {
                // Success here is the failure case, so the next line clears the flag.
                Await(SwissEphemerisThreadPool::InitializeAsync(1));
                ok = false;
            } catch (const InvalidOperationException& e) {
                // `ok` is combined with each check, so one that failed earlier cannot be hidden by
                // a later one. The child reports it through its exit code.
                ok = ok && e.Message() ==
                               "Ephemeris.Initialize() must be called before initializing SwissEphemerisThreadPool.";
            }
            ok = ok && !SwissEphemerisThreadPool::IsInitialized();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
