/*
 * Drives a real chart request server over a local socket and checks what reaches its window
 * service and its log. A test builds the server from the fixture's shared gate, window fake,
 * logger and limits, opens the gate, starts the server and sends envelopes through the real client
 * or as raw bytes. Charts open on the UI thread, which is the test's own thread, so a test must
 * pump events before it can see a result. Tests that need other limits change them before building
 * the server. The fixture shortens the timeouts and delays, and several expected log texts and
 * fault counts follow from those values.
 */
#include "ChartIpc/ChartIpcClient.h"
#include "ChartIpc/ChartIpcProtocol.h"
#include "ChartIpc/ChartRequestServer.h"
#include "Common/Exceptions.h"
#include "EnvelopeSamples.h"
#include "Infrastructure/StartupDataGate.h"
#include "PipeTestSupport.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace ChartIpcTests;
using Lumo::ChartIpc::AngleList;
using Lumo::ChartIpc::BodyList;
using Lumo::ChartIpc::ChartIpcClient;
using Lumo::ChartIpc::ChartIpcClientLimits;
using Lumo::ChartIpc::ChartIpcProtocol;
using Lumo::Logging::LogLevel;
using Orrivel::Services::ChartRequestServer;
using Orrivel::Services::ChartRequestServerLimits;

namespace {

// Server, client and socket path all have to agree on this name. The test with over-long names is
// the exception and passes its own to MakeServer.
const QString ServerTestPipe = QStringLiteral("lumo.orrivel.chartrequests.test");

// Records what the server asked for, and on which thread.
class FakeWindows final : public Orrivel::Services::IChartRequestWindowService {
public:
    // One entry per call, in call order. The lists can be null, which is how a request without a
    // list is told apart from one that carries entries.
    struct Call {
        std::string What; // "transit", "mundane", "activate"
        bool OnUiThread = false;
        BodyList Bodies;
        BodyList NatalBodies;
        AngleList Angles;
        // Empty when the request names no display, so a test can tell "not given" from a given
        // value.
        std::optional<Lumo::ChartContracts::ParallelAspectDisplay> Parallel;
        std::string LocationName;
    };
    // Throws before recording, so a chart that failed to open leaves no entry and a later count
    // covers successful openings alone.
    void ShowTransitChart(const Lumo::ChartContracts::TransitChartParams& params, const BodyList& bodies,
                          const BodyList& natalBodies, const AngleList& angles,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallel) override {
        if (FailWith) throw Lumo::InvalidOperationException(*FailWith);
        Calls.push_back({"transit", OnUi(), bodies, natalBodies, angles, parallel,
                         params.Location() ? params.Location()->Name() : ""});
    }
    // A mundane chart has no natal bodies to pass on, so that field is recorded as null. The
    // failure check comes first here too.
    void ShowMundaneChart(const Lumo::ChartContracts::MundaneChartParams& params, const BodyList& bodies,
                          const AngleList& angles,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallel) override {
        if (FailWith) throw Lumo::InvalidOperationException(*FailWith);
        Calls.push_back({"mundane", OnUi(), bodies, nullptr, angles, parallel,
                         params.Location() ? params.Location()->Name() : ""});
    }
    // Ignores FailWith: a test that sets it makes the opening fail, not the activation. Recording
    // it in the same list lets a test check that it comes after the chart it belongs to.
    void ActivateNewest() override { Calls.push_back({"activate", OnUi(), {}, {}, {}, {}, {}}); }

    // Gives location names in opening order and skips activations, so counts and order checks do
    // not depend on how often a window was brought to the front. A chart without a location
    // contributes an empty name and still counts.
    std::vector<std::string> Charts() const {
        std::vector<std::string> names;
        for (const auto& c : Calls)
            if (c.What != "activate") names.push_back(c.LocationName);
        return names;
    }
    std::size_t ChartCount() const { return Charts().size(); }

    std::vector<Call> Calls; // touched on the UI thread only
    // While set, both Show methods throw with this text. Tests change it on the same thread that
    // pumps the UI events, so it cannot change in the middle of a call.
    std::optional<std::string> FailWith;

private:
    // Compares with the thread the application object lives on. It is evaluated inside the
    // recorded call, so it tells where the server made that call.
    static bool OnUi() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }
};

// A mundane request whose place name tells requests apart.
std::string RequestNamed(const std::string& name) {
    // The name goes into the JSON unescaped, so it must already be valid inside a JSON string. The
    // decoding test relies on this to place a raw bad byte within the text.
    return R"({"SchemaVersion":1,"RequestType":"test","Mundane":{"Params":{"Location":{"Name":")" + name + R"("}}}})";
}

// Holds the collaborators as shared pointers so that a test can inspect them after the server is
// gone. The server itself is a local of each test and is therefore destroyed before these members.
class ChartRequestServerTest : public ::testing::Test {
protected:
    // Small values keep the tests quick, and some are visible in log texts: 300 ms appears as
    // 00:00:00.3000000. With a first delay of 1 ms and a cap of 60 ms the delays run 1, 2, 4, 8,
    // 16, 32, 60, so the seventh fault in a row is the first to reach the cap.
    ChartRequestServerTest() {
        m_limits.ReadTimeout = 300ms;
        m_limits.FirstRetryDelay = 1ms;
        m_limits.MaxRetryDelay = 60ms;
        m_limits.PipeCheckInterval = 20ms;
        // No session pipe by default, so a held name shows up as a fault. The test about another
        // user's server puts its own function here.
        m_limits.SessionPipeNameFor = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    }

