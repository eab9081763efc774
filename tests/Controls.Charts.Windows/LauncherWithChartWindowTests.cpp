// The launcher with the real chart window: the window shows the chart, owned by the given window and
// owning the chart; when showing fails nothing half-made is left: the chart is disposed while the
// window still exists, then the window goes, then the chart.
#include "ChartWindowTestSupport.h"

#include "App/Services/ChartWindowFactory.h"
#include "Common/Exceptions.h"
#include "Controls.Charts.Windows/ChartWindowLauncher.h"
#include "Controls.Charts.Windows/OwnedWindows.h"

#include <gtest/gtest.h>

namespace ChartWindowTests {
namespace {

using Lumo::Controls::Charts::ChartWindowLauncher;
using Lumo::Controls::Charts::OwnedWindows;

struct LaunchedWindowLog {
    int Made = 0;
    std::optional<bool> ChartDisposedAtDeletion;
};

// A real chart window that notes, as it goes, whether its chart had been disposed by then.
class LaunchedChartWindow final : public ChartWindow {
public:
    explicit LaunchedChartWindow(LaunchedWindowLog* log) : m_log(log) {}
    ~LaunchedChartWindow() override {
        if (auto* chart = DataContext()) m_log->ChartDisposedAtDeletion = chart->IsDisposed();
    }

private:
    LaunchedWindowLog* m_log;
};

class LaunchedWindowFactory final : public Lumo::Controls::Charts::IChartWindowFactory {
public:
    explicit LaunchedWindowFactory(LaunchedWindowLog* log) : m_log(log) {}
    std::unique_ptr<Lumo::Controls::Charts::IChartWindow> CreateWindow() override {
        ++m_log->Made;
        auto window = std::make_unique<LaunchedChartWindow>(m_log);
        Last = window.get();
        return window;
    }
    QPointer<ChartWindow> Last;

private:
    LaunchedWindowLog* m_log;
};

class LauncherWithChartWindowTest : public ChartWindowFixture {
protected:
    LaunchedWindowLog log;
    std::shared_ptr<LaunchedWindowFactory> factory = std::make_shared<LaunchedWindowFactory>(&log);
    ChartWindowLauncher launcher{factory};
    QWidget owner;
};

TEST_F(LauncherWithChartWindowTest, TheApplicationsFactoryMakesRealChartWindows) {
    Orrivel::Services::ChartWindowFactory windows;
    auto made = windows.CreateWindow();
    ASSERT_NE(dynamic_cast<ChartWindow*>(made.get()), nullptr);
    EXPECT_TRUE(made->Widget()->isHidden());
}

TEST_F(LauncherWithChartWindowTest, ShowsTheChartInAChartWindowOwnedByTheOwnerThatOwnsTheChart) {
    TestSupport::ShowAndWait(owner);
    auto natal = Natal();
    VM::ChartViewModelBase* shown = natal.get();
    launcher.Show(std::move(natal), &owner);
    TestSupport::ProcessEvents();
    ASSERT_FALSE(factory->Last.isNull());
    ChartWindow* chartWindow = factory->Last.data();
    EXPECT_TRUE(chartWindow->isVisible());
    EXPECT_EQ(chartWindow->DataContext(), shown);
    EXPECT_EQ(shown->parent(), chartWindow);
    EXPECT_EQ(OwnedWindows::Of(&owner), std::vector<QWidget*>{chartWindow});
    EXPECT_EQ(chartWindow->windowTitle().toStdString(), shown->Title());
    EXPECT_EQ(chartWindow->width(), 991);

    // Closing it disposes the chart and lets both go.
    QPointer<VM::ChartViewModelBase> chartAlive(shown);
    chartWindow->close();
    TestSupport::ProcessEvents();
    EXPECT_TRUE(factory->Last.isNull());
    EXPECT_TRUE(chartAlive.isNull());
    EXPECT_EQ(log.ChartDisposedAtDeletion, true);
}

TEST_F(LauncherWithChartWindowTest, AnOwnerThatIsNotShownLeavesNeitherWindowNorLiveChart) {
    // The owner has closed: it can own no window.
    auto natal = Natal();
    QPointer<VM::ChartViewModelBase> chartAlive(natal.get());
    EXPECT_THROW(launcher.Show(std::move(natal), &owner), Lumo::InvalidOperationException);
    TestSupport::ProcessEvents();
    EXPECT_EQ(log.Made, 1);
    EXPECT_TRUE(factory->Last.isNull()) << "the half-made window is deleted";
    EXPECT_EQ(log.ChartDisposedAtDeletion, true) << "its chart was disposed before the window went";
    EXPECT_TRUE(chartAlive.isNull()) << "and the chart object itself is gone";
    EXPECT_TRUE(OwnedWindows::Of(&owner).empty());
}

} // namespace
} // namespace ChartWindowTests
