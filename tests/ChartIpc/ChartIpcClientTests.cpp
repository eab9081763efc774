/*
 * Runs the chart pipe client against test servers listening in a runtime folder, after checking
 * how session numbers are read and turned into pipe names. A typical client test puts a server at
 * the path of the test pipe, sends a text, and then looks at both the answer and what the server
 * saw. TrySendAsync reports failure as false, while TryDeliverAsync lets a failed transfer out as
 * an exception. Most sends pass NoSessionFallback(), so that the login session of the machine
 * running the tests cannot change the outcome.
 */
#include "ChartIpc/ChartIpcClient.h"
#include "ChartIpc/ChartIpcProtocol.h"
#include "ChartIpc/ChartIpcSession.h"
#include "Common/Exceptions.h"
#include "PipeTestSupport.h"
#include "TestSupport/Await.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Lumo::ChartIpc::ChartIpcClient;
using Lumo::ChartIpc::ChartIpcClientLimits;
using Lumo::ChartIpc::ChartIpcProtocol;
using Lumo::ChartIpc::ChartIpcSession;
using namespace ChartIpcTests;

namespace {

// Differs from the default pipe name by its ending, so a test does not address the pipe of a
// running application.
const QString ClientTestPipe = QStringLiteral("lumo.orrivel.chartrequests.test");

} // namespace

TEST(ChartIpcProtocol, SessionPipeNameAppendsTheSessionNumberInDecimal) {
    EXPECT_EQ(ChartIpcProtocol::SessionPipeName(ChartIpcProtocol::DefaultPipeName, 1),
              QStringLiteral("lumo.orrivel.chartrequests.session-1"));
    // The largest session number that ParseSessionId accepts; formatted as a signed 32-bit value
    // it would come out as -2.
    EXPECT_EQ(ChartIpcProtocol::SessionPipeName(QStringLiteral("p"), 4294967294u), QStringLiteral("p.session-4294967294"));
}

TEST(ChartIpcSession, ParsesTheSessionFileAndRefusesTheNoSessionValue) {
    struct Case {
        std::string Text;
        std::optional<std::uint32_t> Expected;
    };
    // 0 is a real session and must not be taken for "none". A line end is accepted after digits,
    // as in "42\n", but not alone, and 4294967296 is refused because it no longer fits 32 bits.
    const Case cases[] = {
        {"1", 1u}, {"42\n", 42u}, {"0", 0u}, {"4294967294", 4294967294u},
        {"4294967295", std::nullopt}, // the kernel's "not in a login session"
        {"4294967296", std::nullopt}, {"", std::nullopt}, {"\n", std::nullopt}, {"-1", std::nullopt},
        {"12x", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ChartIpcSession::ParseSessionId(c.Text), c.Expected) << c.Text;
}

// Expects whatever the kernel reports for this process, so the test holds both inside and outside
// a login session. If the file cannot be opened the text is empty, which parses to no session.
TEST(ChartIpcSession, TheFallbackNameFollowsThisProcesssSession) {
    std::ifstream in("/proc/self/sessionid");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto session = ChartIpcSession::ParseSessionId(text);
    std::uint32_t read = 0;
    EXPECT_EQ(ChartIpcSession::ProcessIdToSessionId(read), session.has_value());
    auto name = ChartIpcSession::SessionPipeNameFor(QStringLiteral("pipe"));
    if (session) {
        EXPECT_EQ(read, *session);
        EXPECT_EQ(name, QStringLiteral("pipe.session-") + QString::number(*session));
    } else {
        EXPECT_FALSE(name.has_value());
    }
}

class ChartIpcClientTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, and a server local to the test body is
    // destroyed before this member, while the folder is still in place.
    ScopedRuntimeFolder m_runtime;
};

