// The application's start-up order with its outside pieces replaced: a second instance builds
// nothing, and a first one shows the main window, opens the gate and surfaces the update.
#include "App/App.h"
#include "App/ViewModels/MainViewModel.h"
#include "App/Views/MainWindow.h"
#include "ChartIpc/ISingleInstanceLock.h"
#include "Infrastructure/StartupDataGate.h"
#include "ShellFakes.h"
#include "SwissEphemeris/EphemerisDataCheck.h"
#include "TestSupport/Await.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/WindowTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>


namespace {

// Runs the real application object with its lock, ephemeris start, loads, update check and dialogs
// replaced through AppOptions. A test prepares the options, moves them into the App, calls
// OnFrameworkInitializationCompleted and, for a first instance, shows the window. Start-up then
// continues on the event loop, so the tests pump events until the gate opens or a box appears.
// Fakes are held by shared pointer, which lets a test steer and inspect them after the App has
// taken the options.
class FixedLock final : public Orrivel::Services::ISingleInstanceLock {
public:
    explicit FixedLock(bool acquired) : m_acquired(acquired) {}
    bool TryAcquire() override { return m_acquired; }

private:
    bool m_acquired;
};

// Gives each test its own data folder and a random pipe name, so that neither another test nor an
// installed application can be met through them. `primary` decides whether the App believes it is
// the first instance.
Orrivel::AppOptions Options(const TestSupport::TempDir& dir, bool primary) {
    Orrivel::AppOptions options;
    // Captures by value, because the factory is called after this function has returned.
    options.CreateLock = [primary] { return std::make_unique<FixedLock>(primary); };
    options.DataBaseFolder = dir.Path();
    options.PipeName = QStringLiteral("orrivel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    options.StartChartRequestServer = false;
    // Reports no missing files, so this check gives no reason for a box.
    options.InitializeEphemeris = [] { return Lumo::SwissEphemeris::EphemerisDataCheck("/nowhere", {}); };
    options.WarmUp = []() -> QCoro::Task<void> { co_return; };
    return options;
}

// A first instance with nothing to load and no update, whose boxes go to `dialogs`.
Orrivel::AppOptions QuietOptions(const TestSupport::TempDir& dir,
                                 const std::shared_ptr<ShellTesting::FakeMessageDialogs>& dialogs) {
    auto options = Options(dir, true);
    options.MessageDialogs = dialogs;
    options.UpdateCheck = std::make_shared<ShellTesting::FakeUpdateCheck>();
    options.StartupLoads = std::vector<std::function<QCoro::Task<void>()>>{};
    return options;
}

TEST(AppStartup, ASecondInstanceForwardsAndBuildsNoWindow) {
    TestSupport::TempDir dir;
    auto options = Options(dir, false);
    options.Arguments = {"--chart-request", "/tmp/request.json"};
    QStringList forwarded;
    // Writes into a local by reference; `forwarded` is declared before the App and therefore
    // outlives it.
    options.ForwardAndShutdown = [&](const QStringList& arguments) { forwarded = arguments; };
    Orrivel::App app(std::move(options));
    // False tells the caller not to go on running: the arguments were handed over and this process
    // has nothing to show.
    EXPECT_FALSE(app.OnFrameworkInitializationCompleted());
    EXPECT_EQ(forwarded, (QStringList{"--chart-request", "/tmp/request.json"}));
    EXPECT_EQ(app.MainWindow(), nullptr);
    EXPECT_EQ(app.MainViewModel(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Orrivel")) << "no service touched the data folder";
}

TEST(AppStartup, TheFirstInstanceShowsTheWindowThenOpensTheGateAndShowsTheUpdate) {
    TestSupport::TempDir dir;
    auto options = Options(dir, true);
    auto update = std::make_shared<ShellTesting::FakeUpdateCheck>();
    update->UpToDate = false;
    update->Latest = "9.9.9";
    options.UpdateCheck = update;
    int loads = 0;
    // Six copies of one lambda share the counter, so the count shows whether each load ran exactly
    // once.
    options.StartupLoads = std::vector<std::function<QCoro::Task<void>()>>(6, [&loads]() -> QCoro::Task<void> {
        ++loads;
        co_return;
    });
    Orrivel::App app(std::move(options));
    ASSERT_TRUE(app.OnFrameworkInitializationCompleted());
    ASSERT_NE(app.MainWindow(), nullptr);
    EXPECT_FALSE(app.StartupDataGate().IsOpened()) << "nothing loads before the window is shown";
    // The command depends on the gate, so a chart cannot be opened while the data is still
    // missing.
    EXPECT_FALSE(app.MainViewModel()->OpenChartCmd().CanExecute());

    TestSupport::ShowAndWait(*app.MainWindow());
    QElapsedTimer clock;
    clock.start();
    // The gate opens from work on the event loop, so events must be processed while waiting. The
    // limit of five seconds turns a gate that never opens into a failed expectation instead of a
    // hang.
    while (!app.StartupDataGate().IsOpened() && clock.elapsed() < 5000)
        TestSupport::ProcessEvents();
    EXPECT_TRUE(app.StartupDataGate().IsOpened());
    EXPECT_EQ(loads, 6);
    EXPECT_TRUE(app.MainViewModel()->OpenChartCmd().CanExecute());
    EXPECT_EQ(update->Checks, 1);
    EXPECT_TRUE(app.MainViewModel()->IsUpdateAvailable());
    EXPECT_TRUE(TestSupport::Require(*app.MainWindow(), "UpdateAvailableButton").isVisible());
}

} // namespace

namespace {

TEST(AppShutdown, AskedToEndItResolvesUnsavedChartsFirstAndACancelKeepsItRunning) {
    TestSupport::TempDir dir;
    auto options = Options(dir, true);
    options.UpdateCheck = std::make_shared<ShellTesting::FakeUpdateCheck>();
    options.StartupLoads = std::vector<std::function<QCoro::Task<void>()>>{};
    auto coordinator = std::make_shared<ShellTesting::FakeCloseCoordinator>();
    // The coordinator's answer stands for the user's choice: false cancels the shutdown, true lets
    // it go on.
    coordinator->Answer = false;
    options.CloseCoordinator = coordinator;
    Orrivel::App app(std::move(options));
    ASSERT_TRUE(app.OnFrameworkInitializationCompleted());
    TestSupport::ShowAndWait(*app.MainWindow());

    TestSupport::Await(app.ResolveUnsavedChartsThenShutdownAsync());
    // Gives a close that was wrongly queued the chance to happen before the window is checked.
    TestSupport::ProcessEvents();
    EXPECT_EQ(coordinator->Calls, 1);
    EXPECT_TRUE(app.MainWindow()->isVisible()) << "the user cancelled: everything stays open";

    coordinator->Answer = true;
    TestSupport::Await(app.ResolveUnsavedChartsThenShutdownAsync());
    // The position is written off the UI thread before the window closes.
    QElapsedTimer clock;
    clock.start();
    // Awaiting the shutdown is not enough, because the window closes only after the position has
    // been written and control is back on this thread.
    while (app.MainWindow()->isVisible() && clock.elapsed() < 5000)
        TestSupport::ProcessEvents();
    EXPECT_FALSE(app.MainWindow()->isVisible());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Orrivel" / "WindowSettings.json")) << "the position was stored";
}

} // namespace

namespace {

// The co_return is never reached but makes the function a coroutine. The exception is therefore
// stored in the returned task, as with a real load that fails, and does not escape from the call
// itself.
QCoro::Task<void> FailingLoad() {
    throw std::runtime_error("Locations.json is unreadable");
    co_return;
}

TEST(AppStartupReports, AFailedLoadComesBeforeMissingEphemerisFilesOneBoxAtATime) {
    TestSupport::TempDir dir;
    auto options = Options(dir, true);
    auto dialogs = std::make_shared<ShellTesting::FakeMessageDialogs>();
    // Keeps each box open until the test completes its entry in Open, which makes the order of the
    // boxes observable.
    dialogs->HoldBoxes = true;
    options.MessageDialogs = dialogs;
    options.UpdateCheck = std::make_shared<ShellTesting::FakeUpdateCheck>();
    options.InitializeEphemeris = [] {
        return Lumo::SwissEphemeris::EphemerisDataCheck(
            "/opt/orrivel/Ephemerides",
            std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"sepl_18.se1", "semo_18.se1"}));
    };
    options.StartupLoads = std::vector<std::function<QCoro::Task<void>()>>{FailingLoad};
    Orrivel::App app(std::move(options));
    ASSERT_TRUE(app.OnFrameworkInitializationCompleted());
    TestSupport::ShowAndWait(*app.MainWindow());
    // Returns when the number of boxes is reached or after five seconds, without a verdict of its
    // own, so each call is followed by an assertion on the count.
    auto waitFor = [&](std::size_t boxes) {
        QElapsedTimer clock;
        clock.start();
        while (dialogs->Boxes.size() < boxes && clock.elapsed() < 5000)
            TestSupport::ProcessEvents();
    };
    waitFor(1);
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Startup Error");
    EXPECT_EQ(
        dialogs->Boxes[0].Message,
        "Application initialization did not complete; some data may be unavailable. See the log file for details.");
    EXPECT_EQ(dialogs->Boxes[0].Owner, app.MainWindow());
    EXPECT_TRUE(app.StartupDataGate().IsOpened()) << "the gate opens although the load failed";
    EXPECT_TRUE(app.MainViewModel()->OpenChartCmd().CanExecute());

    // The next box waits until this one is closed.
    TestSupport::ProcessEvents();
    EXPECT_EQ(dialogs->Boxes.size(), 1u);
    // Stands for the user closing the first box, which releases the report about the missing
    // files.
    dialogs->Open[0].TrySetResult();
    waitFor(2);
    ASSERT_EQ(dialogs->Boxes.size(), 2u);
    EXPECT_EQ(dialogs->Boxes[1].Title, "Ephemeris Files Missing");
    EXPECT_TRUE(dialogs->Boxes[1].Message.endsWith("Reinstalling the application restores them."))
        << dialogs->Boxes[1].Message.toStdString();
    // Closes the last box and lets the waiting code finish before the App is destroyed.
    dialogs->Open[1].TrySetResult();
    TestSupport::ProcessEvents();
}

TEST(AppStartupReports, AnEphemerisThatCannotStartIsReportedWhileTheDataLoadsAndTheApplicationRuns) {
    TestSupport::TempDir dir;
    auto dialogs = std::make_shared<ShellTesting::FakeMessageDialogs>();
    // The box stays open: the data load must not wait for it.
    dialogs->HoldBoxes = true;
    auto options = QuietOptions(dir, dialogs);
    // The return type must be written out: the body only throws, so it would otherwise be deduced
    // as void and not fit the option.
    options.InitializeEphemeris = []() -> Lumo::SwissEphemeris::EphemerisDataCheck {
        throw std::runtime_error("The data path is too long.");
    };
    Orrivel::App app(std::move(options));
    ASSERT_TRUE(app.OnFrameworkInitializationCompleted());
    TestSupport::ShowAndWait(*app.MainWindow());
    QElapsedTimer clock;
    clock.start();
    // Waits for both the box and the gate, since their order is not fixed.
    while ((dialogs->Boxes.empty() || !app.StartupDataGate().IsOpened()) && clock.elapsed() < 5000)
        TestSupport::ProcessEvents();
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Startup Error");
    EXPECT_TRUE(app.StartupDataGate().IsOpened()) << "the gate opened while the box was still open";
    EXPECT_TRUE(app.MainWindow()->isVisible());
    dialogs->Open[0].TrySetResult();
    TestSupport::ProcessEvents();
    // Closing the box brings no second one: a failed ephemeris start is reported once, with no
    // report of missing files after it.
    EXPECT_EQ(dialogs->Boxes.size(), 1u);
}

} // namespace