    // Hands over m_limits as it stands now, so a test sets its limits before calling this. The UI
    // dispatch is left empty, and the tests then expect the server's own way of reaching the UI
    // thread.
    std::unique_ptr<ChartRequestServer> MakeServer(std::function<void()> newerSchema = {},
                                                   QString pipe = ServerTestPipe) {
        return std::make_unique<ChartRequestServer>(m_gate, m_windows, m_logger, std::move(newerSchema), pipe,
                                                    ChartRequestServer::UiDispatch{}, m_limits);
    }
    // True means the text was handed over to whoever listens, not that it was valid or that a
    // chart opened: a message over the size limit also returns true. Follow it with PumpUntil or
    // WaitForLog to see the outcome.
    bool Send(const std::string& text) {
        return TestSupport::Await(ChartIpcClient::TrySendAsync(QString::fromStdString(text), 5s, {}, ServerTestPipe, {},
                                                               NoSessionFallback()));
    }
    // Sends raw bytes from the test, connecting as soon as the server listens.
    void SendRaw(const QByteArray& bytes) {
        // The connection closes when this local goes out of scope, and that close marks the end of
        // the message. Tests that need a connection to stay open hold the client themselves.
        auto client = ConnectWhenListening(m_runtime.PipePath(ServerTestPipe));
        // A failed ASSERT leaves just this helper; the calling test carries on and fails at its
        // next wait.
        ASSERT_TRUE(client);
        ASSERT_TRUE(client->Write(bytes));
    }
    // Pumps events while waiting, because some entries are written only after work on the UI
    // thread, such as a chart that could not open. A plain sleep would never let that work run.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds limit = 15s) {
        return PumpUntil([&] { return m_logger->Contains(text); }, limit);
    }
    // Matches a part of the message, so one call can count entries whose details differ, such as
    // the retry delay.
    std::size_t CountLog(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& e : m_logger->Entries())
            if (e.Message.find(text) != std::string::npos) ++n;
        return n;
    }
    // Entries whose exception's text holds `text`.
    std::size_t CountFaults(const std::string& text) const {
        // Searches the exception rather than the message: listener faults share one general
        // message and the exception carries the actual reason.
        std::size_t n = 0;
        for (const auto& e : m_logger->Entries())
            if (e.Exception && Lumo::DescribeException(e.Exception).find(text) != std::string::npos) ++n;
        return n;
    }
    // Tells that something exists at the path, not that it accepts connections. A leftover socket
    // or a plain file counts as well, so it suits tests where nothing else could have put a file
    // there.
    bool Listening() const { return std::filesystem::exists(m_runtime.PipePath(ServerTestPipe)); }

    // Declared first, so it is created before the other members and removed after them.
    ScopedRuntimeFolder m_runtime;
    // Starts closed. Requests are held back until a test calls Open, which lets tests look at the
    // state before and after.
    std::shared_ptr<Lumo::Infrastructure::StartupDataGate> m_gate = std::make_shared<Lumo::Infrastructure::StartupDataGate>();
    std::shared_ptr<FakeWindows> m_windows = std::make_shared<FakeWindows>();
    std::shared_ptr<TestSupport::RecordingLogger> m_logger = std::make_shared<TestSupport::RecordingLogger>();
    ChartRequestServerLimits m_limits;
};

} // namespace

// ---------------------------------------------------------------- pure helpers

TEST(ChartRequestServerHelpers, RetryDelaysDoubleUpToOneMinute) {
    // Each value is computed from the one before it, so the list also proves the cap is stable: 32
    // s would double to 64 s and becomes 60 s, and 60 s stays 60 s.
    std::vector<std::chrono::milliseconds> delays{1s};
    while (delays.size() < 9) delays.push_back(ChartRequestServer::NextRetryDelay(delays.back()));
    EXPECT_EQ(delays, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s}));
    // Both sides of the cap: 30 s doubles to exactly the limit, and 29 s gives 58 s, which must
    // not be rounded up to it.
    EXPECT_EQ(ChartRequestServer::NextRetryDelay(30s), 60s);
    EXPECT_EQ(ChartRequestServer::NextRetryDelay(29s), 58s);
}

// The fraction appears only when there is one, and then with seven digits: 300 ms gives .3000000.
// 3723 s is 3600 + 120 + 3, hence 01:02:03. Log texts checked further down depend on this form.
TEST(ChartRequestServerHelpers, TimeSpansAreWrittenAsHoursMinutesSeconds) {
    EXPECT_EQ(ChartRequestServer::FormatTimeSpan(10s), "00:00:10");
    EXPECT_EQ(ChartRequestServer::FormatTimeSpan(60s), "00:01:00");
    EXPECT_EQ(ChartRequestServer::FormatTimeSpan(3723s), "01:02:03");
    EXPECT_EQ(ChartRequestServer::FormatTimeSpan(300ms), "00:00:00.3000000");
}

