/*
 * Runs a store that keeps one value as a JSON file through loads and saves on real files, and
 * checks what is returned, what is logged and what lies in the folder afterwards. Loads and saves
 * are tied by state inside the store: a load that finds damaged or unreadable content marks the
 * file, the next save first copies it to ".bak", and a good load or a finished save clears the
 * mark. A save whose copy fails is refused. FileFaults scripts the errors of one file operation
 * and counts its calls, which shows retries without a real second program.
 */
#include "FileFaults.h"
#include "Infrastructure/JsonFileStore.h"

#include "Common/Json.h"
#include "TestSupport/Await.h"
#include "TestSupport/NotPlainFiles.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

using namespace Lumo;
using namespace Lumo::Infrastructure;
using Lumo::Logging::LogLevel;
using TestSupport::Await;
using TestSupport::ReadFile;
using TestSupport::RecordingLogger;
using TestSupport::TempDir;
using TestSupport::WriteFile;

namespace {

struct Sample {
    std::string Name;
    int Count = 0;
    // Lets EXPECT_EQ compare a loaded optional with an expected value or with std::nullopt.
    bool operator==(const Sample&) const = default;
};

// The JSON library sorts object keys, so files hold Count before Name whatever the order here, and
// the expected texts below rely on that.
void to_json(nlohmann::json& j, const Sample& s) { j = nlohmann::json{{"Name", s.Name}, {"Count", s.Count}}; }
void from_json(const nlohmann::json& j, Sample& s) {
    // A missing member or one of the wrong kind has to throw here; the load turns that into "is
    // malformed", as with {"Name":5,"Count":1}.
    s.Name = Json::ReadString(Json::Require(j, "Name"), "Name");
    s.Count = Json::ReadInt32(Json::Require(j, "Count"), "Count");
}

// The store comes last because it is built from the path and the logger declared above it. One
// store lives through the whole test, so what a load found still affects a later save.
class JsonFileStoreTest : public ::testing::Test {
protected:
    // Both ways must judge the same content alike; they differ in that only LoadAsync retries a
    // failed open.
    std::optional<Sample> Load(bool async) { return async ? Await(store.LoadAsync()) : store.Load(); }
    std::size_t Logged(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& e : logger->Entries())
            if (e.Message.find(text) != std::string::npos) ++n;
        return n;
    }

    TempDir dir;
    std::filesystem::path path = dir / "Data" / "Sample.json";
    std::filesystem::path backup = dir / "Data" / "Sample.json.bak";
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    JsonFileStore<Sample> store{path, MakeJsonTypeInfo<Sample>(), logger};
};

// What a load makes of the file's content, and whether the next save keeps a copy of it.
struct LoadCase {
    const char* Name;
    std::optional<std::string> Content;  // none: no file
    std::optional<Sample> Expected;
    const char* Message;                 // the warning logged, or nullptr for none
    // An empty file is unusable too, yet it holds nothing worth a copy, so this is false for it.
    bool BackedUpOnSave;
};

class JsonFileStoreLoadTest : public JsonFileStoreTest,
                              public ::testing::WithParamInterface<std::tuple<LoadCase, bool>> {};

} // namespace

TEST_P(JsonFileStoreLoadTest, TreatsUnusableFilesAsAbsentAndBacksUpDamagedOnes) {
    const auto& [c, async] = GetParam();
    std::filesystem::create_directories(path.parent_path());
    if (c.Content) WriteFile(path, *c.Content);

    EXPECT_EQ(Load(async), c.Expected);
    const auto entries = logger->Entries();
    if (c.Message) {
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Level, LogLevel::Warning);
        EXPECT_EQ(entries[0].Message, "JSON file '" + path.string() + "' " + c.Message + "; treating it as absent");
        // Only malformed content comes with an exception attached; an empty file is reported
        // without one.
        EXPECT_EQ(entries[0].Exception != nullptr, std::string(c.Message) == "is malformed");
    } else {
        EXPECT_TRUE(entries.empty());
    }

    Await(store.SaveAsync(Sample{"new", 2}));
    EXPECT_EQ(ReadFile(path), R"({"Count":2,"Name":"new"})");
    EXPECT_EQ(std::filesystem::exists(backup), c.BackedUpOnSave);
    if (c.BackedUpOnSave) {
        EXPECT_EQ(ReadFile(backup), *c.Content);
        EXPECT_EQ(Logged("was unusable when last loaded; backed it up to '" + backup.string() + "' before overwriting"), 1u);
    }
    // Once saved, later saves overwrite without another copy.
    if (c.BackedUpOnSave) std::filesystem::remove(backup);
    // The backup was removed just above, so a copy made by this second save would be noticed. The
    // file it overwrites is the valid one from the first save.
    Await(store.SaveAsync(Sample{"newer", 3}));
    EXPECT_FALSE(std::filesystem::exists(backup));
}

