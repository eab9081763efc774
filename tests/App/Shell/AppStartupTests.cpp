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

class FixedLock final : public Orrivel::Services::ISingleInstanceLock {
public:
    explicit FixedLock(bool acquired) : m_acquired(acquired) {}
    bool TryAcquire() override { return m_acquired; }

private:
    bool m_acquired;
};

Orrivel::AppOptions Options(const TestSupport::TempDir& dir, bool primary) {
    Orrivel::AppOptions options;
    options.CreateLock = [primary] { return std::make_unique<FixedLock>(primary); };
    options.DataBaseFolder = dir.Path();
    options.PipeName = QStringLiteral("orrivel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    options.StartChartRequestServer = false;
    options.InitializeEphemeris = [] { return Lumo::SwissEphemeris::EphemerisDataCheck("/nowhere", {}); };
    options.WarmUp = []() -> QCoro::Task<void> { co_return; };
    return options;
}

TEST(AppStartup, ASecondInstanceForwardsAndBuildsNoWindow) {
    TestSupport::TempDir dir;
    auto options = Options(dir, false);
    options.Arguments = {"--chart-request", "/tmp/request.json"};
    QStringList forwarded;
    options.ForwardAndShutdown = [&](const QStringList& arguments) { forwarded = arguments; };
    Orrivel::App app(std::move(options));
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
    options.StartupLoads = std::vector<std::function<QCoro::Task<void>()>>(6, [&loads]() -> QCoro::Task<void> {
        ++loads;
        co_return;
    });
    Orrivel::App app(std::move(options));
    ASSERT_TRUE(app.OnFrameworkInitializationCompleted());
    ASSERT_NE(app.MainWindow(), nullptr);
    EXPECT_FALSE(app.StartupDataGate().IsOpened()) << "nothing loads before the window is shown";
    EXPECT_FALSE(app.MainViewModel()->OpenChartCmd().CanExecute());

    TestSupport::ShowAndWait(*app.MainWindow());
    QElapsedTimer clock;
    clock.start();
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
    coordinator->Answer = false;
    options.CloseCoordinator = coordinator;
    Orrivel::App app(std::move(options));
    ASSERT_TRUE(app.OnFrameworkInitializationCompleted());
    TestSupport::ShowAndWait(*app.MainWindow());

    TestSupport::Await(app.ResolveUnsavedChartsThenShutdownAsync());
    TestSupport::ProcessEvents();
    EXPECT_EQ(coordinator->Calls, 1);
    EXPECT_TRUE(app.MainWindow()->isVisible()) << "the user cancelled: everything stays open";

    coordinator->Answer = true;
    TestSupport::Await(app.ResolveUnsavedChartsThenShutdownAsync());
    // The position is written off the UI thread before the window closes.
    QElapsedTimer clock;
    clock.start();
    while (app.MainWindow()->isVisible() && clock.elapsed() < 5000)
        TestSupport::ProcessEvents();
    EXPECT_FALSE(app.MainWindow()->isVisible());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Orrivel" / "WindowSettings.json")) << "the position was stored";
}

} // namespace