TEST(ChartRequestServerHelpers, TheSendersLabelIsEscapedAndCutForTheLog) {
    // An absent label is written as a visible word, so the log line still reads as a sentence.
    EXPECT_EQ(ChartRequestServer::LogSafeRequestType(std::nullopt), "(null)");
    EXPECT_EQ(ChartRequestServer::LogSafeRequestType(std::string("Transit")), "Transit");
    EXPECT_EQ(ChartRequestServer::LogSafeRequestType(std::string("a\nFAKE ERR\r\t\x1b[31m")),
              "a\\nFAKE ERR\\r\\t\\u001B[31m");
    // C2 85 is the UTF-8 form of U+0085, a control that also breaks lines. It must come out as one
    // escape, which shows that characters are examined and not bytes; the next check shows that
    // ordinary non-ASCII text passes unchanged.
    EXPECT_EQ(ChartRequestServer::LogSafeRequestType(std::string("x\xC2\x85y\x7F")), "x\\u0085y\\u007F");
    EXPECT_EQ(ChartRequestServer::LogSafeRequestType(std::string("Zürich ♄")), "Zürich ♄");
    // These are not control codes but still alter how a line is shown: a line separator, a
    // right-to-left override and the end of a directional isolate.
    EXPECT_EQ(ChartRequestServer::LogSafeRequestType(std::string("a\u2028b\u202Ec\u2069")), "a\\u2028b\\u202Ec\\u2069");
    const std::string longLabel(500, 'q');
    EXPECT_EQ(ChartRequestServer::LogSafeRequestType(longLabel),
              std::string(ChartRequestServer::MaxLoggedRequestTypeLength, 'q') + "...");
    // The cut counts characters before escaping. Each kept line feed grows to two characters and
    // the dots add three, so the result may be longer than the limit itself.
    const std::string wide(200, '\n');
    EXPECT_EQ(ChartRequestServer::LogSafeRequestType(wide).size(), ChartRequestServer::MaxLoggedRequestTypeLength * 2 + 3);
}

// ---------------------------------------------------------------- lifecycle

TEST_F(ChartRequestServerTest, StartupRequestsMustComeBeforeStartAndStartOrDisposeActOnce) {
    // The request is queued while the gate is closed, so it is still pending through the refused
    // enqueue and the second Start. Exactly one chart afterwards shows that neither disturbed it.
    auto server = MakeServer();
    server->EnqueueStartupRequest(QString::fromStdString(RequestNamed("queued")));
    server->Start();
    try {
        server->EnqueueStartupRequest(QStringLiteral("{}"));
        FAIL() << "expected a refusal";
    } catch (const Lumo::InvalidOperationException& e) {
        // The refusal is checked by its full text, so a different failure of the same exception
        // type does not pass for it.
        EXPECT_EQ(e.Message(), "Startup requests must be enqueued before Start().");
    }
    server->Start();
    m_gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    // Disposing twice and then destroying must amount to one shutdown, with nothing logged along
    // the way.
    server->Dispose();
    server->Dispose();
    server.reset();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_logger->Entries().empty()) << m_logger->Entries().front().Message;
    EXPECT_FALSE(Listening()) << "the socket file goes with the server";
}

TEST_F(ChartRequestServerTest, DisposeWhileWaitingForAConnectionEndsQuietly) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    // Waits for the socket to exist, so that the server is destroyed while it listens and not
    // before it got that far.
    ASSERT_TRUE(PumpUntil([&] { return Listening(); }));
    server.reset();
    EXPECT_TRUE(m_logger->Entries().empty());
}

// Disposal is final: a later Start must not create the socket even though the gate is open.
TEST_F(ChartRequestServerTest, StartAfterDisposeListensOnNothing) {
    auto server = MakeServer();
    server->Dispose();
    server->Start();
    m_gate->Open();
    // Nothing signals that a thing did not happen, so the test allows time for a socket to appear
    // before it looks.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(Listening());
    EXPECT_FALSE(ChartIpcClient::TryDeliver(QString::fromStdString(RequestNamed("x")), ServerTestPipe, 100ms, {},
                                            NoSessionFallback()));
}

// ---------------------------------------------------------------- opening charts

TEST_F(ChartRequestServerTest, OpensARequestedChartOnTheUiThreadAndBringsItToTheFront) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(Send(TransitEnvelope()));
    // Two calls are expected for one request, the chart and then the activation. Waiting for both
    // means the list no longer grows while the reference below points into it.
    ASSERT_TRUE(PumpUntil([&] { return m_windows->Calls.size() == 2; }));
    const auto& show = m_windows->Calls[0];
    EXPECT_EQ(show.What, "transit");
    EXPECT_TRUE(show.OnUiThread);
    ASSERT_TRUE(show.Bodies);
    EXPECT_EQ(show.Bodies->size(), 1u);
    // Null and not an empty list: the envelope carries no natal bodies, and the window service
    // must be able to see that.
    EXPECT_EQ(show.NatalBodies, nullptr);
    ASSERT_TRUE(show.Angles);
    EXPECT_EQ(show.Parallel, Lumo::ChartContracts::ParallelAspectDisplay::Parallels);
    EXPECT_EQ(m_windows->Calls[1].What, "activate");
    EXPECT_TRUE(m_windows->Calls[1].OnUiThread);
}

// An empty JSON list reaches the window service as null, exactly as if the field had been left
// out. Passing it on as an empty list would ask for a chart with no bodies instead of the default
// ones.
TEST_F(ChartRequestServerTest, EmptyListsAskForTheDefaultsLikeAbsentOnes) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(Send(MundaneEnvelope(R"("SchemaVersion":1,)", R"(,"Bodies":[],"AspectAngles":[])")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    EXPECT_EQ(m_windows->Calls[0].What, "mundane");
    EXPECT_EQ(m_windows->Calls[0].Bodies, nullptr);
    EXPECT_EQ(m_windows->Calls[0].Angles, nullptr);
    EXPECT_EQ(m_windows->Calls[0].Parallel, std::nullopt);
}

// Requests queued before Start are handled before the pipe is created. That is what guarantees
// their place in front of whatever a sender delivers later.
TEST_F(ChartRequestServerTest, RequestsWaitForTheStartupDataAndOpenInTheOrderReceived) {
    auto server = MakeServer();
    server->EnqueueStartupRequest(QString::fromStdString(RequestNamed("first")));
    server->EnqueueStartupRequest(QString::fromStdString(RequestNamed("second")));
    server->Start();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(Listening()) << "no pipe while the start-up requests wait";
    m_gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return Listening(); }));
    // Each Send finishes before the next begins, so the order of arrival is fixed and the list
    // below can be exact.
    for (const char* name : {"third", "fourth", "fifth"})
        ASSERT_TRUE(Send(RequestNamed(name)));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 5; }));
    EXPECT_EQ(m_windows->Charts(), (std::vector<std::string>{"first", "second", "third", "fourth", "fifth"}));
}

