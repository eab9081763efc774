/*
 * Checks how a second start finds the request file named after `--chart-request`, reads it, hands
 * it to the running instance and deletes it. The file tests compare the returned text and then
 * look at the disk, because a file can be handed on and still have to stay. The forwarding tests
 * reuse that fixture, add a temporary runtime folder and run client and server in one process. The
 * last test stores a process-wide lock and has to clear it again.
 */
#include "ChartIpc/ChartRequestServer.h"
#include "ChartIpc/NamedMutexSingleInstanceLock.h"
#include "ChartIpc/OrrivelSingleInstance.h"
#include "EnvelopeSamples.h"
#include "Infrastructure/StartupDataGate.h"
#include "PipeTestSupport.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace ChartIpcTests;
using Orrivel::Services::DesktopLifetime;
using Orrivel::Services::ForwardingSettings;
using Orrivel::Services::OrrivelSingleInstance;
namespace fs = std::filesystem;

namespace {

// The server and the forwarding settings both take this name; if they differed, the forwarding
// would find nobody.
const QString ForwardTestPipe = QStringLiteral("lumo.orrivel.chartrequests.forward");

class RequestFileTest : public ::testing::Test {
protected:
    // Writes a request file and answers its path.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (m_dir / name).string();
        TestSupport::WriteFile(path, bytes);
        return path;
    }
    static QStringList Args(std::initializer_list<std::string> items) {
        QStringList list;
        for (const auto& i : items) list << QString::fromStdString(i);
        return list;
    }
    TestSupport::TempDir m_dir;
    const std::string m_request = MundaneEnvelope();
};

// Counts the envelopes the in-process server was handed, without any window.
class CountingWindows final : public Orrivel::Services::IChartRequestWindowService {
public:
    // Both kinds of chart raise the same counter, so a test learns that a request was opened but
    // not which kind.
    void ShowTransitChart(const Lumo::ChartContracts::TransitChartParams&, const Lumo::ChartIpc::BodyList&,
                          const Lumo::ChartIpc::BodyList&, const Lumo::ChartIpc::AngleList&,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay>) override { ++Opened; }
    void ShowMundaneChart(const Lumo::ChartContracts::MundaneChartParams&, const Lumo::ChartIpc::BodyList&,
                          const Lumo::ChartIpc::AngleList&,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay>) override { ++Opened; }
    void ActivateNewest() override {}
    int Opened = 0;
};

} // namespace

