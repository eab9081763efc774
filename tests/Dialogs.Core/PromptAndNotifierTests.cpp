/*
 * Drives the confirmation prompt and the preset save-error notifier through real message boxes,
 * with an owner callback that the fixture can redirect or empty. A typical test starts the
 * asynchronous call, pumps the event loop until the box is visible, checks its text, answers it
 * and only then awaits the task. That order matters, because the box is served by the same thread
 * as the test. One test starts the call on a worker thread, to show that the box still belongs to
 * the UI thread.
 */
#include "Dialogs.Core/DialogConfirmationPrompt.h"
#include "Dialogs.Core/DialogPresetSaveErrorNotifier.h"

#include "App/Resources/AppTheme.h"
#include "Common/Exceptions.h"
#include "MessageDialogs/MessageDialog.h"
#include "MessageDialogs/OperationFailureReporter.h"
#include "MessageDialogs/ShowMessageDialogService.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Lumo::Dialogs::Core;
using namespace Lumo::MessageDialogs;
using Lumo::PresentationServices::ThemeVariant;
using TestSupport::Await;

namespace {

class PromptTest : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};
    QWidget mainWindow;
    QWidget chartWindow;
    QWidget* active = &mainWindow;
    int ownerLookups = 0;
    std::shared_ptr<ShowMessageDialogService> dialogs = std::make_shared<ShowMessageDialogService>();
    // Reads `active` at the moment it is called, so a test may switch or clear the owner after
    // building the object under test. The counter shows how often it was asked.
    OwnerProvider owner = [this] {
        ++ownerLookups;
        return active;
    };

    void SetUp() override {
        mainWindow.show();
        chartWindow.show();
    }
    void TearDown() override {
        // Boxes left open are removed here, before the fixture's windows go. The loop runs over a
        // returned list, so deleting a widget does not disturb it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MessageDialog*>(w)) delete w;
    }

    // Looks up to 200 times, 5 ms apart, and returns the first visible box, or null after about a
    // second. Hidden boxes are passed over, since one that was answered earlier may still exist.
    static MessageDialog* OpenBox(QWidget* over) {
        for (int i = 0; i < 200; ++i) {
            QApplication::processEvents();
            const auto list = over ? over->findChildren<MessageDialog*>() : QList<MessageDialog*>{};
            for (MessageDialog* d : list)
                if (d->isVisible()) return d;
            if (!over) {
                // Without an owner any visible message box counts, parented or not, so the caller
                // has to check the parent itself.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<MessageDialog*>(w); d && d->isVisible()) return d;
            }
            QTest::qWait(5);
        }
        return nullptr;
    }
};

} // namespace

// The owner alternates between the two windows, starting with the chart window. A prompt that kept
// its first owner would fail at the second case, because the box is searched for under the current
// owner only.
TEST_F(PromptTest, OnlyYesConfirmsAndTheOwnerIsLookedUpForEachQuestion) {
    DialogConfirmationPrompt prompt(dialogs, owner);
    struct Case {
        const char* action;
        bool expected;
    };
    const Case cases[] = {{"YesButton", true}, {"NoButton", false}, {"close", false}, {"Escape", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        active = (active == &mainWindow) ? &chartWindow : &mainWindow;
        auto answer = prompt.ConfirmAsync("Confirm", "Delete the preset named Major?");
        MessageDialog* box = OpenBox(active);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Confirm");
        EXPECT_EQ(box->Message(), "Delete the preset named Major?");
        EXPECT_EQ(box->Type(), MessageDialogType::YesNo);
        // A string copy makes the comparisons below compare text; comparing the raw pointers would
        // compare addresses.
        const std::string action = c.action;
        // The two actions that are not buttons are handled first; the remaining ones double as
        // object names of buttons.
        if (action == "close")
            box->close();
        else if (action == "Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(box->findChild<QPushButton*>(c.action), Qt::LeftButton);
        EXPECT_EQ(Await(std::move(answer)), c.expected);
    }
    EXPECT_EQ(ownerLookups, 4);
}

// Call and await both sit inside the check, so it holds whether the error is thrown by the call or
// stored in the task.
TEST_F(PromptTest, WithoutAnyWindowTheQuestionFailsWithTheMissingOwnerError) {
    active = nullptr;
    DialogConfirmationPrompt prompt(dialogs, owner);
    EXPECT_THROW(Await(prompt.ConfirmAsync("Confirm", "Replace?")), Lumo::ArgumentNullException);
}

TEST_F(PromptTest, ASaveFailureFromAWorkerThreadIsShownOnTheUiThreadAndTheCallWaitsForTheBox) {
    auto logger = std::make_shared<TestSupport::RecordingLogger>();
    auto reporter = OperationFailureReporter::CreateFrom(dialogs, logger);
    DialogPresetSaveErrorNotifier notifier(reporter, owner);
    active = &chartWindow;

    std::atomic<bool> returned{false};
    std::atomic<bool> boxClosed{false};
    std::atomic<bool> boxOpenWhenReturned{false};
    // The call may resume while the box is being torn down, so it reads a flag the box's end set
    // rather than the box itself.
    auto call = [&]() -> QCoro::Task<void> {
        co_await notifier.NotifySaveFailureAsync("Saving the preset failed: the disk is full.");
        // The box state is sampled before `returned` is set. The test waits for `returned` and
        // then reads the sample, so the reverse order could let it read too early.
        boxOpenWhenReturned = !boxClosed.load();
        returned = true;
    };
    std::thread worker([&] {
        auto task = call(); // left to run on its own; it resumes when the box has closed
    });
    // The UI thread is blocked here, so the join ends only if the call suspends instead of holding
    // the worker until the box is answered.
    worker.join();

    MessageDialog* box = OpenBox(&chartWindow);
    ASSERT_NE(box, nullptr);
    // Connected before the click, or the flag would stay false and the last check would fail.
    QObject::connect(box, &QDialog::finished, [&] { boxClosed = true; });
    EXPECT_EQ(box->thread(), qApp->thread());
    EXPECT_EQ(box->windowTitle(), "Error");
    EXPECT_EQ(box->Message(), "Saving the preset failed: the disk is full.");
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Level, Lumo::Logging::LogLevel::Warning);
    // The phrase appears twice because the log line puts its own prefix before a message that
    // begins with the same words.
    EXPECT_EQ(logger->Entries()[0].Message, "Saving the preset failed: Saving the preset failed: the disk is full.");
    // Gives a call that does not wait for the box time to return, so that the next check can catch
    // it.
    QTest::qWait(50);
    EXPECT_FALSE(returned);

    QTest::mouseClick(box->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
    EXPECT_FALSE(boxOpenWhenReturned);
}

// Here the await comes before the search for the box, the reverse of the other tests: without an
// owner nothing waits for an answer. The box stays open until TearDown deletes it.
TEST_F(PromptTest, OnTheUiThreadTheNotifierShowsTheBoxDirectlyAndModelessWithoutAWindow) {
    auto logger = std::make_shared<TestSupport::RecordingLogger>();
    DialogPresetSaveErrorNotifier notifier(OperationFailureReporter::CreateFrom(dialogs, logger), owner);
    active = nullptr;
    // No window: the box opens on its own and the call completes at once.
    Await(notifier.NotifySaveFailureAsync("Could not save."));
    MessageDialog* box = OpenBox(nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->Message(), "Could not save.");
    EXPECT_EQ(logger->Entries().at(0).Message, "Saving the preset failed: Could not save.");
}