// Eight contents times two ways of loading make 16 tests, with names such as "TruncatedAsync".
// JSON null is a valid document that stands for no value, so it brings neither a warning nor a
// backup. Four spaces count as damaged, whereas zero bytes count as empty.
INSTANTIATE_TEST_SUITE_P(
    Contents, JsonFileStoreLoadTest,
    ::testing::Combine(
        ::testing::Values(
            LoadCase{"NoFile", std::nullopt, std::nullopt, nullptr, false},
            LoadCase{"Empty", std::string(), std::nullopt, "is empty", false},
            LoadCase{"OnlySpaces", std::string("    "), std::nullopt, "is malformed", true},
            LoadCase{"JsonNull", std::string("null"), std::nullopt, nullptr, false},
            LoadCase{"Valid", std::string(R"({"Name":"a","Count":1})"), Sample{"a", 1}, nullptr, false},
            LoadCase{"Truncated", std::string(R"({"Name":"a","Cou)"), std::nullopt, "is malformed", true},
            LoadCase{"WrongMemberKind", std::string(R"({"Name":5,"Count":1})"), std::nullopt, "is malformed", true},
            LoadCase{"WrongDocumentKind", std::string("[1,2]"), std::nullopt, "is malformed", true}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "Async" : "Sync");
    });

TEST_F(JsonFileStoreTest, ADamagedFileDeletedBeforeTheSaveIsWrittenWithoutBackupAndTheFlagIsCleared) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, "{");
    EXPECT_EQ(store.Load(), std::nullopt);
    // With the file gone there is nothing to copy, and that must not make the save fail.
    std::filesystem::remove(path);
    Await(store.SaveAsync(Sample{"a", 1}));
    EXPECT_FALSE(std::filesystem::exists(backup));
    // The flag is clear: a save over a (now valid) file makes no backup either.
    Await(store.SaveAsync(Sample{"b", 2}));
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_EQ(store.Load(), (Sample{"b", 2}));
}

TEST_F(JsonFileStoreTest, AValidLoadAfterADamagedOneClearsTheFlag) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, "{");
    EXPECT_EQ(store.Load(), std::nullopt);
    // Replaces the damaged text without the store's knowledge; the mark has to follow the latest
    // load, not an earlier one.
    WriteFile(path, R"({"Name":"a","Count":1})");
    EXPECT_EQ(store.Load(), (Sample{"a", 1}));
    Await(store.SaveAsync(Sample{"b", 2}));
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(JsonFileStoreTest, SaveCreatesTheFoldersAndWritesUtf8WithoutByteOrderMark) {
    JsonFileStore<std::string> text(dir / "a" / "b" / "Text.json", MakeJsonTypeInfo<std::string>());
    Await(text.SaveAsync("Zürich"));
    // No byte-order mark; text outside ASCII is escaped, as in every stored file.
    EXPECT_EQ(ReadFile(dir / "a" / "b" / "Text.json"), "\"Z\\u00fcrich\"");
    EXPECT_EQ(text.Load(), "Zürich");
}

TEST_F(JsonFileStoreTest, AnIndentedFormatIsWrittenIndented) {
    JsonFileStore<Sample> indented(path, MakeJsonTypeInfo<Sample>(2));
    Await(indented.SaveAsync(Sample{"a", 1}));
    // The 2 passed above is the number of spaces for each level. Line breaks are "\r\n" in this
    // form, while the compact form has none.
    EXPECT_EQ(ReadFile(path), "{\r\n  \"Count\": 1,\r\n  \"Name\": \"a\"\r\n}");
}

