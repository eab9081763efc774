// The main window's settings file: what each file content gives, exactly what is written, and that
// a failed write is logged without losing the values in memory.
#include "App/Services/WindowSettingsService.h"
#include "Infrastructure/AppDataService.h"
#include "TestSupport/Await.h"
#include "TestSupport/NotPlainFiles.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Orrivel::Services::WindowSettings;
using Orrivel::Services::WindowSettingsService;
using TestSupport::Await;


// Checks the window settings service against a real folder in a temporary directory, with a
// recording logger to catch its warnings. The fixture works out the settings path on its own, so
// tests can plant a file before the service loads it and read the raw bytes after it saves. A
// second service over the same folder plays the next program start, which separates what reached
// the disk from what the first one held in memory. Parameterised suites built on the same fixture
// cover the file contents and the paths that are not plain files.
class WindowSettingsServiceTest : public ::testing::Test {
protected:
    // Must stay the first member: appData and file are initialised from its path, and members are
    // built in declaration order.
    TestSupport::TempDir dir;
    Lumo::Infrastructure::AppDataService appData{"Orrivel", "LumoData", dir.Path()};
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    std::filesystem::path file = dir.Path() / "Orrivel" / "WindowSettings.json";
};

struct FileCase {
    const char* Name;
    // An absent value and an empty string are different cases: no file at all against a file of
    // zero bytes.
    std::optional<std::string> Content; // none: no file
    std::int32_t X;
    std::int32_t Y;
    bool KeepOnTop;
    bool HasPosition;
};

class WindowSettingsFileContents : public WindowSettingsServiceTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(WindowSettingsFileContents, LoadGivesTheValuesOrTheDefaults) {
    const FileCase& c = GetParam();
    // The folder is made for the case without a file too, so that case tests a missing file and
    // not a missing folder.
    std::filesystem::create_directories(file.parent_path());
    if (c.Content) TestSupport::WriteFile(file, *c.Content);
    WindowSettingsService service(appData, logger);
    // Bound as a reference on purpose; a copy would make the address comparison at the end fail.
    const WindowSettings& settings = service.Load();
    EXPECT_EQ(settings.X, c.X);
    EXPECT_EQ(settings.Y, c.Y);
    EXPECT_EQ(settings.KeepOnTop, c.KeepOnTop);
    EXPECT_EQ(settings.HasPosition(), c.HasPosition);
    EXPECT_EQ(&service.Load(), &settings) << "later loads answer the same object";
}

// Stands for a coordinate that was not saved. On disk it appears as -2147483648, the smallest
// 32-bit integer, as the write tests below show.
constexpr std::int32_t None = WindowSettings::NoPosition;

