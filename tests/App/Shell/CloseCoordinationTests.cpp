// The main window's close asks the chart windows it owns, through the chart windows' own coordinator.
#include "App/Services/OwnedChartWindowsCloseCoordinator.h"
#include "Controls.Charts.Windows/OwnedWindows.h"
#include "Controls.Charts/IUnsavedChangesWindow.h"
#include "TestSupport/Await.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Lumo::Controls::Charts;

// A chart window with unsaved changes whose user answers with `Answer` when asked.
class UnsavedWindow : public QWidget, public IUnsavedChangesWindow {
public:
    explicit UnsavedWindow(UnsavedChangesResolution answer) : m_answer(answer) {}
    int Asked = 0;

    // The count rises before the answer is returned, so Asked records every request whatever the
    // window answers.
    QCoro::Task<UnsavedChangesResolution> TryResolveUnsavedChangesAsync() override {
        ++Asked;
        co_return m_answer;
    }
    bool IsCloseConfirmed() const override { return m_confirmed; }
    void SetIsCloseConfirmed(bool value) override { m_confirmed = value; }

private:
    UnsavedChangesResolution m_answer;
    bool m_confirmed = false;
};

// The three cases fix the rule: with nothing to ask the close goes ahead, Proceed allows it, and
// one Cancel blocks it even beside a Discard.
TEST(OwnedChartWindowsCloseCoordinator, AsksTheMainWindowsChartWindowsAndFollowsTheirAnswers) {
    struct Case {
        const char* name;
        std::vector<UnsavedChangesResolution> answers;
        bool mayClose;
    };
    const std::vector<Case> cases{
        {"no chart windows", {}, true},
        {"one saved", {UnsavedChangesResolution::Proceed}, true},
        {"one discarded, one cancelled", {UnsavedChangesResolution::Discard, UnsavedChangesResolution::Cancel}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new main window for each case keeps the chart windows of earlier cases out of the
        // answer.
        QWidget mainWindow;
        mainWindow.show();
        std::vector<UnsavedWindow*> windows;
        for (const auto answer : c.answers) {
            auto* window = new UnsavedWindow(answer);
            OwnedWindows::ShowOwned(window, &mainWindow);
            // The pointers are kept only to read Asked further down, while mainWindow is still
            // alive.
            windows.push_back(window);
        }
        Orrivel::Services::OwnedChartWindowsCloseCoordinator coordinator;
        EXPECT_EQ(TestSupport::Await(coordinator.TryResolveUnsavedChangesAsync(&mainWindow)), c.mayClose);
        // A true or false result alone would not show a skipped or repeated question. In the last
        // case both windows must have been asked, the discarding one and the cancelling one.
        for (const UnsavedWindow* window : windows)
            EXPECT_EQ(window->Asked, 1);
    }
}

} // namespace
