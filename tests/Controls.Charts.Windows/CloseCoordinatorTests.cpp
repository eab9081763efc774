// The close coordinator asks the owner's windows one at a time, in the order they became owned, and
// leaves their close-confirmed flags as the user's answers require.
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Charts.Windows/ChartWindowCloseCoordinator.h"
#include "Controls.Charts.Windows/OwnedWindows.h"
#include "Controls.Charts/IUnsavedChangesWindow.h"
#include "TestSupport/Await.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Lumo::Controls::Charts;
using Resolution = UnsavedChangesResolution;

// The user's answer to one window's question, as the window turns it into a resolution: Yes (saved)
// proceeds, No discards, Cancel cancels.
enum class Answer { Yes, No, Cancel };

// A window with unsaved changes: like a chart window, it answers Discard at once while its close is
// confirmed and otherwise asks its question (counted) and resolves by the scripted answer.
class FakeUnsavedWindow : public QWidget, public IUnsavedChangesWindow {
public:
    // The list behind asked is shared by the windows of a test, so it shows the order of questions
    // across them. It must outlive the window.
    explicit FakeUnsavedWindow(std::vector<std::string>* asked, std::string name)
        : m_asked(asked), m_name(std::move(name)) {}

    // Used from the front, one per question, so a window can answer differently when a second
    // close asks again.
    std::deque<Answer> Answers;
    std::optional<Lumo::TaskCompletionSource<Answer>> Waiting; // the question stays open until completed
    bool Fails = false;
    int Prompts = 0;

    QCoro::Task<Resolution> TryResolveUnsavedChangesAsync() override {
        // Tested before the counter and the name list are touched: a confirmed window leaves no
        // trace in either, which is how tests tell a silent Discard from an answered one.
        if (m_confirmed) co_return Resolution::Discard;
        ++Prompts;
        m_asked->push_back(m_name);
        // Thrown after the question is recorded, so a failing window still appears in the asked
        // list.
        if (Fails) throw Lumo::IOException("The chart file could not be written.");
        // A window without a script cancels, so a question the test did not expect turns the close
        // into a refusal.
        Answer answer = Answer::Cancel;
        // An open question takes precedence over the scripted answers and uses none of them up.
        if (Waiting) {
            answer = co_await *Waiting;
        } else if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        switch (answer) {
        case Answer::Yes: co_return Resolution::Proceed;
        case Answer::No: co_return Resolution::Discard;
        case Answer::Cancel: co_return Resolution::Cancel;
        }
        // Each named answer has returned by now; this covers a value outside the enum, so the
        // coroutine cannot end without a result.
        co_return Resolution::Cancel;
    }
    bool IsCloseConfirmed() const override { return m_confirmed; }
    void SetIsCloseConfirmed(bool value) override { m_confirmed = value; }

private:
    std::vector<std::string>* m_asked;
    std::string m_name;
    bool m_confirmed = false;
};

class CloseCoordinatorTest : public ::testing::Test {
protected:
    CloseCoordinatorTest() { owner.show(); }

    // The caller takes over the returned pointer, normally in a local unique_ptr, so the window is
    // gone before the fixture's owner. Calls made in sequence also fix the order in which windows
    // become owned.
    FakeUnsavedWindow* AddWindow(std::string name, std::vector<Answer> answers = {}) {
        auto* window = new FakeUnsavedWindow(&asked, std::move(name));
        window->Answers.assign(answers.begin(), answers.end());
        OwnedWindows::ShowOwned(window, &owner);
        return window;
    }
    // Runs the event loop until the coordinator finishes. It suits scripted windows; one with an
    // open Waiting question needs the call started separately.
    bool Resolve() { return TestSupport::Await(ChartWindowCloseCoordinator::TryResolveUnsavedChangesAsync(&owner)); }

    QWidget owner;
    std::vector<std::string> asked;
};