// A file held by another program for the first two attempts loads on the third.
struct ReadRetryCase {
    const char* Name;
    std::vector<int> Errors;
    bool Async;
    // Open calls expected during the load, failed ones included.
    std::size_t Attempts;
    const char* Message;  // nullptr: loads normally
};

class JsonFileStoreReadRetryTest : public JsonFileStoreTest, public ::testing::WithParamInterface<ReadRetryCase> {};

TEST_P(JsonFileStoreReadRetryTest, RetriesBusyAndInaccessibleFiles) {
    const ReadRetryCase& c = GetParam();
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, R"({"Name":"a","Count":1})");
    // Each case lists exactly as many errors as its load uses up, so the save at the end of the
    // test meets none of them.
    FileFaults faults(FileOperation::OpenForRead, c.Errors);
    const auto loaded = Load(c.Async);
    EXPECT_EQ(faults.Calls().size(), c.Attempts);
    auto gaps = faults.Gaps();
    // The pause grows by 100 ms each time: at least 100 before the second attempt and 200 before
    // the third. One millisecond is allowed for rounding, so the checks are 99 and 199. There is
    // no upper bound, as a busy machine may wait longer. A single attempt has no gaps to check.
    for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_GE(gaps[i], 100.0 * static_cast<double>(i + 1) - 1.0);
    if (!c.Message) {
        EXPECT_EQ(loaded, (Sample{"a", 1}));
        EXPECT_TRUE(logger->Entries().empty());
        return;
    }
    EXPECT_EQ(loaded, std::nullopt);
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Message, "JSON file '" + path.string() + "' " + c.Message + "; treating it as absent");
    EXPECT_NE(logger->Entries()[0].Exception, nullptr);
    // The unreadable load counts as damaged: the next save keeps a copy.
    Await(store.SaveAsync(Sample{"b", 2}));
    EXPECT_EQ(ReadFile(backup), R"({"Name":"a","Count":1})");
}

// The last error decides the message: EIO, EIO, EACCES ends as "is inaccessible", like a lone
// EPERM, while a final EBUSY gives "could not be read". The synchronous load gives up after its
// first failure, so its caller is not held up by the pauses.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonFileStoreReadRetryTest,
    ::testing::Values(ReadRetryCase{"BusyTwiceThenFree", {EBUSY, EBUSY}, true, 3, nullptr},
                      ReadRetryCase{"DeniedTwiceThenFree", {EACCES, EACCES}, true, 3, nullptr},
                      ReadRetryCase{"BusyThreeTimes", {EBUSY, EBUSY, EBUSY}, true, 3, "could not be read"},
                      ReadRetryCase{"DeniedThreeTimes", {EIO, EIO, EACCES}, true, 3, "is inaccessible"},
                      ReadRetryCase{"SyncLoadDoesNotRetry", {EBUSY}, false, 1, "could not be read"},
                      ReadRetryCase{"SyncLoadDeniedDoesNotRetry", {EPERM}, false, 1, "is inaccessible"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(JsonFileStoreTest, ABackupThatKeepsFailingRefusesTheSaveAndLeavesTheFileUntouched) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, "damaged");
    EXPECT_EQ(store.Load(), std::nullopt);
    // One save makes three attempts at the copy, so these errors fail the first save completely
    // and the list is empty when the second save tries.
    FileFaults faults(FileOperation::CopyBackup, {EIO, EIO, EIO});
    try {
        Await(store.SaveAsync(Sample{"a", 1}));
        // FAIL leaves the test at once, so the checks after the try block run only when the
        // exception was thrown.
        FAIL() << "the save went through";
    } catch (const IOException& e) {
        EXPECT_EQ(e.Message(), "'" + path.string() + "' was not overwritten, because it could not first be backed up to '" +
                                   backup.string() + "': Input/output error : '" + backup.string() + "'");
        EXPECT_NE(e.InnerException(), nullptr);
    }
    EXPECT_EQ(faults.Calls().size(), 3u);
    EXPECT_EQ(ReadFile(path), "damaged");
    EXPECT_EQ(Logged("JSON file '" + path.string() +
                     "' could not be backed up before overwriting a degraded load; the save is refused"),
              1u);
    // Still damaged: a later save tries the backup again and, once it works, goes ahead.
    Await(store.SaveAsync(Sample{"a", 1}));
    EXPECT_EQ(ReadFile(backup), "damaged");
    EXPECT_EQ(ReadFile(path), R"({"Count":1,"Name":"a"})");
}