// With no start-up requests queued the pipe opens even though the gate is closed. Senders are
// therefore served at once, and the opening of their charts is what waits.
TEST_F(ChartRequestServerTest, AValidRequestWaitsForTheGateAndLaterSendersQueueBehindIt) {
    auto server = MakeServer();
    server->Start();
    ASSERT_TRUE(Send(RequestNamed("early")));
    ASSERT_TRUE(Send(RequestNamed("later")));
    std::this_thread::sleep_for(50ms);
    // Runs whatever was already posted to the UI thread. Without it the zero below would prove
    // nothing, since an opened chart could be sitting unseen in the event queue.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_windows->ChartCount(), 0u);
    m_gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 2; }));
    EXPECT_EQ(m_windows->Charts(), (std::vector<std::string>{"early", "later"}));
}

TEST_F(ChartRequestServerTest, AChartThatCannotOpenIsLoggedWithItsEscapedLabelAndTheServerGoesOn) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    m_windows->FailWith = "no chart window";
    // The C++ literal puts a backslash and an n into the JSON, which parses to a real line feed.
    // The log must turn it back into the two characters, so the expected message below looks the
    // same as the input.
    ASSERT_TRUE(Send(TransitEnvelope("evil\\nERR forged line")));
    ASSERT_TRUE(WaitForLog("could not open its chart window"));
    const auto entries = m_logger->Entries();
    EXPECT_EQ(entries.back().Level, LogLevel::Error);
    EXPECT_EQ(entries.back().Message, "Chart request evil\\nERR forged line could not open its chart window");
    EXPECT_TRUE(entries.back().Exception);
    // From here charts open again. The failed one was not recorded, so the count of one below
    // belongs to the request named "after".
    m_windows->FailWith.reset();
    ASSERT_TRUE(Send(RequestNamed("after")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
}

// Uses both ways in: the invalid text comes as a start-up request and the newer one over the pipe.
// Each gets its own warning, and the callback runs just for the newer one.
TEST_F(ChartRequestServerTest, NewerAndInvalidEnvelopesAreRejectedWithTheirWarnings) {
    int notices = 0;
    bool noticeOnUi = false;
    auto server = MakeServer([&] {
        ++notices;
        noticeOnUi = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    server->EnqueueStartupRequest(QStringLiteral("not an envelope"));
    m_gate->Open();
    server->Start();
    // There is no chart in this envelope, yet it counts as newer and not as invalid, so the
    // version decides before the contents are looked at.
    ASSERT_TRUE(Send(R"({"SchemaVersion":2})"));
    ASSERT_TRUE(PumpUntil([&] { return notices == 1; }));
    EXPECT_TRUE(noticeOnUi);
    EXPECT_EQ(CountLog("Chart request rejected: written by a newer protocol schema than this Orrivel understands"), 1u);
    EXPECT_EQ(CountLog("Chart request rejected: not a valid chart request envelope"), 1u);
    EXPECT_EQ(m_windows->ChartCount(), 0u);
}

// The callback is optional. Version 9 also shows that a higher number is treated like 2, and that
// a chart section in such an envelope is not opened.
TEST_F(ChartRequestServerTest, WithoutACallbackANewerEnvelopeOnlyWarns) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(Send(R"({"SchemaVersion":9,"Mundane":{}})"));
    ASSERT_TRUE(WaitForLog("newer protocol schema"));
    EXPECT_EQ(m_logger->Entries().size(), 1u);
}

// ---------------------------------------------------------------- limits as data arrives

TEST_F(ChartRequestServerTest, AMessageOfExactlyTheLimitIsReadAndOneByteMoreIsDropped) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    std::string exact = RequestNamed("exact");
    // JSON allows blanks after the value, so the padding changes the size alone and the request
    // stays valid. Exactly 1,000,000 bytes must still open a chart.
    exact += std::string(1'000'000 - exact.size(), ' ');
    ASSERT_EQ(exact.size(), 1'000'000u);
    ASSERT_TRUE(Send(exact));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    // One blank more is 1,000,001 bytes. The sender still reports success, because the drop
    // happens on the server's side and is visible in the log.
    ASSERT_TRUE(Send(exact + " "));
    ASSERT_TRUE(WaitForLog("Chart request dropped: payload exceeded 1000000 bytes"));
    ASSERT_TRUE(Send(RequestNamed("next")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 2; }));
    for (const auto& e : m_logger->Entries()) EXPECT_NE(e.Level, LogLevel::Error) << e.Message;
}

// A connection closed without a byte is an empty message and goes through the same check as other
// text, so it ends in a warning and not in a listener fault.
TEST_F(ChartRequestServerTest, ConnectingAndClosingWithoutWritingIsAnInvalidEnvelope) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    SendRaw({});
    ASSERT_TRUE(WaitForLog("Chart request rejected: not a valid chart request envelope"));
}