// In "No, No, Yes" A and B discard and end up flagged, so their own close will not ask again,
// while C was saved and needs no flag. In "No then Cancel" B stops the round: C is not asked, and
// A's No leaves no flag.
TEST_F(CloseCoordinatorTest, AnswersDecideTheOutcomeAndTheFlags) {
    struct Case {
        const char* name;
        std::vector<Answer> answers; // one per window, in order; the rest are never asked
        bool expected;
        std::vector<std::string> asked;
        std::vector<bool> confirmedAfter;
    };
    const Case cases[] = {
        {"No then Cancel stops at the second", {Answer::No, Answer::Cancel, Answer::Yes}, false, {"A", "B"},
         {false, false, false}},
        {"No, No, Yes closes", {Answer::No, Answer::No, Answer::Yes}, true, {"A", "B", "C"}, {true, true, false}},
        {"All saved closes, nothing flagged", {Answer::Yes, Answer::Yes, Answer::Yes}, true, {"A", "B", "C"},
         {false, false, false}},
        {"Cancel at once asks no further", {Answer::Cancel, Answer::No, Answer::No}, false, {"A"},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        // Rebuilt for each case and destroyed at the end of the pass, so the owner has only the
        // current three windows.
        std::vector<std::unique_ptr<FakeUnsavedWindow>> windows;
        const char* names[] = {"A", "B", "C"};
        for (std::size_t i = 0; i < 3; ++i) windows.emplace_back(AddWindow(names[i], {c.answers[i]}));
        // A flag left over from an earlier resolution is cleared by a cancelled one as well.
        if (!c.expected) windows[2]->SetIsCloseConfirmed(true);

        EXPECT_EQ(Resolve(), c.expected);
        EXPECT_EQ(asked, c.asked);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(windows[i]->IsCloseConfirmed(), c.confirmedAfter[i]) << i;
        // Checked after refusals as well as successes: an owner left in the running set would have
        // its next close refused.
        EXPECT_FALSE(ChartWindowCloseCoordinator::IsRunning(&owner));
    }
}

TEST_F(CloseCoordinatorTest, CancelClearsFlagsOfWindowsNotYetAskedAndASecondCloseAsksAgain) {
    std::unique_ptr<FakeUnsavedWindow> a(AddWindow("A", {Answer::No, Answer::No}));
    std::unique_ptr<FakeUnsavedWindow> b(AddWindow("B", {Answer::Cancel, Answer::Yes}));
    std::unique_ptr<FakeUnsavedWindow> c(AddWindow("C", {Answer::Yes}));
    c->SetIsCloseConfirmed(true); // would answer Discard without asking

    EXPECT_FALSE(Resolve());
    EXPECT_FALSE(a->IsCloseConfirmed());
    EXPECT_FALSE(b->IsCloseConfirmed());
    EXPECT_FALSE(c->IsCloseConfirmed());

    asked.clear();
    // A takes its second No, B its Yes. C appears in the list only because the first, cancelled
    // round cleared its flag; still confirmed, it would have discarded silently.
    EXPECT_TRUE(Resolve());
    EXPECT_EQ(asked, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(a->IsCloseConfirmed());
    EXPECT_FALSE(b->IsCloseConfirmed());
}

TEST_F(CloseCoordinatorTest, AConfirmedWindowDiscardsWithoutAQuestionAndStaysConfirmed) {
    // No answers are scripted, so a question would fall back to Cancel and make Resolve false.
    std::unique_ptr<FakeUnsavedWindow> a(AddWindow("A"));
    a->SetIsCloseConfirmed(true);
    EXPECT_TRUE(Resolve());
    EXPECT_EQ(a->Prompts, 0);
    EXPECT_TRUE(a->IsCloseConfirmed());
}

TEST_F(CloseCoordinatorTest, OwnersWithoutWindowsToAskCloseAtOnce) {
    EXPECT_TRUE(Resolve());
    // Owned windows that hold no edits, closed windows and windows of other owners are not asked.
    std::unique_ptr<QWidget> plain(new QWidget);
    OwnedWindows::ShowOwned(plain.get(), &owner);
    // The scripted Cancel, here and on the foreign window, makes a wrong question show twice: in
    // the asked list and as a false result.
    std::unique_ptr<FakeUnsavedWindow> closed(AddWindow("closed", {Answer::Cancel}));
    closed->close();
    QWidget otherOwner;
    otherOwner.show();
    auto* foreign = new FakeUnsavedWindow(&asked, "foreign");
    foreign->Answers = {Answer::Cancel};
    OwnedWindows::ShowOwned(foreign, &otherOwner);
    EXPECT_TRUE(Resolve());
    EXPECT_TRUE(asked.empty());
}

TEST_F(CloseCoordinatorTest, WindowsAreAskedInTheOrderTheyBecameOwnedNotByStacking) {
    std::unique_ptr<FakeUnsavedWindow> a(AddWindow("A", {Answer::Yes}));
    std::unique_ptr<FakeUnsavedWindow> b(AddWindow("B", {Answer::Yes}));
    std::unique_ptr<FakeUnsavedWindow> c(AddWindow("C", {Answer::Yes}));
    // Raising and activating A changes the stacking order, so a coordinator that followed it would
    // not ask A, B, C.
    a->raise();
    a->activateWindow();
    EXPECT_TRUE(Resolve());
    EXPECT_EQ(asked, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(CloseCoordinatorTest, ASecondCallWhileAQuestionShowsAnswersFalseAtOnce) {
    std::unique_ptr<FakeUnsavedWindow> a(AddWindow("A"));
    std::unique_ptr<FakeUnsavedWindow> b(AddWindow("B", {Answer::No}));
    // Makes A's question stay open until SetResult is called, which leaves the first call
    // suspended in the middle.
    a->Waiting.emplace();

    std::optional<bool> first;
    // The lambda captures nothing on purpose: the temporary closure is gone after this statement
    // while the coroutine lives on. Parameters are kept in the coroutine's frame, and the result
    // reference points to a local that outlives it.
    auto running = [](QWidget* owner, std::optional<bool>& result) -> QCoro::Task<void> {
        result = co_await ChartWindowCloseCoordinator::TryResolveUnsavedChangesAsync(owner);
    }(&owner, first);
    EXPECT_TRUE(ChartWindowCloseCoordinator::IsRunning(&owner));
    EXPECT_FALSE(first.has_value());

    // The refused call returns without waiting for A, otherwise this line would never finish.
    EXPECT_FALSE(Resolve());
    EXPECT_EQ(a->Prompts, 1); // no second question

    // A's No lets the first call go on to B, whose scripted No completes it. Both discarded
    // windows are then flagged.
    a->Waiting->SetResult(Answer::No);
    TestSupport::Await(running);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(*first);
    EXPECT_TRUE(a->IsCloseConfirmed());
    EXPECT_TRUE(b->IsCloseConfirmed());
    EXPECT_FALSE(ChartWindowCloseCoordinator::IsRunning(&owner));
}

TEST_F(CloseCoordinatorTest, AFailingWindowEndsTheCallWithItsFailureAndChangesNoFlag) {
    // Two answers, because A is asked in the failing round and again in the retry.
    std::unique_ptr<FakeUnsavedWindow> a(AddWindow("A", {Answer::No, Answer::No}));
    std::unique_ptr<FakeUnsavedWindow> b(AddWindow("B"));
    std::unique_ptr<FakeUnsavedWindow> c(AddWindow("C", {Answer::No}));
    b->Fails = true;
    c->SetIsCloseConfirmed(true);
    EXPECT_THROW(Resolve(), Lumo::IOException);
    EXPECT_EQ(asked, (std::vector<std::string>{"A", "B"}));
    // A had already answered No when B failed, so an answer alone does not set the flag. C keeps
    // the flag it had, unlike after a Cancel.
    EXPECT_FALSE(a->IsCloseConfirmed());
    EXPECT_TRUE(c->IsCloseConfirmed());
    // The owner left the running set: the next close asks again.
    EXPECT_FALSE(ChartWindowCloseCoordinator::IsRunning(&owner));
    b->Fails = false;
    b->Answers = {Answer::Yes};
    // A uses its second No, B now saves, and C, still confirmed, discards without using its
    // scripted answer.
    EXPECT_TRUE(Resolve());
}

TEST_F(CloseCoordinatorTest, AWindowDestroyedWhileAnotherQuestionShowsIsSkipped) {
    std::unique_ptr<FakeUnsavedWindow> a(AddWindow("A"));
    // A plain pointer, since the test itself destroys this window while A's question is open.
    auto* b = new FakeUnsavedWindow(&asked, "B");
    b->Answers = {Answer::Cancel};
    OwnedWindows::ShowOwned(b, &owner);
    a->Waiting.emplace();
    std::optional<bool> result;
    auto running = [](QWidget* owner, std::optional<bool>& out) -> QCoro::Task<void> {
        out = co_await ChartWindowCloseCoordinator::TryResolveUnsavedChangesAsync(owner);
    }(&owner, result);
    delete b;
    a->Waiting->SetResult(Answer::No);
    TestSupport::Await(running);
    // B's Cancel would have made this false, so true shows that the coordinator passed over the
    // destroyed window instead of using a stale pointer.
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(asked, (std::vector<std::string>{"A"}));
}

// The exception leaves through the awaited task, so the call has to be awaited for it to be seen.
TEST(CloseCoordinator, AMissingOwnerIsRefused) {
    EXPECT_THROW(TestSupport::Await(ChartWindowCloseCoordinator::TryResolveUnsavedChangesAsync(nullptr)),
                 Lumo::ArgumentNullException);
}

} // namespace