TEST_F(ChartIpcClientTest, DeliversTheTextAsUtf8WithoutByteOrderMarkAndEndsItByClosing) {
    RawTestServer server(m_runtime.PipePath(ClientTestPipe));
    // Holds characters of two and three UTF-8 bytes, so another encoding would change the payload.
    // Comparing the whole payload also rules out a byte-order mark.
    const QString text = QStringLiteral("{\"RequestType\":\"Zürich ♄\"}");
    EXPECT_TRUE(
        TestSupport::Await(ChartIpcClient::TrySendAsync(text, 2s, {}, ClientTestPipe, {}, NoSessionFallback())));
    ASSERT_TRUE(server.WaitForPayloads(1));
    EXPECT_EQ(server.Payloads().at(0), text.toUtf8());
}

TEST_F(ChartIpcClientTest, WaitsWithinItsBudgetForAServerThatComesUpLate) {
    // Left empty so that the thread can start the server 100 ms into the client's wait of 5 s.
    std::optional<RawTestServer> server;
    std::thread late([&] {
        std::this_thread::sleep_for(100ms);
        server.emplace(m_runtime.PipePath(ClientTestPipe));
    });
    const bool delivered = TestSupport::Await(
        ChartIpcClient::TrySendAsync(QStringLiteral("x"), 5s, {}, ClientTestPipe, {}, NoSessionFallback()));
    // The thread writes to the optional, so it has to be joined before the server is used below.
    late.join();
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(server->WaitForPayloads(1));
}

TEST_F(ChartIpcClientTest, WithoutAServerAnswersFalseAfterTheBudgetAndTheFallbacksFiftyMilliseconds) {
    ChartIpcClientLimits limits;
    std::vector<QString> asked;
    // Stands in for the real session lookup. It records each question and offers a name ending in
    // .session-7, where no server listens.
    limits.SessionPipeNameFor = [&](const QString& name) -> std::optional<QString> {
        asked.push_back(name);
        return ChartIpcProtocol::SessionPipeName(name, 7);
    };
    const auto started = std::chrono::steady_clock::now();
    bool fallbackUsed = false;
    const bool delivered = TestSupport::Await(ChartIpcClient::TrySendAsync(
        QStringLiteral("x"), 300ms, {}, ClientTestPipe, [&](const QString&) { fallbackUsed = true; }, limits));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(fallbackUsed);
    EXPECT_EQ(asked, std::vector<QString>{ClientTestPipe});
    // The 300 ms budget for the main pipe plus 50 ms for the session pipe.
    EXPECT_GE(elapsed, 350ms);
    EXPECT_LT(elapsed, 5s); // bounded: never a hang
}

TEST_F(ChartIpcClientTest, WithoutASessionNumberTheFallbackIsNotTried) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(TestSupport::Await(
        ChartIpcClient::TrySendAsync(QStringLiteral("x"), 200ms, {}, ClientTestPipe, {}, NoSessionFallback())));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
}

TEST_F(ChartIpcClientTest, GoesOverTheSessionPipeWhenTheMainPipeIsNotThereAndSaysSo) {
    // Only the session pipe has a server, so the text can arrive only after the wait for the main
    // pipe has run out. The lookup below must give the same number, 3.
    const QString fallback = ChartIpcProtocol::SessionPipeName(ClientTestPipe, 3);
    RawTestServer server(m_runtime.PipePath(fallback));
    ChartIpcClientLimits limits;
    limits.SessionPipeNameFor = [](const QString& name) -> std::optional<QString> {
        return ChartIpcProtocol::SessionPipeName(name, 3);
    };
    std::optional<QString> reported;
    EXPECT_TRUE(TestSupport::Await(ChartIpcClient::TrySendAsync(
        QStringLiteral("via fallback"), 100ms, {}, ClientTestPipe, [&](const QString& name) { reported = name; },
        limits)));
    EXPECT_EQ(reported, fallback);
    ASSERT_TRUE(server.WaitForPayloads(1));
    EXPECT_EQ(server.Payloads().at(0), QByteArray("via fallback"));
}

