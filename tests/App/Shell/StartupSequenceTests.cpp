// The start-up sequence: the data load and the update step run side by side, the gate opens on
// every path, and the reports come one at a time in the order data load, follow-up, update step.
#include "App/App.h"
#include "AppServices.Core/StartupSequence.h"
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"
#include "ShellFakes.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <QElapsedTimer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Lumo::AppServices::Core::StartupSequence;
using Lumo::AppServices::Core::StartupWork;
using TestSupport::Await;

// The timer lives in the coroutine's frame and so survives the suspension. It fires only while a
// Qt event loop is running, so the caller has to keep one going.
QCoro::Task<void> Delay(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

enum class Step { Load, Settled, FollowUp, Update };

// A work whose steps fail where the test says (before or after their first wait), recording what ran.
struct RecordedWork {
    // One log for all steps, in the order things happened. The steps run interleaved on one
    // thread, so no lock is needed.
    std::vector<std::string> Events;
    bool LoadThrowsAtOnce = false;
    bool LoadFails = false;
    bool SettledThrows = false;
    bool FollowUpFails = false;
    bool UpdateFails = false;
    bool ReportThrows = false;
    bool EarlierFailure = false;
    int OpenReports = 0;
    // The highest number of reports open at the same moment. OpenReports is back at zero when the
    // run ends, so the peak has to be kept apart.
    int MostOpenReports = 0;

    // Builds the steps to hand to the sequence. They point back to this object, so it must stay in
    // place until the run has ended.
    StartupWork Work() {
        StartupWork work;
        if (EarlierFailure) work.EarlierFailure = std::make_exception_ptr(std::runtime_error("earlier"));
        work.LoadDataAsync = [this]() -> QCoro::Task<void> {
            // This lambda has no co_await or co_return of its own, so it is an ordinary function
            // and the exception leaves the call before there is any task. LoadFails below covers
            // the other kind, a failure delivered through the task.
            if (LoadThrowsAtOnce) throw std::runtime_error("load");
            // The object is passed as a parameter and not captured. Parameters are copied into the
            // coroutine's frame, while this temporary lambda is gone once the call returns, and a
            // capture read after the delay would dangle.
            return [](RecordedWork* self) -> QCoro::Task<void> {
                co_await Delay(5);
                self->Events.push_back("load ended");
                if (self->LoadFails) throw std::runtime_error("load");
            }(this);
        };
        work.DataSettled = [this] {
            // Noted before the throw, so the log shows that the gate step ran even in the case
            // where it fails.
            Events.push_back("gate");
            if (SettledThrows) throw std::runtime_error("settled");
        };
        work.FollowUpAsync = [this]() -> QCoro::Task<void> {
            Events.push_back("follow-up");
            if (FollowUpFails) throw std::runtime_error("follow-up");
            co_return;
        };
        work.UpdateStatusAsync = [this]() -> QCoro::Task<void> {
            // Shorter than the 5 ms of the load, so the update ends first when both run side by
            // side. The captured pointer is used after the wait, so the lambda itself must still
            // be alive then.
            co_await Delay(1);
            Events.push_back("update ended");
            if (UpdateFails) throw std::runtime_error("update");
        };
        work.ReportFailureAsync = [this](std::exception_ptr error) -> QCoro::Task<void> {
            std::string what;
            try {
                // An exception_ptr cannot be read directly; rethrowing it is the way to get at its
                // text.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            }
            ++OpenReports;
            MostOpenReports = std::max(MostOpenReports, OpenReports);
            // Keeps the report open for a moment. Two reports started together would both be
            // counted before either ended, and the peak would be 2.
            co_await Delay(2);
            --OpenReports;
            // Logged when the report closes and before it may fail, so a broken report still
            // appears in the list.
            Events.push_back("report " + what);
            if (ReportThrows) throw std::runtime_error("the box broke");
        };
        return work;
    }

    bool Has(const std::string& e) const { return std::find(Events.begin(), Events.end(), e) != Events.end(); }
    // Picks out the entries that begin with "report " and cuts off those 7 characters, so "report
    // load" gives "load". Their order is kept.
    std::vector<std::string> Reports() const {
        std::vector<std::string> reports;
        for (const auto& e : Events)
            if (e.rfind("report ", 0) == 0) reports.push_back(e.substr(7));
        return reports;
    }
};

struct FailureCase {
    const char* Name;
    std::function<void(RecordedWork&)> Arrange;
    std::vector<std::string> Reports;
};

class StartupSequenceFailures : public ::testing::TestWithParam<FailureCase> {};

// Runs once per case. Gate and follow-up must have run in each one, even when the load failed, and
// the reports must match exactly, with none missing or doubled.
TEST_P(StartupSequenceFailures, TheGateOpensAndReportsComeOneAtATimeInOrder) {
    RecordedWork recorded;
    GetParam().Arrange(recorded);
    Await(StartupSequence::RunAsync(recorded.Work()));
    EXPECT_TRUE(recorded.Has("gate"));
    EXPECT_TRUE(recorded.Has("follow-up"));
    EXPECT_EQ(recorded.Reports(), GetParam().Reports);
    // At most one and not exactly one, because the case without failures opens no report at all.
    EXPECT_LE(recorded.MostOpenReports, 1);
}

// Each case switches on some failures and lists the reports expected for them. The last lambda
// turns Name into part of the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, StartupSequenceFailures,
    ::testing::Values(FailureCase{"NothingFails", [](RecordedWork&) {}, {}},
                      FailureCase{"LoadFailsAtOnce", [](RecordedWork& w) { w.LoadThrowsAtOnce = true; }, {"load"}},
                      FailureCase{"LoadFailsLater", [](RecordedWork& w) { w.LoadFails = true; }, {"load"}},
                      FailureCase{"GateOpeningFails", [](RecordedWork& w) { w.SettledThrows = true; }, {"settled"}},
                      FailureCase{"FollowUpFails", [](RecordedWork& w) { w.FollowUpFails = true; }, {"follow-up"}},
                      FailureCase{"UpdateFails", [](RecordedWork& w) { w.UpdateFails = true; }, {"update"}},
                      FailureCase{"EverythingFails",
                                  [](RecordedWork& w) {
                                      // The update fails after about 1 ms and the load only after
                                      // 5, yet the load is reported first: the order follows the
                                      // steps and not the clock.
                                      w.LoadFails = true;
                                      w.FollowUpFails = true;
                                      w.UpdateFails = true;
                                  },
                                  {"load", "follow-up", "update"}},
                      FailureCase{"AnEarlierFailureComesFirst",
                                  [](RecordedWork& w) {
                                      // A failure from before the sequence began is passed in and
                                      // goes ahead of the sequence's own.
                                      w.EarlierFailure = true;
                                      w.LoadFails = true;
                                      w.UpdateFails = true;
                                  },
                                  {"earlier", "load", "update"}},
                      FailureCase{"AReportThatFailsDoesNotStopTheOthers",
                                  [](RecordedWork& w) {
                                      w.LoadFails = true;
                                      w.UpdateFails = true;
                                      // Each report throws after it has been logged. The second
                                      // one can be in the list only if the sequence carried on
                                      // after the first broke.
                                      w.ReportThrows = true;
                                  },
                                  {"load", "update"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StartupSequence, TheUpdateStepDoesNotWaitForTheDataLoad) {
    RecordedWork recorded;
    Await(StartupSequence::RunAsync(recorded.Work()));
    const auto update = std::find(recorded.Events.begin(), recorded.Events.end(), "update ended");
    const auto load = std::find(recorded.Events.begin(), recorded.Events.end(), "load ended");
    // Both iterators point into the same log, so the smaller one is the earlier event. Run one
    // after the other, the load would come first.
    EXPECT_LT(update, load) << "the quicker update check ends while the data is still loading";
}

// Six loads of 60 ms each take 360 ms in a row but little more than 60 when they overlap, so a
// wall time below 360 tells the two apart.
TEST(StartupLoads, TheSixLoadsOverlapAndAFailureComesAfterAllHaveEnded) {
    std::vector<int> ended;
    std::vector<std::function<QCoro::Task<void>()>> loads;
    for (int i = 0; i < 6; ++i)
        loads.push_back([i, &ended]() -> QCoro::Task<void> {
            co_await Delay(60);
            ended.push_back(i);
            // Load 1 notes its end before it fails. The count of six below therefore shows that
            // the failure did not cut the other loads short.
            if (i == 1) throw std::runtime_error("natal records unreadable");
        });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(Await(Orrivel::App::RunLoadsAsync(loads)), std::runtime_error);
    const auto wall = clock.elapsed();
    EXPECT_EQ(ended.size(), 6u);
    EXPECT_LT(wall, 6 * 60) << "the summed delays exceed the wall time only when the loads overlap";
}

// The comparison is exact: "dark" in lower case counts as Light. Only a failed read falls back to
// Dark, and only that case leaves a warning.
TEST(StartupTheme, DarkOnlyForExactlyDarkAndDarkWhenUnreadable) {
    struct Case {
        std::string Stored;
        bool Throws;
        const char* Expected;
    };
    for (const Case& c : {Case{"Dark", false, "Dark"}, Case{"dark", false, "Light"}, Case{"Light", false, "Light"},
                          Case{"", true, "Dark"}}) {
        // A new fake and a new logger for each case, so the number of warnings belongs to that
        // case alone.
        ShellTesting::FakeThemeSettings settings;
        settings.Stored = c.Stored;
        settings.ThrowOnLoad = c.Throws;
        TestSupport::RecordingLogger logger;
        EXPECT_EQ(Orrivel::App::ReadTheme(settings, logger), c.Expected) << c.Stored;
        const auto warnings = logger.Entries();
        if (c.Throws) {
            // ASSERT stops the test here if the list is empty, because the next lines read its
            // first entry.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].Level, Lumo::Logging::LogLevel::Warning);
            EXPECT_EQ(warnings[0].Message, "Theme preference could not be applied; falling back to Dark");
        } else {
            EXPECT_TRUE(warnings.empty());
        }
    }
}

} // namespace
