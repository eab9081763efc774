/*
 * Checks that failures which nobody caught still reach a log, through direct calls to the
 * handlers, through real escapes from TaskGuard, AsyncCommand and UiThread, and through a second
 * process that really terminates. The handlers are process-wide, so the fixture gives each test
 * its own RecordingLogger and detaches afterwards. Unhandled exceptions are expected at Critical
 * with the terminating flag in the message, unobserved task exceptions at Error. Termination would
 * end the test run itself, so one test starts the same binary again as a child, hands it a log
 * path through the environment and reads the log once the child has crashed.
 */
#include "Infrastructure/FileLoggerProvider.h"
#include "Infrastructure/LastResortExceptionHandlers.h"

#include "Common/Command.h"
#include "Common/Exceptions.h"
#include "Common/TaskGuard.h"
#include "Common/UiThread.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdlib>
#include <thread>

using namespace Lumo;
using namespace Lumo::Infrastructure;
using Lumo::Logging::LogLevel;
using TestSupport::RecordingLogger;

namespace {
class LastResortTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a logger from one test does not stay installed for the
    // next. Tests that detach on their own make this a second call, so Detach has to accept being
    // repeated.
    void TearDown() override { LastResortExceptionHandlers::Detach(); }
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
};

constexpr const char* LogVariable = "ORRIVEL_TERMINATE_TEST_LOG";
} // namespace

TEST_F(LastResortTest, AMissingLoggerIsRefused) {
    try {
        LastResortExceptionHandlers::Install(nullptr);
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "logger");
    }
}

TEST_F(LastResortTest, LogsAnExceptionThatReachedTheEventLoopBoundaryAtCritical) {
    LastResortExceptionHandlers::Install(logger);
    auto error = std::make_exception_ptr(InvalidOperationException("boom"));
    LastResortExceptionHandlers::OnUnhandledException(error, false);
    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, LogLevel::Critical);
    EXPECT_EQ(entries[0].Message, "Unhandled exception (terminating: False)");
    // Equal exception_ptr values refer to the same exception object, so wrapping or copying the
    // error on its way to the log would fail here.
    EXPECT_EQ(entries[0].Exception, error);
}

TEST_F(LastResortTest, SomethingThrownThatIsNoExceptionIsLoggedWithoutOne) {
    LastResortExceptionHandlers::Install(logger);
    // The pointer holds an int, so the entry must keep its message but carry a null Exception.
    LastResortExceptionHandlers::OnUnhandledException(std::make_exception_ptr(42), true);
    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Message, "Unhandled exception (terminating: True)");
    EXPECT_EQ(entries[0].Exception, nullptr);
}

TEST_F(LastResortTest, LogsAnUnobservedTaskExceptionAtError) {
    LastResortExceptionHandlers::Install(logger);
    auto error = std::make_exception_ptr(IOException("lost write"));
    LastResortExceptionHandlers::OnUnobservedTaskException(error);
    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, LogLevel::Error);
    EXPECT_EQ(entries[0].Message, "Unobserved task exception");
    EXPECT_EQ(entries[0].Exception, error);
}

TEST_F(LastResortTest, InstallingAgainReplacesAndDetachingRemovesTheHandlers) {
    // Taken before the first Install: after two installs Detach must bring back this handler, not
    // the one that the first Install put in place.
    const std::terminate_handler original = std::get_terminate();
    auto second = std::make_shared<RecordingLogger>();
    LastResortExceptionHandlers::Install(logger);
    LastResortExceptionHandlers::Install(second);
    LastResortExceptionHandlers::OnUnobservedTaskException(std::make_exception_ptr(IOException("x")));
    EXPECT_TRUE(logger->Entries().empty());
    EXPECT_EQ(second->Entries().size(), 1u);

    LastResortExceptionHandlers::Detach();
    EXPECT_EQ(std::get_terminate(), original);
    LastResortExceptionHandlers::OnUnobservedTaskException(std::make_exception_ptr(IOException("x")));
    LastResortExceptionHandlers::OnUnhandledException(std::make_exception_ptr(IOException("x")), false);
    EXPECT_EQ(second->Entries().size(), 1u);
}