TEST_F(ChartIpcClientTest, NeverWritesToAServerOfAnotherUser) {
    if (!CanSwitchUser()) GTEST_SKIP() << "needs to run processes as another user";
    ForeignUserServer foreign(m_runtime.PipePath(ClientTestPipe));
    // False alone would prove little, as a missing server gives it too; the byte count below is
    // what shows that nothing was sent.
    EXPECT_FALSE(TestSupport::Await(
        ChartIpcClient::TrySendAsync(QStringLiteral("secret"), 300ms, {}, ClientTestPipe, {}, NoSessionFallback())));
    // It connected, saw the server's user, and closed without a byte.
    EXPECT_EQ(foreign.ReceivedBytes(), 0);
}

// The server behind the link is alive, so the refusal cannot come from a dead target, and zero
// connections show that the link was not followed.
TEST_F(ChartIpcClientTest, DoesNotFollowASymbolicLinkAtThePipePath) {
    TestSupport::TempDir elsewhere;
    const std::string real = (elsewhere / "real").string();
    RawTestServer server(real);
    ASSERT_EQ(::symlink(real.c_str(), m_runtime.PipePath(ClientTestPipe).c_str()), 0);
    EXPECT_FALSE(TestSupport::Await(
        ChartIpcClient::TrySendAsync(QStringLiteral("x"), 200ms, {}, ClientTestPipe, {}, NoSessionFallback())));
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ChartIpcClientTest, RefusesARuntimeFolderOpenToOtherUsers) {
    RawTestServer server(m_runtime.PipePath(ClientTestPipe));
    // Mode 0755 lets other users list and enter the folder. The server is already listening by
    // then, so only the permissions stand in the way.
    ASSERT_EQ(::chmod(m_runtime.Path().c_str(), 0755), 0);
    EXPECT_FALSE(TestSupport::Await(
        ChartIpcClient::TrySendAsync(QStringLiteral("x"), 200ms, {}, ClientTestPipe, {}, NoSessionFallback())));
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ChartIpcClientTest, AWriteFailureReachesTheDeliveryCallerAndMakesTheSendFalse) {
    RawTestServer server(m_runtime.PipePath(ClientTestPipe), RawTestServer::Behaviour::CloseAtOnce);
    // Four million bytes are far more than a socket buffer normally takes, so the write is still
    // going on when the server closes. A short text could fit the buffer and seem delivered.
    const QString big(4'000'000, u'a');
    EXPECT_THROW(TestSupport::Await(ChartIpcClient::TryDeliverAsync(big, ClientTestPipe, 2s)), Lumo::IOException);
    EXPECT_FALSE(
        TestSupport::Await(ChartIpcClient::TrySendAsync(big, 2s, {}, ClientTestPipe, {}, NoSessionFallback())));
}

TEST_F(ChartIpcClientTest, AServerThatStopsReadingCannotHangTheSender) {
    RawTestServer server(m_runtime.PipePath(ClientTestPipe), RawTestServer::Behaviour::NeverRead);
    ChartIpcClientLimits limits = NoSessionFallback();
    // The 2 s budget covers the wait for a server, and this one connects. Writing needs its own
    // limit, set short here to keep the test quick.
    limits.TransferLimit = 200ms;
    const QString big(4'000'000, u'a');
    EXPECT_THROW(TestSupport::Await(ChartIpcClient::TryDeliverAsync(big, ClientTestPipe, 2s, {}, limits)),
                 Lumo::TimeoutException);
    EXPECT_FALSE(TestSupport::Await(ChartIpcClient::TrySendAsync(big, 2s, {}, ClientTestPipe, {}, limits)));
}

TEST_F(ChartIpcClientTest, CancellationEndsTheWaitForAServerWithFalse) {
    std::stop_source stop;
    std::thread canceller([&] {
        std::this_thread::sleep_for(50ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(TestSupport::Await(ChartIpcClient::TrySendAsync(QStringLiteral("x"), 30s, stop.get_token(),
                                                                 ClientTestPipe, {}, NoSessionFallback())));
    canceller.join();
    // Well below the 30 s budget, so only the stop request after 50 ms can have ended the wait;
    // the wide margin allows for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}