TEST_F(ChartRequestServerTest, BytesAreDecodedAsUtf8KeepingAByteOrderMarkAndReplacingBadSequences) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    // A mark in front is part of the text, and no JSON.
    SendRaw(QByteArray("\xEF\xBB\xBF") + QByteArray::fromStdString(RequestNamed("marked")));
    ASSERT_TRUE(WaitForLog("Chart request rejected: not a valid chart request envelope"));
    // A stray byte inside a text becomes U+FFFD; the request still opens under that name.
    SendRaw(QByteArray::fromStdString(RequestNamed("bad\xFF"
                                                   "byte")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    // EF BF BD is U+FFFD in UTF-8. The literal is split because "b" is a hex digit and would
    // otherwise be read as part of the escape before it.
    EXPECT_EQ(m_windows->Charts().at(0), "bad\xEF\xBF\xBD" "byte");
}

TEST_F(ChartRequestServerTest, HostilePeersAreDroppedWhileTheUiThreadStaysResponsive) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(PumpUntil([&] { return Listening(); }));

    // One that never closes and one that trickles a byte at a time: both time out, no fault.
    auto silent = ConnectWhenListening(m_runtime.PipePath(ServerTestPipe));
    ASSERT_TRUE(silent);
    std::atomic<bool> trickleDone{false};
    // Ten bytes at 100 ms take about a second. Each gap is below the 300 ms read timeout, so this
    // peer is dropped only if the timeout covers the whole message and does not restart with every
    // byte. A failed write ends the loop once the server has closed.
    std::thread trickle([&] {
        auto client = ConnectWhenListening(m_runtime.PipePath(ServerTestPipe));
        for (int i = 0; i < 10 && client->Write("{"); ++i)
            std::this_thread::sleep_for(100ms);
        trickleDone = true;
    });
    // The UI thread keeps running its events meanwhile.
    bool ran = false;
    // Queued delivery means the lambda runs when the event loop gets to it. That it runs while the
    // trickling peer is still busy shows that reading does not block the UI thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(PumpUntil([&] { return ran; }, 1s));
    EXPECT_FALSE(trickleDone.load());
    // Two entries, one for the silent peer and one for the trickling one, both with the fixture's
    // 300 ms in the text.
    ASSERT_TRUE(PumpUntil([&] { return CountLog("the sender did not complete within 00:00:00.3000000") == 2; }));
    trickle.join();
    EXPECT_TRUE(silent->ServerClosed(2s));

    // Garbage, a close mid-write, and a million brackets.
    SendRaw(QByteArray("\x00\xff\xfe garbage \x01", 13));
    const std::string half = RequestNamed("half");
    SendRaw(QByteArray::fromStdString(half.substr(0, half.size() / 2)));
    // Together exactly 1,000,000 bytes, so the size limit lets it through and the parser itself
    // has to cope with the nesting depth.
    SendRaw(QByteArray(500'000, '[') + QByteArray(500'000, ']'));
    ASSERT_TRUE(PumpUntil([&] { return CountLog("not a valid chart request envelope") == 3; }));

    // Ten at once: every one is taken.
    std::vector<std::thread> senders;
    std::atomic<int> delivered{0};
    // Each sender uses a thread of its own and the blocking call. The test thread sits in join
    // meanwhile and pumps nothing, so all ten deliveries must succeed without waiting for a chart
    // to open.
    for (int i = 0; i < 10; ++i)
        senders.emplace_back([&, i] {
            if (ChartIpcClient::TryDeliver(QString::fromStdString(RequestNamed("many" + std::to_string(i))),
                                           ServerTestPipe, 10s, {}, NoSessionFallback()))
                ++delivered;
        });
    for (auto& t : senders) t.join();
    EXPECT_EQ(delivered.load(), 10);
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 10; }));
    for (const auto& e : m_logger->Entries())
        EXPECT_EQ(e.Level, LogLevel::Warning) << "no fault from hostile peers: " << e.Message;
}