// A malformed member discards the whole object: with X as the string "100", the valid Y of 5 is
// lost as well. A missing member costs just itself: {"X":10} keeps 10, but one coordinate does not
// make a position. 2147483648 is one more than a 32-bit signed integer holds, so it counts as
// malformed and is not wrapped or clamped. The names become test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowSettingsFileContents,
    ::testing::Values(FileCase{"NoFile", std::nullopt, None, None, false, false},
                      FileCase{"Empty", "", None, None, false, false},
                      FileCase{"Complete", R"({"X":112,"Y":86,"KeepOnTop":false})", 112, 86, false, true},
                      FileCase{"NegativeCoordinates", R"({"X":-1700,"Y":-20,"KeepOnTop":true})", -1700, -20, true,
                               true},
                      FileCase{"KeepOnTopAlone", R"({"KeepOnTop":true})", None, None, true, false},
                      FileCase{"UnknownMemberSkipped", R"({"X":5,"Y":6,"Width":300})", 5, 6, false, true},
                      FileCase{"NamesAreCaseSensitive", R"({"x":5,"y":6})", None, None, false, false},
                      FileCase{"OnlyXSavedIsNoPosition", R"({"X":10})", 10, None, false, false},
                      FileCase{"NumberAsStringIsMalformed", R"({"X":"100","Y":5})", None, None, false, false},
                      FileCase{"FractionIsMalformed", R"({"X":1.5,"Y":5})", None, None, false, false},
                      FileCase{"OutOfRangeIsMalformed", R"({"X":2147483648,"Y":5})", None, None, false, false},
                      FileCase{"NotAnObject", R"([1,2])", None, None, false, false},
                      FileCase{"BrokenJson", R"({"X":1,)", None, None, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowSettingsServiceTest, NothingIsWrittenUntilAChange) {
    WindowSettingsService service(appData, logger);
    // Loading with no file present yields defaults, and these must not be written back.
    service.Load();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WindowSettingsServiceTest, AnEarlyKeepOnTopToggleWritesExactlyTheCompactObject) {
    WindowSettingsService service(appData, logger);
    // Called without a Load first and before a position is known, so both coordinates go out as
    // the no-position value.
    Await(service.UpdateKeepOnTop(true));
    EXPECT_EQ(TestSupport::ReadFile(file), R"({"X":-2147483648,"Y":-2147483648,"KeepOnTop":true})");
    // A fresh service reads the file back: the stored placeholder coordinates must again mean no
    // position while the flag survives.
    WindowSettingsService nextStart(appData, logger);
    EXPECT_FALSE(nextStart.Load().HasPosition());
    EXPECT_TRUE(nextStart.Load().KeepOnTop);
}

TEST_F(WindowSettingsServiceTest, ThePositionRoundTripsAndKeepsTheFlag) {
    {
        // The inner block destroys this service before the next one is created, so the values can
        // pass between them only through the file.
        WindowSettingsService service(appData, logger);
        Await(service.UpdateKeepOnTop(true));
        // The call takes just the coordinates; the true flag in the written object has to come
        // from the earlier update.
        Await(service.SaveOnShutdownAsync(-1700, 86));
        EXPECT_EQ(TestSupport::ReadFile(file), R"({"X":-1700,"Y":86,"KeepOnTop":true})");
    }
    WindowSettingsService nextStart(appData, logger);
    EXPECT_EQ(nextStart.Load(), (WindowSettings{-1700, 86, true}));
}

TEST_F(WindowSettingsServiceTest, OverlappingSavesEndWithTheNewestValues) {
    // Two toggles in quick succession: both saves are started before either is awaited. The file
    // must hold the second value, whatever order the file work would finish in.
    WindowSettingsService service(appData, logger);
    // Neither task is awaited yet, so the second update arrives while the first save may still be
    // under way.
    auto first = service.UpdateKeepOnTop(true);
    auto second = service.UpdateKeepOnTop(false);
    Await(std::move(first));
    Await(std::move(second));
    EXPECT_EQ(TestSupport::ReadFile(file), R"({"X":-2147483648,"Y":-2147483648,"KeepOnTop":false})");
}

TEST_F(WindowSettingsServiceTest, AMalformedFileIsBackedUpBeforeTheNextWrite) {
    std::filesystem::create_directories(file.parent_path());
    // Valid JSON with a value of the wrong type, so the parser accepts the text and the content is
    // what gets rejected.
    TestSupport::WriteFile(file, R"({"X":"100"})");
    WindowSettingsService service(appData, logger);
    EXPECT_FALSE(service.Load().HasPosition());
    Await(service.UpdateKeepOnTop(true));
    // The backup name is the full file name plus ".bak", giving WindowSettings.json.bak, and it
    // must hold the rejected text unchanged.
    EXPECT_EQ(TestSupport::ReadFile(std::filesystem::path(file.string() + ".bak")), R"({"X":"100"})");
    EXPECT_EQ(TestSupport::ReadFile(file), R"({"X":-2147483648,"Y":-2147483648,"KeepOnTop":true})");
}

TEST_F(WindowSettingsServiceTest, AFolderThatRefusesTheFileGivesAWarningAndKeepsTheValuesInMemory) {
    WindowSettingsService service(appData, logger);
    // Loads while the folder is still accessible. The folder must also exist by the time its
    // permissions are changed, since that overload throws on a missing path.
    service.Load();
    // A read-only folder; the superuser writes into one anyway, so there a folder standing where the
    // file should be refuses the write instead.
    const bool root = ::geteuid() == 0;
    if (root)
        std::filesystem::create_directories(file);
    else
        std::filesystem::permissions(file.parent_path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The failed write must not surface as an exception here; the log is where it shows.
    Await(service.SaveOnShutdownAsync(10, 20));
    // Access is restored before any check, so a failing assertion cannot leave a locked folder
    // behind, and the retry at the end can write.
    if (root)
        std::filesystem::remove_all(file);
    else
        std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all);
    const auto entries = logger->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().Level, Lumo::Logging::LogLevel::Warning);
    EXPECT_EQ(entries.back().Message, "Window settings could not be saved");
    // For an ordinary user this shows that the refused save left no partial file. For the
    // superuser the blocking folder has just been removed.
    EXPECT_FALSE(std::filesystem::exists(file));
    // The values handed to the failed save are still the current ones, although nothing on disk
    // holds them.
    EXPECT_EQ(service.Load(), (WindowSettings{10, 20, false}));
    // The next save tries again.
    Await(service.UpdateKeepOnTop(true));
    // X 10 and Y 20 come from the save that failed: the retry writes the complete current state,
    // not just the changed flag.
    EXPECT_EQ(TestSupport::ReadFile(file), R"({"X":10,"Y":20,"KeepOnTop":true})");
}

} // namespace

namespace {

// Regression: the window settings are read on the UI thread before the main window shows; a named
// pipe in their place held the start for ever. A pipe, a device or a file over the small cap gives
// the defaults at once and stays as it was.
class WindowSettingsNotPlain : public WindowSettingsServiceTest,
                               public ::testing::WithParamInterface<TestSupport::NotPlainFile> {};

TEST_P(WindowSettingsNotPlain, GivesTheDefaultsAtOnce) {
    // The cap passed in is the limit the infrastructure declares for small JSON files, so the
    // oversized case follows that constant if it changes.
    TestSupport::MakeNotPlainFile(file, GetParam(), Lumo::Infrastructure::MaxSmallJsonFileBytes);
    // Taken before the load and compared after it, so that a load which replaced or altered the
    // entry would be noticed.
    const std::string before = TestSupport::Describe(file);
    WindowSettingsService service(appData, logger);
    const WindowSettings& settings = service.Load();
    EXPECT_FALSE(settings.KeepOnTop);
    // The defaults alone would look the same as for a missing file; the log message proves that
    // the entry was met and refused.
    EXPECT_TRUE(logger->Contains("JSON file '" + file.string() + "' could not be read; treating it as absent"));
    EXPECT_EQ(TestSupport::Describe(file), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowSettingsNotPlain,
                         ::testing::Values(TestSupport::NotPlainFile::NamedPipe, TestSupport::NotPlainFile::LinkToDevZero,
                                           TestSupport::NotPlainFile::OverCap),
                         [](const auto& info) { return TestSupport::NameOf(info.param); });

} // namespace
