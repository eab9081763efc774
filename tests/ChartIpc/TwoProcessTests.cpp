// Two real processes: the stand-in application started twice in one private runtime folder.
#include "ChartIpc/NamedMutexSingleInstanceLock.h"
#include "EnvelopeSamples.h"
#include "PipeTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace ChartIpcTests;
namespace fs = std::filesystem;

namespace {

// The name is inserted without escaping, so a quote or backslash in it would break the JSON.
std::string ProbeRequestNamed(const std::string& name) {
    return R"({"SchemaVersion":1,"RequestType":"probe","Mundane":{"Params":{"Location":{"Name":")" + name + R"("}}}})";
}

// Starts the probe program in the fixture's private runtime folder and follows it through its
// output and exit code. Processes launched by one test share that folder, and so compete for the
// same lock and socket.
class TwoProcessTest : public ::testing::Test {
protected:
    std::unique_ptr<QProcess> Launch(const QStringList& arguments, bool otherUser = false) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(m_runtime.Path()));
        // With 3 attempts of 100 ms and pauses of 20 ms, a forward that nobody accepts ends
        // quickly instead of using the probe's longer defaults.
        env.insert(QStringLiteral("ORRIVEL_PROBE_ATTEMPTS"), QStringLiteral("3"));
        env.insert(QStringLiteral("ORRIVEL_PROBE_ATTEMPT_MS"), QStringLiteral("100"));
        env.insert(QStringLiteral("ORRIVEL_PROBE_PAUSE_MS"), QStringLiteral("20"));
        process->setProcessEnvironment(env);
        if (otherUser) {
            // This runs in the child between fork and exec. The group ids go first, because a
            // process that has given up root may no longer change them. A failure leaves through
            // _exit, which skips the exit handlers and stdio buffers copied from the test process.
            process->setChildProcessModifier([] {
                if (::setresgid(OtherUid, OtherUid, OtherUid) != 0 || ::setresuid(OtherUid, OtherUid, OtherUid) != 0)
                    _exit(99);
            });
        }
        process->start(QStringLiteral(ORRIVEL_CHART_REQUEST_PROBE), arguments);
        EXPECT_TRUE(process->waitForStarted(10'000));
        return process;
    }
    // Reads the process's standard output until a line holds `text` (bounded).
    static bool WaitForLine(QProcess& process, const QString& text, QString& seen, int limitMs = 20'000) {
        QElapsedTimer timer;
        timer.start();
        // Reading takes the output away from the process, so `seen` is the only record of earlier
        // lines. Pass the same string to later waits on the same process; text that arrived
        // together with an earlier match is then found at once.
        while (!seen.contains(text)) {
            if (timer.elapsed() > limitMs) return false;
            // Waiting in slices of at most 100 ms lets the loop check the overall limit while the
            // process stays silent.
            process.waitForReadyRead(100);
            seen += QString::fromUtf8(process.readAllStandardOutput());
        }
        return true;
    }
    static int Finish(QProcess& process, QString* err = nullptr) {
        EXPECT_TRUE(process.waitForFinished(30'000));
        if (err) *err = QString::fromUtf8(process.readAllStandardError());
        // A crashed or killed process gives -1, so it cannot be mistaken for exit code 0 or 1.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    std::string WriteRequest(const std::string& name, const std::string& text) {
        const std::string path = (m_files / name).string();
        TestSupport::WriteFile(path, text);
        return path;
    }
    static QStringList Request(const std::string& path) { return {QStringLiteral("--chart-request"), QString::fromStdString(path)}; }

    ScopedRuntimeFolder m_runtime;
    // Request files lie outside the runtime folder, so a test can change their permissions without
    // affecting the lock or the socket.
    TestSupport::TempDir m_files;
};

} // namespace

TEST_F(TwoProcessTest, ASecondStartForwardsToTheFirstWhichOpensTheChart) {
    auto primary = Launch({});
    QString out;
    ASSERT_TRUE(WaitForLine(*primary, QStringLiteral("PRIMARY"), out));

    // The three leading bytes are the UTF-8 byte order mark, so this request also shows that a
    // file starting with one is accepted.
    const std::string path = WriteRequest("one.json", "\xEF\xBB\xBF" + ProbeRequestNamed("Berlin"));
    auto second = Launch(Request(path));
    EXPECT_EQ(Finish(*second), 0);
    EXPECT_FALSE(fs::exists(path)) << "delivered, so the file is gone";
    EXPECT_TRUE(WaitForLine(*primary, QStringLiteral("OPEN mundane Berlin"), out)) << out.toStdString();

    // Without a request a second start just exits.
    auto bare = Launch({QStringLiteral("--chart-request")});
    EXPECT_EQ(Finish(*bare), 0);
    primary->kill();
    primary->waitForFinished();
}

TEST_F(TwoProcessTest, AfterTheFirstIsKilledTheNextStartBecomesPrimaryAndOpensItsOwnRequest) {
    auto first = Launch({});
    QString out;
    ASSERT_TRUE(WaitForLine(*first, QStringLiteral("PRIMARY"), out));
    const std::string socket = m_runtime.Path() + "/lumo.orrivel.chartrequests";
    // Waits for the socket file for up to 2000 × 5 ms, about 10 seconds, since the checks below
    // need it to exist before the kill.
    for (int i = 0; i < 2000 && !fs::exists(socket); ++i) std::this_thread::sleep_for(5ms);
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    // This also reaps the child. Until then the killed process remains as a zombie, and a check by
    // process id could still find it.
    first->waitForFinished();
    // Its lock file and socket stay behind.
    EXPECT_TRUE(fs::exists(m_runtime.Path() + "/lumo.orrivel.singleinstance.lock"));
    EXPECT_TRUE(fs::exists(socket));

    const std::string own = WriteRequest("own.json", ProbeRequestNamed("Lisbon"));
    auto next = Launch(Request(own));
    QString nextOut;
    ASSERT_TRUE(WaitForLine(*next, QStringLiteral("PRIMARY"), nextOut));
    EXPECT_TRUE(WaitForLine(*next, QStringLiteral("OPEN mundane Lisbon"), nextOut)) << nextOut.toStdString();
    // The probe reads its own request before it starts the server, so the file is already gone
    // when the OPEN line appears.
    EXPECT_FALSE(fs::exists(own));

    const std::string forwarded = WriteRequest("forwarded.json", ProbeRequestNamed("Oslo"));
    // A forward that succeeds here shows that the new primary listens at the path where the killed
    // one left its socket.
    auto second = Launch(Request(forwarded));
    EXPECT_EQ(Finish(*second), 0);
    EXPECT_TRUE(WaitForLine(*next, QStringLiteral("OPEN mundane Oslo"), nextOut)) << nextOut.toStdString();
    next->kill();
    next->waitForFinished();
}

TEST_F(TwoProcessTest, WhenTheLockHolderDoesNotListenTheForwardFailsAndKeepsTheFile) {
    // This test holds the lock itself, like an instance still in its start-up.
    Orrivel::Services::NamedMutexSingleInstanceLock holder(Orrivel::Services::NamedMutexSingleInstanceLock::DefaultName);
    // The fixture has pointed XDG_RUNTIME_DIR of this process at the same folder that Launch
    // passes on, so the probe meets this very lock.
    ASSERT_TRUE(holder.TryAcquire());
    const std::string path = WriteRequest("lost.json", ProbeRequestNamed("Nowhere"));
    auto second = Launch(Request(path));
    QString err;
    // Nothing listens on the socket, so each attempt fails and the probe exits with 1 once they
    // are used up.
    EXPECT_EQ(Finish(*second, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("chart-request forward failed: no running instance accepted the request"))) << err.toStdString();
    // The content is compared too: a request that was not delivered must stay on disk unchanged.
    EXPECT_EQ(TestSupport::ReadFile(path), ProbeRequestNamed("Nowhere"));
}

TEST_F(TwoProcessTest, AFileTheUserCannotDeleteIsNotTakenAsARequest) {
    // Both the chown calls below and the switch of user in Launch need root.
    if (!CanSwitchUser()) GTEST_SKIP() << "needs to run processes as another user";
    // A folder of the other user that it may read but not change.
    const fs::path folder = m_files / "readonly";
    fs::create_directory(folder);
    const std::string path = (folder / "request.json").string();
    TestSupport::WriteFile(path, ProbeRequestNamed("Kept"));
    // Owning the file lets the other user read it, but deleting it depends on write permission for
    // the folder, not for the file.
    ASSERT_EQ(::chown(path.c_str(), OtherUid, OtherUid), 0);
    ASSERT_EQ(::chown(folder.c_str(), OtherUid, OtherUid), 0);
    // Mode 0555 allows listing and entering the folder but not removing entries, which makes the
    // file readable yet impossible to delete.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // The path leads through this parent folder, so the other user must be able to enter it;
    // otherwise the file could not even be reached and NONE would prove nothing.
    ASSERT_EQ(::chmod(m_files.Path().c_str(), 0755), 0);
    QStringList arguments = Request(path);
    // The flag has to come last, because the probe looks for it only at the end of its arguments.
    arguments << QStringLiteral("--read-startup-request");
    auto reader = Launch(arguments, true);
    QString out;
    EXPECT_TRUE(WaitForLine(*reader, QStringLiteral("NONE"), out)) << out.toStdString();
    EXPECT_EQ(Finish(*reader), 0);
    EXPECT_TRUE(fs::exists(path));

    // The same file, deletable: read.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    auto again = Launch(arguments, true);
    QString outAgain;
    // The probe prints a character count after TEXT; the wait matches only the word, so the length
    // is not checked.
    EXPECT_TRUE(WaitForLine(*again, QStringLiteral("TEXT"), outAgain)) << outAgain.toStdString();
    EXPECT_EQ(Finish(*again), 0);
    EXPECT_FALSE(fs::exists(path));
}