TEST_F(ChartRequestServerTest, APeerOfAnotherUserIsClosedBeforeAnythingIsRead) {
    if (!CanSwitchUser()) GTEST_SKIP() << "needs to run processes as another user";
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(PumpUntil([&] { return Listening(); }));
    // Widen the file layer on purpose: the peer check must hold on its own.
    ASSERT_EQ(::chmod(m_runtime.Path().c_str(), 0711), 0);
    // With the folder passable and the socket open to everyone, the connection itself succeeds.
    // What keeps the request from opening a chart is then the server's check of who is on the
    // other end.
    ASSERT_EQ(::chmod(m_runtime.PipePath(ServerTestPipe).c_str(), 0777), 0);
    EXPECT_EQ(ConnectAsForeignUser(m_runtime.PipePath(ServerTestPipe), RequestNamed("intruder")), 0);
    // Folder access goes back to the owner before the owner sends. The owner's chart being the
    // only one, with nothing logged, shows that the refused peer left no trace and did not stop
    // the listener.
    ASSERT_EQ(::chmod(m_runtime.Path().c_str(), 0700), 0);
    ASSERT_TRUE(Send(RequestNamed("owner")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    EXPECT_EQ(m_windows->Charts(), std::vector<std::string>{"owner"});
    EXPECT_TRUE(m_logger->Entries().empty());
}

// ---------------------------------------------------------------- the socket file

TEST_F(ChartRequestServerTest, AStaleSocketLeftByAKilledInstanceIsReplaced) {
    {
        // Bound and abandoned: the file stays, nobody listens.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // The address was zeroed and one byte is left out of the copy, so the path ends with a
        // zero whatever its length.
        std::strncpy(a.sun_path, m_runtime.PipePath(ServerTestPipe).c_str(), sizeof a.sun_path - 1);
        // Binding creates the file, and closing the descriptor does not remove it. Without a
        // listen call a connection to it is refused, just as after a process that was killed.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(fd);
    }
    // A sender alone never removes it; it just finds nobody.
    EXPECT_FALSE(TestSupport::Await(ChartIpcClient::TrySendAsync(QString::fromStdString(RequestNamed("x")), 100ms, {},
                                                                 ServerTestPipe, {}, NoSessionFallback())));
    EXPECT_TRUE(Listening());
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(Send(RequestNamed("revived")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    EXPECT_TRUE(m_logger->Entries().empty());
}

TEST_F(ChartRequestServerTest, ALiveSocketOfThisUserIsNeverTakenOver) {
    // Created before the server, so the name is already taken by a socket that answers. That is
    // the difference from the stale case above, where replacing the file is right.
    RawTestServer other(m_runtime.PipePath(ServerTestPipe));
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(WaitForLog("Chart request connection faulted; the listener continues"));
    const auto entries = m_logger->Entries();
    EXPECT_EQ(entries.front().Level, LogLevel::Warning);
    EXPECT_EQ(CountFaults("is held by another running instance"), entries.size());
    // The running one still gets what is sent.
    ASSERT_TRUE(Send(RequestNamed("to the other")));
    EXPECT_TRUE(other.WaitForPayloads(1));
    // The request went to the running instance, and the server under test received nothing
    // although it kept retrying.
    EXPECT_EQ(m_windows->ChartCount(), 0u);
}

TEST_F(ChartRequestServerTest, ASocketPathReplacedByAFileOrALinkIsNoticedAndBoundAgain) {
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(PumpUntil([&] { return Listening(); }));
    const std::string path = m_runtime.PipePath(ServerTestPipe);

    // Removing the name does not close the listening socket: the server would go on waiting where
    // no sender can find it. It learns of this by looking at the path, every 20 ms in this
    // fixture.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    TestSupport::WriteFile(path, "not a socket");
    ASSERT_TRUE(PumpUntil([&] { return CountFaults("was removed or replaced") == 1; }));
    ASSERT_TRUE(Send(RequestNamed("after the file")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));

    TestSupport::TempDir elsewhere;
    const std::string decoy = (elsewhere / "decoy").string();
    RawTestServer decoyServer(decoy);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // The link leads to a socket that really listens, so a check that merely tries to connect
    // would find an answer. The server must notice that the path is no longer its own socket.
    ASSERT_EQ(::symlink(decoy.c_str(), path.c_str()), 0);
    ASSERT_TRUE(PumpUntil([&] { return CountFaults("was removed or replaced") == 2; }));
    ASSERT_TRUE(Send(RequestNamed("after the link")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 2; }));
    // Zero connections show that neither the server nor the sender went through the link.
    EXPECT_EQ(decoyServer.Connections(), 0);
    // A good connection in between ends a run of faults: each replacement starts with the warning.
    std::size_t warnings = 0;
    for (const auto& e : m_logger->Entries())
        if (e.Message == "Chart request connection faulted; the listener continues") {
            ++warnings;
            EXPECT_EQ(e.Level, LogLevel::Warning);
        }
    EXPECT_EQ(warnings, 2u);
}

// ---------------------------------------------------------------- faults

TEST_F(ChartRequestServerTest, AFailingPipeLogsWarningThenDebugThenOneErrorAtTheLongestDelay) {
    // Another running instance of this user holds the name: creating the pipe fails every time.
    RawTestServer other(m_runtime.PipePath(ServerTestPipe));
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    ASSERT_TRUE(PumpUntil([&] { return m_logger->Entries().size() >= 10; }));
    // Stops the listener before the entries are copied, so no further retry is logged while the
    // test reads them.
    server.reset();
    const auto entries = m_logger->Entries();
    std::vector<LogLevel> levels;
    for (std::size_t i = 0; i < 10; ++i) levels.push_back(entries[i].Level);
    // Level by fault number: the first is a warning, 2 to 6 are debug entries, the seventh is an
    // error because its delay is the first to reach the 60 ms cap, and later ones are debug again.
    // A lasting failure thus reports one error and does not fill the log.
    EXPECT_EQ(levels, (std::vector<LogLevel>{LogLevel::Warning, LogLevel::Debug, LogLevel::Debug, LogLevel::Debug,
                                             LogLevel::Debug, LogLevel::Debug, LogLevel::Error, LogLevel::Debug,
                                             LogLevel::Debug, LogLevel::Debug}));
    // The delay is 1 ms doubled once per earlier fault: 2 ms for fault 2, and 1 × 2^5 = 32 ms for
    // fault 6. The next would be 64 ms and is cut to 60 ms.
    EXPECT_EQ(entries[1].Message, "Chart request connection faulted again (fault 2); retrying in 00:00:00.0020000");
    EXPECT_EQ(entries[5].Message, "Chart request connection faulted again (fault 6); retrying in 00:00:00.0320000");
    EXPECT_EQ(entries[6].Message,
              "The chart request listener has failed 7 times in a row and has backed off to 00:00:00.0600000; chart "
              "hand-off to this instance will not work until it binds");
    EXPECT_EQ(entries[7].Message, "Chart request connection faulted again (fault 8); retrying in 00:00:00.0600000");
    for (const auto& e : entries) EXPECT_TRUE(e.Exception) << e.Message;
}

TEST_F(ChartRequestServerTest, AnotherUsersServerOnTheNameStartsTheSessionPipeOnce) {
    if (!CanSwitchUser()) GTEST_SKIP() << "needs to run processes as another user";
    ForeignUserServer foreign(m_runtime.PipePath(ServerTestPipe));
    // A fixed session number makes the second name predictable. It has to be set before
    // MakeServer, which passes the limits on.
    m_limits.SessionPipeNameFor = [](const QString& name) -> std::optional<QString> {
        return ChartIpcProtocol::SessionPipeName(name, 5);
    };
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    const std::string fallback = ServerTestPipe.toStdString() + ".session-5";
    ASSERT_TRUE(WaitForLog("also listening on " + fallback));
    // The first name is still retried while the session pipe serves, so the server can take it
    // once it is free. Three retries give a repeated announcement time to show up, and the next
    // check finds just one.
    ASSERT_TRUE(PumpUntil([&] { return CountLog("The chart request pipe is held by another user; retrying it in") >= 3; }));
    EXPECT_EQ(CountLog("also listening on"), 1u);
    const auto entries = m_logger->Entries();
    EXPECT_EQ(entries[0].Level, LogLevel::Information);
    EXPECT_EQ(entries[0].Message, "The chart request pipe " + ServerTestPipe.toStdString() +
                                      " is held by another user; also listening on " + fallback);
    EXPECT_EQ(entries[1].Level, LogLevel::Debug);
    EXPECT_EQ(entries[1].Message, "The chart request pipe is held by another user; retrying it in 00:00:00.0010000");

    // This user's sender is refused by the other user's server and goes over the session pipe.
    ChartIpcClientLimits limits;
    // Server and sender must derive the same name, or the sender would look for a session pipe
    // that nobody serves.
    limits.SessionPipeNameFor = m_limits.SessionPipeNameFor;
    std::optional<QString> usedFallback;
    EXPECT_TRUE(TestSupport::Await(ChartIpcClient::TrySendAsync(
        QString::fromStdString(RequestNamed("fallback")), 2s, {}, ServerTestPipe,
        [&](const QString& n) { usedFallback = n; }, limits)));
    // The callback receives the name the sender moved to, which shows that delivery went over the
    // session pipe and not over the first name.
    EXPECT_EQ(usedFallback, QString::fromStdString(fallback));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    EXPECT_EQ(foreign.ReceivedBytes(), 0) << "nothing was written to the other user";
}

// ---------------------------------------------------------------- a pipe path that cannot be bound

// Where the runtime folder leaves room for the socket's name but not for the temporary name it is
// bound under first (or not even for the name), no retry can help: the reason is logged once and
// the listener stops.
TEST_F(ChartRequestServerTest, APipePathNoSocketAddressCanHoldIsReportedOnceAndNotRetried) {
    constexpr std::size_t addressCapacity = sizeof(sockaddr_un{}.sun_path) - 1; // without the final zero
    // The extra byte is the slash between folder and name.
    const std::size_t folder = m_runtime.Path().size() + 1;
    ASSERT_LT(folder, addressCapacity);
    struct Case {
        const char* What;
        std::size_t NameLength;
        const char* Reason;
    };
    const Case cases[] = {
        {"the name fits, its temporary name does not", addressCapacity - folder, "is bound first as"},
        {"not even the name fits", addressCapacity - folder + 1, "bytes long; a socket address holds at most 107"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh logger for each case, so that a count of one means this case alone. The server
        // of the previous case was destroyed at the end of its pass.
        m_logger = std::make_shared<TestSupport::RecordingLogger>();
        const QString name(static_cast<qsizetype>(c.NameLength), u'n');
        auto server = MakeServer({}, name);
        m_gate->Open();
        server->Start();
        ASSERT_TRUE(WaitForLog("Chart requests cannot be served"));
        // With a 1 ms first retry delay, a retrying listener would have logged again by now.
        std::this_thread::sleep_for(200ms);
        const auto entries = m_logger->Entries();
        ASSERT_EQ(entries.size(), 1u) << entries.back().Message;
        EXPECT_EQ(entries[0].Level, LogLevel::Error);
        EXPECT_EQ(entries[0].Message, "Chart requests cannot be served: the chart request pipe " + name.toStdString() +
                                          " cannot be created in this runtime folder, so the listener has stopped");
        ASSERT_TRUE(entries[0].Exception);
        EXPECT_NE(Lumo::DescribeException(entries[0].Exception).find(c.Reason), std::string::npos)
            << Lumo::DescribeException(entries[0].Exception);
        // Giving up must leave no file behind under the final name.
        EXPECT_FALSE(std::filesystem::exists(m_runtime.PipePath(name)));
    }
}

// ---------------------------------------------------------------- stalled senders and floods

TEST_F(ChartRequestServerTest, ASilentConnectionHoldsUpNoOtherSender) {
    m_limits.ReadTimeout = 60s; // far longer than the test may take
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    // This connection writes nothing and stays open to the end. With a 60 s timeout no place is
    // freed by time, so the later request can only get through if connections are read side by
    // side.
    auto silent = ConnectWhenListening(m_runtime.PipePath(ServerTestPipe));
    ASSERT_TRUE(silent);
    auto trickling = ConnectWhenListening(m_runtime.PipePath(ServerTestPipe));
    ASSERT_TRUE(trickling);
    ASSERT_TRUE(trickling->Write("{\"Schema"));
    ASSERT_TRUE(Send(RequestNamed("behind the silent one")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    // The stalled ones are still being waited for; the one that finishes is served too.
    EXPECT_FALSE(silent->ServerClosed(0ms));
    // The first write sent the 8 characters {"Schema, so the rest starts at index 8. The two
    // pieces join into one valid request, and closing ends it.
    ASSERT_TRUE(trickling->Write(QByteArray::fromStdString(RequestNamed("trickled").substr(8))));
    trickling->Close();
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 2; }));
    EXPECT_EQ(m_windows->Charts(), (std::vector<std::string>{"behind the silent one", "trickled"}));
    EXPECT_TRUE(m_logger->Entries().empty()) << m_logger->Entries().front().Message;
}

TEST_F(ChartRequestServerTest, AtMostTheAllowedNumberOfConnectionsAreReadAtOnce) {
    // Long enough that neither silent peer times out during the test. A place can then become free
    // only when the test closes one.
    m_limits.ReadTimeout = 60s;
    m_limits.MaxConnections = 2;
    auto server = MakeServer();
    m_gate->Open();
    server->Start();
    // Two silent peers take both places; the next sender waits in the socket's queue behind them.
    auto first = ConnectWhenListening(m_runtime.PipePath(ServerTestPipe));
    auto second = ConnectWhenListening(m_runtime.PipePath(ServerTestPipe));
    ASSERT_TRUE(first && second);
    auto waiting = ConnectWhenListening(m_runtime.PipePath(ServerTestPipe));
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(waiting->Write(QByteArray::fromStdString(RequestNamed("queued"))));
    waiting->Close();
    // This wait is expected to run out. It gives the server 300 ms to read the third connection if
    // it were going to.
    EXPECT_FALSE(PumpUntil([&] { return m_windows->ChartCount() > 0; }, 300ms)) << "read beyond the bound";
    // One place frees (an empty message), and the queued sender is read.
    first->Close();
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 1; }));
    // The closed first peer sent nothing, so it is logged as an invalid envelope. That entry also
    // confirms which place was freed, as the second peer is still connected.
    EXPECT_EQ(CountLog("not a valid chart request envelope"), 1u);
    EXPECT_FALSE(second->ServerClosed(0ms));
}

