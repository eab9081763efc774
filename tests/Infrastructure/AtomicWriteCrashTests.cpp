// A writer killed at random moments never leaves a damaged target: after every kill the file parses and
// holds one complete version, and the next successful save removes the killed writer's temporary file.
#include "Infrastructure/AtomicFileWriter.h"

#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

using Lumo::Infrastructure::AtomicFileWriter;

namespace {

constexpr const char* TargetVariable = "ORRIVEL_CRASH_TEST_TARGET";
// Set in the child: write with single attempts and stop at the first failure, so that a failure
// caused by the other process shows instead of being retried away.
constexpr const char* SingleAttemptVariable = "ORRIVEL_CRASH_TEST_SINGLE_ATTEMPT";
constexpr int Kills = 300;

// A version of the document: its sequence number, a large payload that depends on it, and the
// payload's length, so that a torn or mixed file cannot pass as complete.
std::string Document(long sequence) {
    std::string payload(64 * 1024, static_cast<char>('a' + sequence % 26));
    nlohmann::json document{{"Sequence", sequence}, {"Payload", payload}, {"Length", payload.size()}};
    return document.dump();
}

// The sequence number of a complete document; fails the test otherwise.
long CheckedSequence(const std::string& text) {
    auto document = nlohmann::json::parse(text);
    long sequence = document.at("Sequence").get<long>();
    const std::string& payload = document.at("Payload").get_ref<const std::string&>();
    EXPECT_EQ(payload.size(), document.at("Length").get<std::size_t>());
    EXPECT_EQ(payload, std::string(payload.size(), static_cast<char>('a' + sequence % 26)));
    return sequence;
}

void Save(const std::filesystem::path& target, long sequence, bool singleAttempt = false) {
    const std::string text = Document(sequence);
    const auto writer = [&](QIODevice& stream) { stream.write(text.data(), static_cast<qint64>(text.size())); };
    if (singleAttempt) AtomicFileWriter::WriteOnce(target, writer);
    else AtomicFileWriter::Write(target, writer);
}

QProcess* StartChild(QProcess& child, const std::filesystem::path& target, bool singleAttempt) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(TargetVariable, QString::fromStdString(target.string()));
    if (singleAttempt) environment.insert(SingleAttemptVariable, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=AtomicWriteCrashChild.DISABLED_RewriteLoop", "--gtest_also_run_disabled_tests"});
    return &child;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

int TemporaryFiles(const std::filesystem::path& target) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        if (entry.path() != target) ++count;
    return count;
}

} // namespace

// The child: rewrites the target in a loop until it is killed. Run only by the test below.
TEST(AtomicWriteCrashChild, DISABLED_RewriteLoop) {
    const char* target = std::getenv(TargetVariable);
    if (!target) GTEST_SKIP() << "run by AtomicWriteCrash only";
    long sequence = CheckedSequence(ReadAll(target));
    const bool singleAttempt = std::getenv(SingleAttemptVariable) != nullptr;
    bool announced = false;
    for (;;) {
        try {
            Save(target, ++sequence, singleAttempt);
        } catch (const std::exception& e) {
            std::printf("failed: %s\n", e.what());
            std::fflush(stdout);
            std::_Exit(3);
        }
        if (!announced) {
            std::printf("ready\n");
            std::fflush(stdout);
            announced = true;
        }
    }
}

TEST(AtomicWriteCrash, AWriterKilledAtRandomMomentsNeverLeavesADamagedFile) {
    TestSupport::TempDir dir;
    const auto target = dir / "ChartSettings.json";
    Save(target, 0);
    long lastSequence = 0;
    int killedMidWrite = 0;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);

    for (int kill = 0; kill < Kills; ++kill) {
        QProcess child;
        StartChild(child, target, false);
        ASSERT_TRUE(child.waitForStarted(10000));
        // The test framework prints its own lines first; wait for the child's "ready" after its first save.
        for (bool ready = false; !ready;) {
            while (!child.canReadLine()) ASSERT_TRUE(child.waitForReadyRead(30000)) << "child did not start writing";
            ready = child.readLine().trimmed() == "ready";
        }
        QThread::usleep(static_cast<unsigned long>(delayMicroseconds(random)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

        // The target holds the last complete version: the old or the new one, never a part.
        const std::string text = ReadAll(target);
        ASSERT_FALSE(text.empty()) << "after kill " << kill;
        long sequence = 0;
        ASSERT_NO_THROW(sequence = CheckedSequence(text)) << "after kill " << kill;
        ASSERT_GT(sequence, lastSequence) << "after kill " << kill;
        if (TemporaryFiles(target) > 0) ++killedMidWrite;

        // The next successful save leaves nothing but the target.
        lastSequence = sequence + 1;
        Save(target, lastSequence);
        ASSERT_EQ(TemporaryFiles(target), 0) << "after kill " << kill;
        ASSERT_EQ(CheckedSequence(ReadAll(target)), lastSequence);
    }
    std::printf("[          ] %d kills, %d of them left a temporary file behind\n", Kills, killedMidWrite);
    EXPECT_GT(killedMidWrite, 0) << "no kill landed during a write; the test did not test anything";
}

// Regression: each save removed every temporary file of its target, including the one another
// process was writing at that moment, whose save then failed. Two processes now write one target
// side by side without disturbing each other; the one killed at the end leaves nothing behind
// once the other saves again.
TEST(AtomicWriteCrash, TwoProcessesWritingOneTargetNeverRemoveEachOthersTemporaryFiles) {
    TestSupport::TempDir dir;
    const auto target = dir / "NatalRecords.json";
    Save(target, 0);
    QProcess child;
    StartChild(child, target, true);
    ASSERT_TRUE(child.waitForStarted(10000));
    for (bool ready = false; !ready;) {
        while (!child.canReadLine()) ASSERT_TRUE(child.waitForReadyRead(30000)) << "child did not start writing";
        ready = child.readLine().trimmed() == "ready";
    }
    for (long sequence = 1'000'000; sequence < 1'000'300; ++sequence) {
        ASSERT_NO_THROW(Save(target, sequence, true)) << sequence;
        ASSERT_NO_THROW(CheckedSequence(ReadAll(target))) << sequence;
    }
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAll().toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

    Save(target, 2'000'000, true);
    EXPECT_EQ(TemporaryFiles(target), 0);
    EXPECT_EQ(CheckedSequence(ReadAll(target)), 2'000'000);
}