TEST_F(JsonFileStoreTest, ABackupBusyOnceIsRetried) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, "damaged");
    EXPECT_EQ(store.Load(), std::nullopt);
    // One busy answer, then the copy goes through: two calls and no refusal.
    FileFaults faults(FileOperation::CopyBackup, {EBUSY});
    Await(store.SaveAsync(Sample{"a", 1}));
    EXPECT_EQ(faults.Calls().size(), 2u);
    EXPECT_EQ(ReadFile(backup), "damaged");
}

TEST_F(JsonFileStoreTest, CancellationStopsTheRetriesAndTheSave) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, R"({"Name":"a","Count":1})");
    std::stop_source cancel;
    // The stop is requested from inside the first open, while the load still has retries ahead of
    // it, so the second EBUSY must stay unused. cancel is declared before faults because the
    // hook's callback refers to it.
    FileFaults faults(FileOperation::OpenForRead, {EBUSY, EBUSY}, [&] { cancel.request_stop(); });
    EXPECT_THROW(Await(store.LoadAsync(cancel.get_token())), OperationCanceledException);
    EXPECT_EQ(faults.Calls().size(), 1u);
    // The token is already stopped when this save starts, so it has to give up before it replaces
    // the file.
    EXPECT_THROW(Await(store.SaveAsync(Sample{"b", 2}, cancel.get_token())), OperationCanceledException);
    EXPECT_EQ(ReadFile(path), R"({"Name":"a","Count":1})");
}

// Regression: the backup was opened for writing through whatever "<file>.bak" was, so a link there
// had its target overwritten with the damaged content. The link is now replaced, never followed,
// and the copy is as private as the damaged file.
TEST_F(JsonFileStoreTest, ABackupReplacesALinkInsteadOfWritingThroughItAndKeepsTheFilesPermissions) {
    std::filesystem::create_directories(path.parent_path());
    const auto victim = dir / "Victim.txt";
    WriteFile(victim, "precious");
    std::filesystem::create_symlink(victim, backup);
    WriteFile(path, "{ damaged");
    // A mode of 0600 tells a copy that took over the file's permissions from one made with common
    // default rights such as 0644.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(store.Load(), std::nullopt);

    Await(store.SaveAsync(Sample{"new", 2}));
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(backup));
    EXPECT_EQ(ReadFile(backup), "{ damaged");
    struct stat st {};
    ASSERT_EQ(::stat(backup.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also carries and leaves the permission bits
    // to compare.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(path), R"({"Count":2,"Name":"new"})");
}

TEST_F(JsonFileStoreTest, ASaveThatCannotWriteFailsAndKeepsTheOldFile) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, R"({"Name":"a","Count":1})");
    // The error hits the temporary file and not the target, so the old content must survive it.
    FileFaults faults(FileOperation::FlushTemporary, {ENOSPC});
    EXPECT_THROW(Await(store.SaveAsync(Sample{"b", 2})), SystemIOException);
    EXPECT_EQ(ReadFile(path), R"({"Name":"a","Count":1})");
    // Exactly one entry may remain, the target itself. A leftover temporary file or a backup would
    // make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

// Regression: a named pipe in a store's place held the load (and with it the start-up data load)
// for ever, and a link to /dev/zero was read until the memory ran out. Neither is a file the store
// can take: the load ends at once as an unreadable file, and a save refuses to replace what it
// could not back up, so nothing is lost. A regular file over the cap is not read either.
class JsonFileStoreNotPlainTest
    : public JsonFileStoreTest,
      public ::testing::WithParamInterface<std::tuple<TestSupport::NotPlainFile, bool>> {};