TEST_F(ChartRequestServerTest, AFloodOfRequestsOpensOnlyTheAllowedWindowsPerSpanAndLogsOncePerBurst) {
    // Atomic because the server may read the clock while the test thread moves it. The clock
    // lambda refers to these locals, which is why they are declared before the server and outlive
    // it.
    std::atomic<std::chrono::steady_clock::duration::rep> offset{0};
    const auto origin = std::chrono::steady_clock::now();
    // Time stands still unless the test advances it, so how long the sends really take has no
    // influence on which requests fall within the span.
    m_limits.Now = [&] { return origin + std::chrono::steady_clock::duration(offset.load()); };
    m_limits.MaxChartWindowsPerSpan = 4;
    m_limits.ChartWindowSpan = 60s;
    auto advance = [&](std::chrono::seconds by) {
        offset += std::chrono::duration_cast<std::chrono::steady_clock::duration>(by).count();
    };
    int notices = 0;
    auto server = MakeServer([&] { ++notices; });
    m_gate->Open();
    server->Start();
    const std::string refused = "Chart requests refused: 4 chart windows were already opened for requests within "
                                "00:01:00; requests beyond that are refused until they come more slowly";

    // Requests are handled in the order they arrive: once an invalid one has been logged, every
    // request sent before it has been handled, and the clock may move on.
    std::size_t barriers = 0;
    // The text is no JSON, so it is logged as invalid and takes no window. The count is
    // cumulative: comparing with the number of barriers sent keeps an earlier entry from
    // satisfying a later wait.
    auto settle = [&] {
        ASSERT_TRUE(Send("barrier"));
        ++barriers;
        ASSERT_TRUE(PumpUntil([&] { return CountLog("not a valid chart request envelope") == barriers; }));
    };

    // A burst of twelve, a newer-version notice among them: the first four windows open.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(Send(RequestNamed("burst" + std::to_string(i))));
        // Sent after seven requests, when the four places are already used. The notice is refused
        // like a chart, so the callback does not run, but its warning is still logged.
        if (i == 6) {
            ASSERT_TRUE(Send(R"({"SchemaVersion":2})"));
        }
    }
    settle();
    // The span has not passed since the first windows: still refused, still the same burst.
    advance(59s);
    // Only 59 s since the four windows opened, so all places are still taken. The refusal adds no
    // log entry, as it continues the burst already reported.
    ASSERT_TRUE(Send(RequestNamed("still too soon")));
    settle();
    // A minute after the first windows their places are free again.
    advance(1s);
    // The clock is now exactly 60 s after the first windows, and that is enough: the limit of the
    // span itself counts as passed.
    ASSERT_TRUE(Send(RequestNamed("after the burst")));
    ASSERT_TRUE(PumpUntil([&] { return m_windows->ChartCount() == 5; }));
    EXPECT_EQ(m_windows->Charts(),
              (std::vector<std::string>{"burst0", "burst1", "burst2", "burst3", "after the burst"}));
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(CountLog(refused), 1u);
    EXPECT_EQ(CountLog("newer protocol schema"), 1u) << "every rejected envelope is still logged";

    // A later flood, after a span without refusals, is a burst of its own and logged again.
    advance(120s);
    // The clock stands at 180 s. Four of the six open and two are refused, which brings the total
    // to 5 + 4 = 9 and adds the second refusal entry.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(Send(RequestNamed("second burst" + std::to_string(i))));
    settle();
    advance(60s);
    // At 240 s the places are free again, so this time the notice is shown. Together with the
    // refused one earlier it proves that notices draw on the same allowance as chart windows.
    ASSERT_TRUE(Send(R"({"SchemaVersion":2})"));
    ASSERT_TRUE(PumpUntil([&] { return notices == 1; }));
    EXPECT_EQ(m_windows->ChartCount(), 9u);
    EXPECT_EQ(CountLog(refused), 2u);
    for (const auto& e : m_logger->Entries()) EXPECT_EQ(e.Level, LogLevel::Warning) << e.Message;
}
