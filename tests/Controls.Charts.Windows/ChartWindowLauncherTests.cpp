// The launcher shows a chart in a window owned by the given window, hands the chart to the window, and
// undoes everything (chart and half-made window) when a step fails.
#include "ChartTestEnvironment.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.Windows/ChartWindowLauncher.h"
#include "Controls.Charts.Windows/OwnedWindows.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace ChartTests {
namespace {

using Lumo::ChartContracts::NatalChartParams;
using Lumo::Controls::Charts::ChartWindowLauncher;
using Lumo::Controls::Charts::IChartWindow;
using Lumo::Controls::Charts::IChartWindowFactory;
using Lumo::Controls::Charts::OwnedWindows;

// Lives in the fixture, not in the window, so a test can still read what the window saw after the
// window has been deleted.
struct WindowLog {
    bool HiddenAtSetUp = false;
    VM::ChartViewModelBase* DataContext = nullptr;
    // Stays empty until a window that was given a chart is destroyed, which keeps "no such window
    // went" apart from "the chart was not yet disposed".
    std::optional<bool> ChartDisposedWhenWindowWent;
};

class FakeChartWindow final : public QWidget, public IChartWindow {
public:
    FakeChartWindow(WindowLog* log, bool failSetUp) : m_log(log), m_failSetUp(failSetUp) {}
    ~FakeChartWindow() override {
        // DataContext is a plain pointer, so the chart must still exist when this body runs. A
        // chart parented to the window does, because the base destructors delete child objects
        // only after this body ends.
        if (m_log->DataContext) m_log->ChartDisposedWhenWindowWent = m_log->DataContext->IsDisposed();
    }
    QWidget* Widget() override { return this; }
    void SetDataContext(VM::ChartViewModelBase* viewModel) override {
        // Noted before the possible throw, so the destructor can examine the chart even when the
        // set-up fails.
        m_log->DataContext = viewModel;
        m_log->HiddenAtSetUp = isHidden();
        if (m_failSetUp) throw Lumo::InvalidOperationException("The window's set-up failed.");
    }

private:
    WindowLog* m_log;
    bool m_failSetUp;
};

class FakeWindowFactory final : public IChartWindowFactory {
public:
    // Must be filled before CreateWindow runs, since calling an empty std::function throws
    // std::bad_function_call. Tests swap it to make the factory itself fail.
    std::function<std::unique_ptr<IChartWindow>()> Make;
    std::unique_ptr<IChartWindow> CreateWindow() override { return Make(); }
};

class LauncherTest : public ::testing::Test {
public:
    LauncherTest() {
        owner.show();
        // Reads failSetUp when the launcher asks for a window, so a test may set the flag after
        // the fixture is built.
        factory->Make = [this]() -> std::unique_ptr<IChartWindow> {
            auto window = std::make_unique<FakeChartWindow>(&log, failSetUp);
            made = window.get();
            return window;
        };
    }
    // A disposed chart's cancelled recalculation resumes from the event queue; let it end here rather
    // than leave its frame behind when this is the last test of the run.
    ~LauncherTest() override {
        // The window writes to the log as it dies, and members are destroyed in reverse order: log
        // would go before owner, which deletes its child windows. Deleting the window here keeps
        // the log alive for that write.
        delete made.data();
        // Deferred deletions are sent explicitly because processEvents leaves them in the queue
        // when no event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<VM::ChartViewModelBase> Chart() {
        return VM::NatalChartViewModel::Create(
            env.Services(), NatalChartParams(env.Record, env.Record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                             SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic));
    }