TEST_F(RequestFileTest, TheOptionAndItsFile) {
    const std::string first = Write("first.json", m_request);
    // Without a version and with another label, this text differs from `m_request`, so comparing
    // the result shows which of the two files was read.
    const std::string second = Write("second.json", MundaneEnvelope(R"("RequestType":"second",)"));
    struct Case {
        const char* Name;
        QStringList Arguments;
        bool Read;
    };
    // None of these gives a file to the exact option: a path after another option, the option with
    // nothing behind it, the option in other letter case, and an empty list. `first` appears in
    // two of them, so finding it afterwards shows that it was not consumed.
    const Case cases[] = {
        {"absent", Args({"--other", first}), false},
        {"last", Args({"--other", "--chart-request"}), false},
        {"case-sensitive", Args({"--Chart-Request", first}), false},
        {"no arguments", QStringList(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(c.Arguments), std::nullopt) << c.Name;
    EXPECT_TRUE(fs::exists(first));

    // Given twice, the first one counts; the other file is not touched.
    auto text = OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", first, "--chart-request", second}));
    EXPECT_EQ(text, QString::fromStdString(m_request));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

TEST_F(RequestFileTest, RelativePathsAreFromTheCurrentFolder) {
    Write("relative.json", m_request);
    // The current folder belongs to the whole process, so it is put back before the checks. The
    // relative name therefore has to be resolved, and its file deleted, within the call.
    const auto previous = fs::current_path();
    fs::current_path(m_dir.Path());
    auto text = OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", "relative.json"}));
    fs::current_path(previous);
    EXPECT_EQ(text, QString::fromStdString(m_request));
    EXPECT_FALSE(fs::exists(m_dir / "relative.json"));
}

TEST_F(RequestFileTest, TheSizeLimitIsOneMillionBytes) {
    std::string exact = m_request;
    // Trailing spaces are allowed in JSON, so the padded text is still a request and its file may
    // be deleted. This one has exactly 1,000,000 bytes and is read; one more space makes 1,000,001
    // and is refused.
    exact += std::string(1'000'000 - exact.size(), ' ');
    const std::string atLimit = Write("exact.json", exact);
    const std::string over = Write("over.json", exact + " ");
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", atLimit})), QString::fromStdString(exact));
    EXPECT_FALSE(fs::exists(atLimit));
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", over})), std::nullopt);
    EXPECT_TRUE(fs::exists(over)) << "a file that was not read stays";
}

TEST_F(RequestFileTest, AByteOrderMarkDecidesTheEncodingAndIsNotText) {
    const std::string utf8 = Write("bom8.json", "\xEF\xBB\xBF" + m_request);
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", utf8})), QString::fromStdString(m_request));
    EXPECT_FALSE(fs::exists(utf8));

    // FF FE marks little-endian UTF-16. The code units are copied in the machine's own order, so
    // the sample matches its mark on a little-endian machine, where `{` becomes 7B 00. The length
    // is in bytes, two for each unit, and `toStdString` keeps the zero bytes.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QString::fromStdString(m_request);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const std::string wide = Write("bom16.json", utf16.toStdString());
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", wide})), text);
}

TEST_F(RequestFileTest, OnlyARegularFileOfThisUserIsRead) {
    const std::string target = Write("target.json", m_request);
    const std::string link = (m_dir / "link.json").string();
    // The target is a valid request of this user, so a refusal can come only from the link itself.
    // Neither the link nor its target may be deleted.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", link})), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(target));

    fs::create_directory(m_dir / "folder.json");
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", (m_dir / "folder.json").string()})),
              std::nullopt);
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.json"));

    const std::string fifo = (m_dir / "fifo.json").string();
    // Nobody opens the writing end. A plain blocking open for reading would wait here forever, so
    // the test also proves that the call returns.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", fifo})), std::nullopt)
        << "and never waits on a pipe";

    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", (m_dir / "missing").string()})),
              std::nullopt);

    const std::string foreign = Write("foreign.json", m_request);
    // Giving a file to another user needs root rights on Linux; without them the assertion ends
    // the test here.
    ASSERT_EQ(::chown(foreign.c_str(), OtherUid, OtherUid), 0);
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", foreign})), std::nullopt);
    EXPECT_TRUE(fs::exists(foreign));
}

TEST_F(RequestFileTest, AFileThatHoldsNoChartRequestIsLeftInPlaceButHandedOn) {
    const std::string notes = Write("notes.txt", "my precious notes");
    // Reading and deleting are decided apart: the text is returned whatever it says, but the file
    // goes only if it looks like a chart request. A mistyped path thus costs the user nothing.
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", notes})), QStringLiteral("my precious notes"));
    EXPECT_EQ(TestSupport::ReadFile(notes), "my precious notes");
    // There is no "Mundane" or "Transit" member here, yet the file counts as a request and is
    // removed.
    const std::string newer = Write("newer.json", R"({"SchemaVersion":2})");
    EXPECT_EQ(OrrivelSingleInstance::ReadStartupRequest(Args({"--chart-request", newer})), QStringLiteral(R"({"SchemaVersion":2})"));
    EXPECT_FALSE(fs::exists(newer)) << "a request of a newer version is a request";
}

TEST_F(RequestFileTest, DeletesOnlyTheFileThatWasRead) {
    const std::string path = Write("swap.json", m_request);
    // `ReadRequestFile` leaves the deleting to a second call, which opens the gap this test needs
    // to swap the file.
    auto file = OrrivelSingleInstance::ReadRequestFile(Args({"--chart-request", path}));
    ASSERT_TRUE(file);
    // Replaced in between by another file of the same name.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    TestSupport::WriteFile((m_dir / "other").string(), "someone else's");
    // The path is the same again but now names a different file. A delete that went by name alone
    // would destroy it, so the call has to notice the change and answer false.
    ASSERT_EQ(::rename((m_dir / "other").c_str(), path.c_str()), 0);
    EXPECT_FALSE(OrrivelSingleInstance::DeleteRequestFile(*file));
    EXPECT_EQ(TestSupport::ReadFile(path), "someone else's");
}

// ---------------------------------------------------------------- forwarding in one process

class ForwardingTest : public RequestFileTest {
protected:
    ForwardingSettings FastSettings() const {
        ForwardingSettings settings;
        // Three tries of 50 ms make 150 ms plus the pauses, which keeps the test where nobody
        // answers short.
        settings.Attempts = 3;
        settings.AttemptBudget = 50ms;
        settings.Pause = 10ms;
        settings.PipeName = ForwardTestPipe;
        // Answers nullopt whatever it is asked, so no session pipe name comes from here and
        // `PipeName` is the one these settings supply.
        settings.ClientLimits.SessionPipeNameFor = [](const QString&) -> std::optional<QString> { return std::nullopt; };
        return settings;
    }
    // Runs the forwarding and answers the exit code it shut down with.
    std::optional<int> Forward(const QStringList& arguments) {
        // Stays empty if the shutdown callback is never called, and an empty optional equals
        // neither 0 nor 1, so a missing shutdown fails the caller's check. The lambda holds a
        // reference to this local, which is why the forwarding is awaited before returning.
        std::optional<int> exitCode;
        TestSupport::Await(OrrivelSingleInstance::ForwardThenShutdownAsync(
            DesktopLifetime{arguments, [&](int code) { exitCode = code; }}, FastSettings()));
        return exitCode;
    }
    // As a fixture member it is set up before the test body creates a server, and it outlives that
    // server.
    ScopedRuntimeFolder m_runtime;
};

TEST_F(ForwardingTest, HandsTheRequestToTheRunningInstanceThenDeletesItsFile) {
    auto gate = std::make_shared<Lumo::Infrastructure::StartupDataGate>();
    auto windows = std::make_shared<CountingWindows>();
    Orrivel::Services::ChartRequestServer server(gate, windows, std::make_shared<TestSupport::RecordingLogger>(), {},
                                                 ForwardTestPipe);
    gate->Open();
    server.Start();
    const std::string path = Write("request.json", m_request);
    EXPECT_EQ(Forward(Args({"--chart-request", path})), 0);
    EXPECT_FALSE(fs::exists(path));
    // The forwarding may finish before the server has opened the window, so the count is waited
    // for instead of being read at once.
    EXPECT_TRUE(PumpUntil([&] { return windows->Opened == 1; }));
}

TEST_F(ForwardingTest, WhenNobodyTakesItTheFileStaysAndTheExitCodeSaysSo) {
    const std::string path = Write("request.json", m_request);
    // No server exists in this test, so every try fails. The captured output is compared as a
    // whole, and one message per try would fail it too.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Forward(Args({"--chart-request", path})), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "chart-request forward failed: no running instance accepted the request\n");
    EXPECT_EQ(TestSupport::ReadFile(path), m_request);
}

TEST_F(ForwardingTest, WithoutARequestTheSecondStartJustExits) {
    testing::internal::CaptureStderr();
    // An option without a file counts as no request: exit code 0 and no message, just like an
    // empty argument list.
    EXPECT_EQ(Forward(Args({"--chart-request"})), 0);
    EXPECT_EQ(Forward(QStringList()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ForwardingTest, ForwardAndShutdownRunsOnTheEventLoop) {
    // The posted work writes to this local later, so the test must not return before the loop has
    // run it.
    std::optional<int> exitCode;
    OrrivelSingleInstance::ForwardAndShutdown(DesktopLifetime{QStringList(), [&](int code) { exitCode = code; }},
                                              FastSettings());
    EXPECT_FALSE(exitCode.has_value()) << "posted, not run at once";
    EXPECT_TRUE(PumpUntil([&] { return exitCode.has_value(); }));
    EXPECT_EQ(exitCode, 0);
}

TEST(OrrivelSingleInstanceLock, ThePlatformLockIsKeptForTheProcess) {
    // Has to come before the lock, whose file is created in this folder and not in the user's real
    // one.
    ScopedRuntimeFolder runtime;
    auto lock = OrrivelSingleInstance::CreatePlatformLock();
    ASSERT_TRUE(dynamic_cast<Orrivel::Services::NamedMutexSingleInstanceLock*>(lock.get()));
    EXPECT_TRUE(lock->TryAcquire());
    EXPECT_TRUE(fs::exists(runtime.Path() + "/lumo.orrivel.singleinstance.lock"));
    // Kept for the comparison, because `lock` is empty after the move.
    auto* raw = lock.get();
    OrrivelSingleInstance::SetLock(std::move(lock));
    EXPECT_EQ(OrrivelSingleInstance::Lock(), raw);
    // The stored lock still holds the name, so a second lock object has to be refused even inside
    // the same process.
    EXPECT_FALSE(OrrivelSingleInstance::CreatePlatformLock()->TryAcquire());
    // Empties the process-wide slot while the temporary folder is still in place, so later tests
    // don't inherit the lock.
    OrrivelSingleInstance::SetLock(nullptr);
}
