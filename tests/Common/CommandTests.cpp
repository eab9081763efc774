/*
 * Runs commands through their whole life: availability, start, end, failure and destruction in
 * mid-run. The asynchronous tests hold a run open with a completion source, look at the command
 * while it is suspended, then complete the source and process events so that the run can finish.
 * Failures are observed through a recording logger, because Execute does not throw them at its
 * caller.
 */
#include "Common/Command.h"
#include "Common/TaskCompletionSource.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;

TEST(AsyncCommandTest, IsBusyAndUnavailableWhileRunning) {
    TaskCompletionSource<void> release;
    int runs = 0;
    bool allowed = true;
    AsyncCommand<int> command(
        [&](int) -> QCoro::Task<void> {
            ++runs;
            co_await release.Task();
        },
        [&](const int&) { return allowed; });
    int changed = 0;
    command.CanExecuteChanged().Subscribe([&] { ++changed; });

    EXPECT_TRUE(command.CanExecute(1));
    // The body runs up to its co_await within this call, so the command is already busy when
    // Execute returns.
    command.Execute(1);
    EXPECT_TRUE(command.IsRunning());
    EXPECT_FALSE(command.CanExecute(1));
    EXPECT_EQ(changed, 1);

    release.SetResult();
    QCoreApplication::processEvents();  // the run continues in this thread's event loop
    EXPECT_FALSE(command.IsRunning());
    // One notification came from the start of the run and one from its end. Changing `allowed`
    // below raises none, yet CanExecute sees it because it asks the predicate again.
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(command.CanExecute(1));
    allowed = false;
    EXPECT_FALSE(command.CanExecute(1));
    EXPECT_EQ(runs, 1);
}

TEST(AsyncCommandTest, AFailureIsLoggedAndEndsTheRun) {
    auto logger = std::make_shared<TestSupport::RecordingLogger>();
    AsyncCommand<> command([](std::monostate) -> QCoro::Task<void> {
        throw InvalidOperationException("broken");
        // The unreachable co_return makes the lambda a coroutine, so the exception is stored in
        // its task instead of leaving the call directly.
        co_return;
    }, nullptr, logger);
    command.Execute();
    EXPECT_FALSE(command.IsRunning());
    EXPECT_TRUE(logger->Contains("A command failed"));
    // ExecuteAsync passes the failure on to whoever awaits it, unlike Execute above.
    EXPECT_THROW(TestSupport::Await(command.ExecuteAsync()), InvalidOperationException);
    EXPECT_FALSE(command.IsRunning());
}

// A facet or window may be disposed, with its commands, while a run (a preset save) is still
// awaited; the end of that run must not touch the destroyed command.
TEST(AsyncCommandTest, ARunThatEndsAfterTheCommandIsDestroyedLeavesItAlone) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing run" : "completing run");
        TaskCompletionSource<void> release;
        auto logger = std::make_shared<TestSupport::RecordingLogger>();
        auto command = std::make_unique<AsyncCommand<>>(
            [&](std::monostate) -> QCoro::Task<void> {
                co_await release.Task();
                if (fails) throw InvalidOperationException("late failure");
            },
            nullptr, logger);
        command->Execute();
        ASSERT_TRUE(command->IsRunning());
        // The run is suspended at its co_await here, so everything after that point happens
        // without the command.
        command.reset();

        release.SetResult();
        QCoreApplication::processEvents();
        // The late failure must still be logged although the command is gone, and the completing
        // run must log nothing.
        EXPECT_EQ(logger->Contains("A command failed"), fails);
    }
}

TEST(RelayCommandTest, RunsSynchronouslyAndLogsAFailure) {
    auto logger = std::make_shared<TestSupport::RecordingLogger>();
    int seen = 0;
    RelayCommand<int> command([&](const int& v) {
        if (v < 0) throw ArgumentException("negative");
        seen = v;
    }, [](const int& v) { return v != 0; }, logger);
    EXPECT_FALSE(command.CanExecute(0));
    command.Execute(7);
    EXPECT_EQ(seen, 7);
    // -1 passes the predicate, which refuses only 0, so the body is entered and throws before it
    // changes `seen`.
    command.Execute(-1);
    EXPECT_TRUE(logger->Contains("A command failed"));
}
