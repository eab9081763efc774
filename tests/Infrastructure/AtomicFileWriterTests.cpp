/*
 * Exercises file saves that go through a temporary file beside the target, which then takes the
 * target's place. Readers should find either the old content or the whole new one, and no
 * temporary file should stay behind after success or failure. WriteAsync runs the content writer
 * on another thread and retries transient errors, whereas WriteOnce and WriteOnceAsync make a
 * single attempt. FileFaults makes chosen file operations fail with given error numbers and
 * records the calls, which lets the tests count attempts and measure pauses.
 */
#include "FileFaults.h"
#include "Infrastructure/AtomicFileWriter.h"

#include "TestSupport/Await.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <QThread>

#include <sys/stat.h>

#include <future>
#include <thread>

#include <cerrno>
#include <filesystem>
#include <optional>

using namespace Lumo;
using namespace Lumo::Infrastructure;
using TestSupport::Await;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;

namespace {

// The closure owns the text, because it may run on another thread after the caller's string is
// gone. It does not use the text up, so a retry can call it again.
AtomicFileWriter::ContentWriter Text(std::string text) {
    return [text = std::move(text)](QIODevice& stream) { stream.write(text.data(), static_cast<qint64>(text.size())); };
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// The parameter says whether the target exists before the save, as replacing a file and moving to
// a free name are different operations.
class AtomicFileWriterTest : public ::testing::TestWithParam<bool> {
protected:
    TempDir dir;
    // Must stay below dir: members are initialised in order of declaration, and this one uses the
    // folder's path.
    std::filesystem::path target = dir / "Settings.json";
};

} // namespace

TEST_P(AtomicFileWriterTest, WritesTheWholeContentAndLeavesOnlyTheTarget) {
    const bool targetExists = GetParam();
    // Longer than the new content, so writing over the old file in place would leave a tail that
    // the comparison catches.
    if (targetExists) WriteFile(target, "old content that is longer than the new one");
    Await(AtomicFileWriter::WriteAsync(target, Text("{\"A\":1}")));
    EXPECT_EQ(ReadFile(target), "{\"A\":1}");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Settings.json"});
}

// The writer fails after part of its output has been written. Its own exception type must reach
// the caller, and the partial output must not reach the target.
TEST_P(AtomicFileWriterTest, AThrowingWriterLeavesTheTargetAsItWasAndNoTemporaryFile) {
    const bool targetExists = GetParam();
    if (targetExists) WriteFile(target, "old");
    auto failing = [](QIODevice& stream) {
        stream.write(std::string(10000, 'x').c_str(), 10000);  // more than one buffer reaches the disk
        throw FormatException("serialization failed");
    };
    EXPECT_THROW(Await(AtomicFileWriter::WriteAsync(target, failing)), FormatException);
    if (targetExists) {
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Settings.json"});
    } else {
        EXPECT_TRUE(FileNames(dir.Path()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(TargetExists, AtomicFileWriterTest, ::testing::Bool());

TEST(AtomicFileWriter, RunsTheContentWriterOffTheCallingThread) {
    TempDir dir;
    // Set on the worker and read only after Await has returned. The null check proves that the
    // writer ran at all.
    QThread* writerThread = nullptr;
    Await(AtomicFileWriter::WriteAsync(dir / "a.json", [&](QIODevice& stream) {
        writerThread = QThread::currentThread();
        stream.write("1");
    }));
    EXPECT_NE(writerThread, nullptr);
    EXPECT_NE(writerThread, QThread::currentThread());
}

// Lists the folder from inside the content writer, the moment when the temporary file exists. The
// target does not exist yet, so the temporary file is the only entry.
TEST(AtomicFileWriter, TemporaryFileLiesBesideTheTargetWithARandomNameAndTmpExtension) {
    TempDir dir;
    std::string seenName;
    Await(AtomicFileWriter::WriteAsync(dir / "Chart.orrivel", [&](QIODevice&) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            seenName = entry.path().filename().string();
    }));
    EXPECT_TRUE(AtomicFileWriter::IsTemporaryFileName("Chart.orrivel", seenName)) << seenName;
}

// Only the first file has the target's full name followed by parts of eight and three characters.
// The second has a single short part and the third belongs to another target, so both must survive
// the save.
TEST(AtomicFileWriter, RemovesTemporaryFilesThatAKilledWriterLeftBehind) {
    TempDir dir;
    WriteFile(dir / "Settings.json.abcdefgh.xyz.tmp", "partial");
    WriteFile(dir / "Settings.json.abc.tmp", "not ours");
    WriteFile(dir / "Other.json.abcdefgh.xyz.tmp", "another target's");
    Await(AtomicFileWriter::WriteAsync(dir / "Settings.json", Text("1")));
    EXPECT_EQ(FileNames(dir.Path()),
              (std::vector<std::string>{"Other.json.abcdefgh.xyz.tmp", "Settings.json", "Settings.json.abc.tmp"}));
}

// Regression: every "<target>.<8>.<3>.tmp" beside the target was removed after a save, including
// the temporary file of another writer of the same target that was still writing it (another
// process sharing the data folder, or another thread); that writer's rename then failed. Only
// files no live writer holds are removed.
TEST(AtomicFileWriter, ASaveLeavesTheTemporaryFileOfAWriterStillAtWorkAlone) {
    TempDir dir;
    const auto target = dir / "NatalRecords.json";
    // The two promises fix the order of events: inside reports that the slow writer has its
    // temporary file open, and proceed lets it finish.
    std::promise<void> inside;
    std::promise<void> proceed;
    auto proceeding = proceed.get_future().share();
    // An exception leaving a thread's function ends the process, so it is carried over and checked
    // after the join.
    std::exception_ptr slowFailure;
    std::thread slow([&] {
        try {
            AtomicFileWriter::WriteOnce(target, [&](QIODevice& stream) {
                stream.write("slow", 4);
                inside.set_value();
                proceeding.wait();
            });
        } catch (...) {
            slowFailure = std::current_exception();
        }
    });
    inside.get_future().wait();
    // Has the same name pattern as the slow writer's live file, so the name alone cannot tell the
    // two apart.
    WriteFile(dir / "NatalRecords.json.abcdefgh.xyz.tmp", "left by a killed writer");
    // A complete save while the slow writer is blocked. It must remove the abandoned file and
    // leave the live one.
    AtomicFileWriter::WriteOnce(target, Text("fast"));
    proceed.set_value();
    slow.join();
    EXPECT_EQ(slowFailure, nullptr);
    // The slow writer puts its file in place last, so its content replaces "fast".
    EXPECT_EQ(ReadFile(target), "slow");
    // The killed writer's file went with the first save; nothing is left after the second.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"NatalRecords.json"});
}

// Regression: the temporary file was created with the default mode and renamed over the target,
// so a file kept at 0600 (birth data) became readable by every local user after a save.
TEST(AtomicFileWriter, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheDefault) {
    TempDir dir;
    const auto target = dir / "NatalRecords.json";
    // The mask drops the file type from st_mode and keeps the permission and special bits.
    const auto modeOf = [](const std::filesystem::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    // umask can only be read by setting it, so it is changed for a moment and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    AtomicFileWriter::WriteOnce(target, Text("1"));
    // The usual rule for new files: with a mask of 022 this gives 0644.
    EXPECT_EQ(modeOf(target), 0666u & ~mask);
    // Each mode is set on the existing file and must survive both the direct and the asynchronous
    // save. Mode 0604 lets others read but not the group, so widening or narrowing to a common
    // mode would show.
    for (const mode_t mode : {0600u, 0640u, 0604u}) {
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        AtomicFileWriter::WriteOnce(target, Text("2"));
        EXPECT_EQ(modeOf(target), mode);
        Await(AtomicFileWriter::WriteAsync(target, Text("3")));
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_EQ(ReadFile(target), "3");
    }
}

struct TemporaryNameCase {
    const char* Name;
    bool Expected;
};

class TemporaryFileNameTest : public ::testing::TestWithParam<TemporaryNameCase> {};

// The name must be the target's own, then a dot, eight characters, a dot, three characters and
// ".tmp". Upper-case letters, a missing dot or an extra part before the random ones make it a
// foreign file, which the clean-up must leave alone.
TEST_P(TemporaryFileNameTest, RecognisesOnlyTheWritersOwnPattern) {
    EXPECT_EQ(AtomicFileWriter::IsTemporaryFileName("a.json", GetParam().Name), GetParam().Expected) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(Names, TemporaryFileNameTest,
                         ::testing::Values(TemporaryNameCase{"a.json.k3j1x0qa.4fz.tmp", true},
                                           TemporaryNameCase{"a.json.k3j1x0qa.4fz.bak", false},
                                           TemporaryNameCase{"a.json.K3J1X0QA.4FZ.tmp", false},
                                           TemporaryNameCase{"a.json.k3j1x0qa4fz.tmp", false},
                                           TemporaryNameCase{"b.json.k3j1x0qa.4fz.tmp", false},
                                           TemporaryNameCase{"a.json.x.k3j1x0qa.4fz.tmp", false},
                                           TemporaryNameCase{"a.json", false}));

// Transient failures are retried with growing pauses; others propagate at once.
struct RetryCase {
    const char* Name;
    FileOperation Operation;
    // Error numbers for successive calls of the operation; once they run out, the call goes
    // through. Two errors followed by success therefore make three attempts.
    std::vector<int> Errors;
    bool Succeeds;
    // Counts calls of the faulted operation, including the one that succeeds.
    std::size_t Attempts;
};

class AtomicWriteRetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(AtomicWriteRetryTest, RetriesOnlyTransientErrors) {
    const RetryCase& c = GetParam();
    TempDir dir;
    const auto target = dir / "Settings.json";
    WriteFile(target, "old");
    int writerCalls = 0;
    FileFaults faults(c.Operation, c.Errors);
    auto writer = [&](QIODevice& stream) {
        ++writerCalls;
        stream.write("new");
    };
    if (c.Succeeds) {
        Await(AtomicFileWriter::WriteAsync(target, writer));
        EXPECT_EQ(ReadFile(target), "new");
    } else {
        // The concrete type differs from case to case, so only the common base is expected here;
        // the old content must still be in place.
        EXPECT_THROW(Await(AtomicFileWriter::WriteAsync(target, writer)), std::exception);
        EXPECT_EQ(ReadFile(target), "old");
    }
    EXPECT_EQ(faults.Calls().size(), c.Attempts);
    // Holds for both outcomes: abandoned attempts clean up their temporary files too.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Settings.json"});
    // The pauses grow by 100 ms per attempt (lower bounds only: the machine may be slow).
    auto gaps = faults.Gaps();
    // With two failures the gaps must reach 99 and 199 ms, that is 100 and 200 less 1 ms for timer
    // rounding. Five attempts have four gaps, so giving up takes about a second.
    for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_GE(gaps[i], 100.0 * static_cast<double>(i + 1) - 1.0);
    // Replacing comes after the content is written, so each retry starts again with a new
    // temporary file and calls the writer again. Content writers must therefore be repeatable. The
    // other operations are left out, since a failure to create the file comes before the writer is
    // called.
    if (c.Operation == FileOperation::Replace) {
        EXPECT_EQ(writerCalls, static_cast<int>(c.Attempts));
    }
}

// Five attempts are the limit, after which the last error is passed on. A full disk, denied access
// or an overlong name would not go away by waiting, so these fail on the first attempt.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicWriteRetryTest,
    ::testing::Values(
        RetryCase{"TwoSharingViolationsThenSuccess", FileOperation::Replace, {EBUSY, EBUSY}, true, 3},
        RetryCase{"TargetVanishedBeforeReplace", FileOperation::Replace, {ENOENT}, true, 2},
        RetryCase{"LockHeldOnce", FileOperation::CreateTemporary, {EAGAIN}, true, 2},
        RetryCase{"BusyFiveTimesGivesUp", FileOperation::Replace, {EBUSY, EBUSY, EBUSY, EBUSY, EBUSY}, false, 5},
        RetryCase{"DiskFullIsNotRetried", FileOperation::FlushTemporary, {ENOSPC}, false, 1},
        RetryCase{"AccessDeniedIsNotRetried", FileOperation::CreateTemporary, {EACCES}, false, 1},
        RetryCase{"TooLongIsNotRetried", FileOperation::CreateTemporary, {ENAMETOOLONG}, false, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// EBUSY counts as transient and WriteAsync would retry it; here it must reach the caller after one
// call.
TEST(AtomicFileWriter, WriteOnceMakesASingleAttempt) {
    TempDir dir;
    WriteFile(dir / "a.json", "old");
    FileFaults faults(FileOperation::Replace, {EBUSY});
    EXPECT_THROW(Await(AtomicFileWriter::WriteOnceAsync(dir / "a.json", Text("new"))), SystemIOException);
    EXPECT_EQ(faults.Calls().size(), 1u);
    EXPECT_EQ(ReadFile(dir / "a.json"), "old");
}

// The target is absent at first, so the writer chooses the move, which fails because the name is
// now taken. It must then switch to replacing within the same attempt, as WriteOnceAsync has no
// retry to fall back on.
TEST(AtomicFileWriter, ATargetCreatedDuringTheMoveIsReplaced) {
    TempDir dir;
    const auto target = dir / "a.json";
    // Another program creates the target between the existence test and the move.
    FileFaults faults(FileOperation::Move, {EEXIST}, [&] { WriteFile(target, "theirs"); });
    Await(AtomicFileWriter::WriteOnceAsync(target, Text("ours")));
    EXPECT_EQ(ReadFile(target), "ours");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"a.json"});
}

TEST(AtomicFileWriter, AMissingFolderIsReportedAndNotRetried) {
    TempDir dir;
    // With no errors listed, the object only counts calls; the failure comes from the real file
    // system.
    FileFaults faults(FileOperation::CreateTemporary, {});
    EXPECT_THROW(Await(AtomicFileWriter::WriteAsync(dir / "missing" / "a.json", Text("1"))), DirectoryNotFoundException);
    EXPECT_EQ(faults.Calls().size(), 1u);
}

TEST(AtomicFileWriter, ATooLongNameIsReportedAsSuch) {
    TempDir dir;
    // Linux file systems commonly limit a single name to 255 bytes, so 300 characters fail even
    // though the folder exists.
    EXPECT_THROW(Await(AtomicFileWriter::WriteAsync(dir / std::string(300, 'n'), Text("1"))), PathTooLongException);
}

struct TransientCase {
    const char* Name;
    // A factory, so the exception is created when the test runs and not while the cases are being
    // registered.
    std::function<std::exception_ptr()> Make;
    bool Expected;
};

class IsTransientTest : public ::testing::TestWithParam<TransientCase> {};

TEST_P(IsTransientTest, ClassifiesTheError) {
    EXPECT_EQ(AtomicFileWriter::IsTransient(GetParam().Make()), GetParam().Expected);
}

namespace {
// Turns an error number into the exception the writer would see; the exception_ptr keeps it alive
// after the handler ends. The default path lies in an existing folder, which matters for ENOENT:
// there it means a missing file, whereas under a missing folder it means a missing directory.
std::exception_ptr ErrorFor(int errorNumber, const std::filesystem::path& path = "/tmp/a.json") {
    try {
        ThrowFileError(errorNumber, path);
    } catch (...) {
        return std::current_exception();
    }
}
} // namespace

// ENOENT appears twice with opposite answers: a vanished file may come back or be replaced on the
// next attempt, but a missing folder will not appear by waiting. An IOException that carries no
// error number gives no reason to retry and is treated as permanent.
INSTANTIATE_TEST_SUITE_P(
    Errors, IsTransientTest,
    ::testing::Values(
        TransientCase{"FileNotFound", [] { return ErrorFor(ENOENT); }, true},
        TransientCase{"DirectoryNotFound", [] { return ErrorFor(ENOENT, "/no/such/folder/a.json"); }, false},
        TransientCase{"NotADirectory", [] { return ErrorFor(ENOTDIR); }, false},
        TransientCase{"PathTooLong", [] { return ErrorFor(ENAMETOOLONG); }, false},
        TransientCase{"Busy", [] { return ErrorFor(EBUSY); }, true},
        TransientCase{"TextFileBusy", [] { return ErrorFor(ETXTBSY); }, true},
        TransientCase{"LockViolation", [] { return ErrorFor(EAGAIN); }, true},
        TransientCase{"AlreadyExists", [] { return ErrorFor(EEXIST); }, true},
        TransientCase{"Interrupted", [] { return ErrorFor(EINTR); }, true},
        TransientCase{"DiskFull", [] { return ErrorFor(ENOSPC); }, false},
        TransientCase{"HardwareError", [] { return ErrorFor(EIO); }, false},
        TransientCase{"AccessDenied", [] { return ErrorFor(EACCES); }, false},
        TransientCase{"PlainIOException", [] { return std::make_exception_ptr(IOException("x")); }, false}),
    [](const auto& info) { return std::string(info.param.Name); });