// The child: installs the handlers over the log file and lets an exception escape a thread.
TEST(LastResortTerminateChild, DISABLED_Terminate) {
    const char* logPath = std::getenv(LogVariable);
    // The variable is set by the parent test alone; without it a run that includes disabled tests
    // would bring down the whole test process.
    if (!logPath) GTEST_SKIP() << "run by LastResortTerminate only";
    auto provider = std::make_shared<FileLoggerProvider>(logPath, LogLevel::Warning, 1048576);
    LastResortExceptionHandlers::Install(provider->CreateLogger("Orrivel.App"));
    // An exception that leaves a thread's function calls std::terminate, so the process ends here
    // and join does not return.
    std::thread([] { throw InvalidOperationException("nobody caught this"); }).join();
}

TEST(LastResortTerminate, AnExceptionThatTerminatesTheProcessIsLoggedFirst) {
    TestSupport::TempDir dir;
    const auto log = dir / "Logs" / "Orrivel.log";
    QProcess child;
    // setProcessEnvironment replaces the whole environment, so the child's starts as a copy of the
    // current one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(LogVariable, QString::fromStdString(log.string()));
    child.setProcessEnvironment(environment);
    // The filter picks the one child test, and the second flag is needed because its DISABLED_
    // prefix keeps it out of ordinary runs.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=LastResortTerminateChild.DISABLED_Terminate", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(30000));
    // A child that skipped or merely failed its test would exit normally; CrashExit shows that
    // termination still went ahead after the logging.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    const std::string text = TestSupport::ReadFile(log);
    EXPECT_NE(text.find(" [CRT] Orrivel.App: Unhandled exception (terminating: True)\r\n"
                        "InvalidOperationException: nobody caught this\r\n"),
              std::string::npos)
        << text;
}

namespace {
QCoro::Task<void> FailingDetachedWork() {
    // Makes the function a coroutine without suspending it, so the exception ends up in the
    // returned task and is not thrown at the caller.
    co_await std::suspend_never{};
    throw InvalidOperationException("background work failed");
}
QCoro::Task<void> FailingCommandBody() {
    co_await std::suspend_never{};
    throw InvalidOperationException("command body failed");
}
} // namespace

TEST_F(LastResortTest, AFailingDetachedTaskIsLoggedOnceAtError) {
    LastResortExceptionHandlers::Install(logger);
    TaskGuard::Detach(FailingDetachedWork());
    AsyncCommand<> withoutLogger([](std::monostate) { return FailingCommandBody(); });
    withoutLogger.Execute();
    // No event loop runs before this read, so both failures must have been reported by the time
    // Detach and Execute returned.
    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Level, LogLevel::Error);
        EXPECT_EQ(entries[i].Message, "Unobserved task exception");
    }
    EXPECT_EQ(ExceptionMessage(entries[0].Exception), "background work failed");
    EXPECT_EQ(ExceptionMessage(entries[1].Exception), "command body failed");
}

TEST_F(LastResortTest, APostedUiJobThatThrowsIsLoggedAsUnhandledWithoutEndingTheProcess) {
    LastResortExceptionHandlers::Install(logger);
    UiThread::Post([] { throw InvalidOperationException("posted job failed"); });
    // Gives the posted job its turn on this thread; the exception must be caught before it passes
    // through Qt's event loop.
    QCoreApplication::processEvents();
    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, LogLevel::Critical);
    EXPECT_EQ(entries[0].Message, "Unhandled exception (terminating: False)");
}

TEST_F(LastResortTest, DetachingTheHandlersDisconnectsTheHooks) {
    LastResortExceptionHandlers::Install(logger);
    LastResortExceptionHandlers::Detach();
    TaskGuard::Detach(FailingDetachedWork());  // written to standard error only
    EXPECT_TRUE(logger->Entries().empty());
}