    ChartEnvironment env;
    QWidget owner;
    WindowLog log;
    bool failSetUp = false;
    // Clears itself when the window is destroyed, whoever deletes it, so isNull() tells whether
    // the launcher cleaned up.
    QPointer<QWidget> made;
    std::shared_ptr<FakeWindowFactory> factory = std::make_shared<FakeWindowFactory>();
    // Declared after factory because members are initialised in declaration order and the launcher
    // is built from it.
    ChartWindowLauncher launcher{factory};
};

TEST_F(LauncherTest, ShowsTheChartInAWindowOwnedByTheOwnerThatHoldsTheChart) {
    auto chart = Chart();
    // Taken before the move, since the unique_ptr is empty afterwards; it also shows when the
    // chart is destroyed.
    QPointer<VM::ChartViewModelBase> chartObject = chart.get();
    launcher.Show(std::move(chart), &owner);

    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(log.DataContext, chartObject.data());
    EXPECT_TRUE(log.HiddenAtSetUp); // the chart is set before the window shows
    EXPECT_TRUE(made->isVisible());
    EXPECT_TRUE(made->isWindow());
    EXPECT_EQ(made->parentWidget(), &owner);
    EXPECT_EQ(OwnedWindows::Of(&owner), (std::vector<QWidget*>{made.data()}));
    // The QObject parent link is what ties the chart's lifetime to the window once the unique_ptr
    // has been given away.
    EXPECT_EQ(chartObject->parent(), made.data());
    EXPECT_FALSE(chartObject->IsDisposed());

    // The window goes with its owner, and the chart with its window.
    delete made.data();
    EXPECT_TRUE(chartObject.isNull());
}

TEST_F(LauncherTest, AFailingStepDisposesTheChartDeletesTheHalfMadeWindowAndPassesTheFailureOn) {
    struct Case {
        const char* name;
        std::function<void(LauncherTest&)> arrange;
        // False when the factory throws: with no window, nothing is written to the log, so the
        // order of clean-up can't be checked.
        bool windowMade;
    };
    const Case cases[] = {
        {"owner closed", [](LauncherTest& t) { t.owner.close(); }, true},
        {"owner never shown", [](LauncherTest& t) { t.owner.hide(); }, true},
        {"window set-up fails", [](LauncherTest& t) { t.failSetUp = true; }, true},
        {"no window can be made",
         [](LauncherTest& t) {
             t.factory->Make = []() -> std::unique_ptr<IChartWindow> {
                 throw Lumo::InvalidOperationException("No window for you.");
             };
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherTest& t = *this;
        // An earlier case may have closed or hidden the owner, and a stale failSetUp or log entry
        // could make a later case pass for the wrong reason.
        t.owner.show();
        t.failSetUp = false;
        t.log = WindowLog{};
        t.made = nullptr;
        c.arrange(t);
        auto chart = Chart();
        QPointer<VM::ChartViewModelBase> chartObject = chart.get();
        EXPECT_ANY_THROW(launcher.Show(std::move(chart), &owner));
        // The chart has been destroyed here, not merely disposed.
        EXPECT_TRUE(chartObject.isNull());
        EXPECT_TRUE(made.isNull());
        if (c.windowMade) {
            // Proves the order: the chart was disposed while the half-made window still existed.
            // It holds for the closed and hidden owner too, so the window receives its chart
            // before the owner is turned down.
            EXPECT_EQ(log.ChartDisposedWhenWindowWent, std::optional<bool>(true));
        }
        EXPECT_TRUE(OwnedWindows::Of(&owner).empty());
        // restore the factory for the next case
        factory->Make = [this]() -> std::unique_ptr<IChartWindow> {
            auto window = std::make_unique<FakeChartWindow>(&log, failSetUp);
            made = window.get();
            return window;
        };
    }
}

TEST_F(LauncherTest, TheOwnersFailureIsTheOneTheCallerSees) {
    owner.close();
    try {
        launcher.Show(Chart(), &owner);
        FAIL() << "a closed owner was accepted";
    } catch (const Lumo::InvalidOperationException& error) {
        // The exact text matters, because a failure during the clean-up must not replace the
        // owner's own error.
        EXPECT_EQ(std::string(error.what()),
                  "The owner window has been closed or is not shown; a window can only be owned by a shown window.");
    }
    EXPECT_THROW(launcher.Show(Chart(), nullptr), Lumo::ArgumentNullException);
    EXPECT_THROW(launcher.Show(nullptr, &owner), Lumo::ArgumentNullException);
}

TEST(OwnedWindowsTest, KeepsTheOrderOfOwningAndDropsClosedAndDestroyedWindows) {
    QWidget owner;
    owner.show();
    auto* a = new QWidget;
    auto* b = new QWidget;
    auto* c = new QWidget;
    for (QWidget* w : {a, b, c}) OwnedWindows::ShowOwned(w, &owner);
    // Raising changes the stacking on the screen but must not change the order in which the
    // windows became owned.
    b->raise();
    EXPECT_EQ(OwnedWindows::Of(&owner), (std::vector<QWidget*>{a, b, c}));
    // Closing only hides b, as it isn't set to delete on close, so the same widget can be owned
    // again below. Window c is really destroyed, and the list must not keep its pointer.
    b->close();
    delete c;
    EXPECT_EQ(OwnedWindows::Of(&owner), (std::vector<QWidget*>{a}));
    // Owned again: it became owned last.
    OwnedWindows::ShowOwned(b, &owner);
    EXPECT_EQ(OwnedWindows::Of(&owner), (std::vector<QWidget*>{a, b}));
    // A window parented to the owner by other means follows the registered ones; child widgets that
    // are not windows are not owned windows.
    auto* parented = new QWidget(&owner, Qt::Window);
    parented->show();
    // Without the Qt::Window flag this is an ordinary child inside the owner, so it must stay out
    // of the list although it shares the parent of the window above.
    auto* inner = new QWidget(&owner);
    inner->show();
    EXPECT_EQ(OwnedWindows::Of(&owner), (std::vector<QWidget*>{a, b, parented}));
    EXPECT_TRUE(OwnedWindows::Of(nullptr).empty());
    EXPECT_THROW(OwnedWindows::ShowOwned(&owner, &owner), Lumo::ArgumentException);
    EXPECT_THROW(OwnedWindows::ShowOwned(nullptr, &owner), Lumo::ArgumentNullException);
}

} // namespace
} // namespace ChartTests