TEST_P(JsonFileStoreNotPlainTest, IsReadAsUnreadableWithoutWaitingAndIsNotOverwrittenUnlessBackedUp) {
    const auto [kind, async] = GetParam();
    TestSupport::MakeNotPlainFile(path, kind, MaxJsonFileBytes);
    // Taken before the load, so that the same description after the load and after the refused
    // save shows that neither of them replaced what stands at the path.
    const std::string before = TestSupport::Describe(path);

    EXPECT_EQ(Load(async), std::nullopt);
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Message, "JSON file '" + path.string() + "' could not be read; treating it as absent");
    ASSERT_NE(logger->Entries()[0].Exception, nullptr);
    // Rethrowing is the way to learn the type behind an exception_ptr. The null check has to come
    // first, because rethrowing a null pointer is undefined behaviour.
    EXPECT_THROW(std::rethrow_exception(logger->Entries()[0].Exception), IOException);
    EXPECT_TRUE(store.LastLoadDegraded());
    EXPECT_EQ(TestSupport::Describe(path), before);

    // A large regular file would be copied whole before the save; a pipe or device cannot be.
    if (kind == TestSupport::NotPlainFile::OverCap) return;
    try {
        Await(store.SaveAsync(Sample{"new", 1}));
        FAIL() << "the save went through";
    } catch (const IOException& e) {
        // Searching backwards from position 0 can match only at the start, so this tests a prefix;
        // what follows it in the message is left open.
        EXPECT_EQ(e.Message().rfind("'" + path.string() + "' was not overwritten, because it could not first be backed up to '" +
                                        backup.string() + "': '" + path.string() + "' is not a regular file",
                                    0),
                  0u)
            << e.Message();
    }
    EXPECT_EQ(TestSupport::Describe(path), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JsonFileStoreNotPlainTest,
                         ::testing::Combine(::testing::Values(TestSupport::NotPlainFile::NamedPipe,
                                                              TestSupport::NotPlainFile::LinkToDevZero,
                                                              TestSupport::NotPlainFile::OverCap),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return TestSupport::NameOf(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Async" : "Sync");
                         });

// The damaged file is kept whole in the backup, however large; the save then goes ahead.
TEST_F(JsonFileStoreTest, AFileOverTheCapIsBackedUpWholeBeforeTheSave) {
    JsonFileStore<Sample> small(path, MakeJsonTypeInfo<Sample>(), logger, 100);
    std::filesystem::create_directories(path.parent_path());
    // 200 spaces and two brackets make 202 bytes against a cap of 100. The cap limits what a load
    // accepts, not what the backup copies.
    const std::string large = "[" + std::string(200, ' ') + "]";
    WriteFile(path, large);
    EXPECT_EQ(small.Load(), std::nullopt);
    Await(small.SaveAsync(Sample{"a", 1}));
    EXPECT_EQ(ReadFile(backup), large);
    EXPECT_EQ(small.Load(), (Sample{"a", 1}));
}

// Every file the store writes it can read back: content over the cap is refused before any file
// is touched.
TEST_F(JsonFileStoreTest, ContentOverTheCapIsNotWritten) {
    JsonFileStore<Sample> small(path, MakeJsonTypeInfo<Sample>(), logger, 30);
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, R"({"Name":"a","Count":1})");
    EXPECT_EQ(small.Load(), (Sample{"a", 1}));
    try {
        // With a one-letter name the document takes 22 bytes and fits under 30; 40 letters instead
        // of one add 39, which gives the 61 in the message.
        Await(small.SaveAsync(Sample{std::string(40, 'x'), 1}));
        FAIL() << "the save went through";
    } catch (const IOException& e) {
        EXPECT_EQ(e.Message(), "'" + path.string() +
                                   "' was not written: its content would take 61 bytes, more than the 30 bytes that "
                                   "are read back from it.");
    }
    EXPECT_EQ(ReadFile(path), R"({"Name":"a","Count":1})");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
    // Up to the cap it is written and read back.
    Await(small.SaveAsync(Sample{"b", 2}));
    EXPECT_EQ(small.Load(), (Sample{"b", 2}));
}
