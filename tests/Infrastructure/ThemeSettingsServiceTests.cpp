/*
 * Tests how the theme choice is read from and written to a small JSON file below a temporary
 * folder. Loading gives "Light" or "Dark" and falls back to "Dark" for whatever else it finds,
 * while saving writes the bare JSON string. Problems with the file go to the logger and do not
 * reach the caller. The fixture supplies the folder, the data service and the logger; each test
 * builds its own ThemeSettingsService after it has prepared the file.
 */
#include "FileFaults.h"
#include "Infrastructure/AppDataService.h"
#include "Infrastructure/ThemeSettingsService.h"

#include "TestSupport/Await.h"
#include "TestSupport/NotPlainFiles.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Lumo::Infrastructure;
using Lumo::Logging::LogLevel;
using TestSupport::Await;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;

namespace {
class ThemeSettingsTest : public ::testing::Test {
protected:
    // Must stay the first member: appData and file are initialised from it, and members are built
    // in order of declaration.
    TempDir base;
    AppDataService appData{"Orrivel", "LumoData", base.Path()};
    // Spelled out by hand instead of asked of the service, so a change of the stored location
    // makes these tests fail.
    std::filesystem::path file = base / "Orrivel" / "ThemeSettings.json";
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
};

struct ThemeCase {
    const char* Name;
    // nullopt means that no file is written at all, as opposed to a file that exists with unusable
    // content.
    std::optional<std::string> Content;
    const char* Expected;
};

class ThemeLoadTest : public ThemeSettingsTest, public ::testing::WithParamInterface<ThemeCase> {};
} // namespace

TEST_P(ThemeLoadTest, OnlyExactlyLightOrDarkIsTaken) {
    std::filesystem::create_directories(file.parent_path());
    if (GetParam().Content) WriteFile(file, *GetParam().Content);
    ThemeSettingsService service(appData, logger);
    EXPECT_EQ(service.LoadTheme(), GetParam().Expected);
}

// The quotes and the case both count: "Light" in quotes loads as Light, while "light" in quotes
// and the bare word Light, which is not valid JSON, both give Dark.
INSTANTIATE_TEST_SUITE_P(Files, ThemeLoadTest,
                         ::testing::Values(ThemeCase{"NoFile", std::nullopt, "Dark"},
                                           ThemeCase{"Light", std::string("\"Light\""), "Light"},
                                           ThemeCase{"Dark", std::string("\"Dark\""), "Dark"},
                                           ThemeCase{"LowerCaseLight", std::string("\"light\""), "Dark"},
                                           ThemeCase{"OtherWord", std::string("\"Blue\""), "Dark"},
                                           ThemeCase{"Empty", std::string(), "Dark"},
                                           ThemeCase{"Null", std::string("null"), "Dark"},
                                           ThemeCase{"Number", std::string("1"), "Dark"},
                                           ThemeCase{"Bare word", std::string("Light"), "Dark"}),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             // GoogleTest allows only letters, digits and underscores in parameter
                             // names, so "Bare word" becomes "Bareword".
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(ThemeSettingsTest, SavesTheThemeAsACompactJsonString) {
    ThemeSettingsService service(appData, logger);
    Await(service.SaveThemeAsync("Light"));
    EXPECT_EQ(ReadFile(file), "\"Light\"");
    EXPECT_EQ(service.LoadTheme(), "Light");
    Await(service.SaveThemeAsync("Dark"));
    EXPECT_EQ(ReadFile(file), "\"Dark\"");
}

TEST_F(ThemeSettingsTest, ANumberIsLoggedAsMalformedAndBackedUpBeforeTheNextSave) {
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file, "42");
    ThemeSettingsService service(appData, logger);
    EXPECT_EQ(service.LoadTheme(), "Dark");
    EXPECT_TRUE(logger->Contains("JSON file '" + file.string() + "' is malformed; treating it as absent"));
    // Saving over a malformed file must first keep its old content, so 42 moves to the .bak file
    // before "Light" takes its place.
    Await(service.SaveThemeAsync("Light"));
    EXPECT_EQ(ReadFile(file.string() + ".bak"), "42");
    EXPECT_EQ(ReadFile(file), "\"Light\"");
}

TEST_F(ThemeSettingsTest, AFailedSaveIsLoggedAndSwallowed) {
    ThemeSettingsService service(appData, logger);
    // Makes the creation of the temporary file fail with "no space left on device"; the object
    // must stay alive until the save has been awaited.
    FileFaults faults(FileOperation::CreateTemporary, {ENOSPC});
    EXPECT_NO_THROW(Await(service.SaveThemeAsync("Light")));
    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, LogLevel::Warning);
    EXPECT_EQ(entries[0].Message, "Theme setting could not be saved");
    EXPECT_NE(entries[0].Exception, nullptr);
    // The failure comes before the real file is touched, so no empty or partial theme file may be
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Regression: the theme is read on the UI thread before the first window shows. A named pipe in its
// place held the start for ever, a link to /dev/zero or a huge file held it for as long as the read
// took. Each now gives the default at once, logged as unreadable, and stays as it was.
class ThemeNotPlainTest : public ThemeSettingsTest, public ::testing::WithParamInterface<TestSupport::NotPlainFile> {};

TEST_P(ThemeNotPlainTest, GivesDarkAtOnce) {
    TestSupport::MakeNotPlainFile(file, GetParam(), MaxSmallJsonFileBytes);
    // Described before the load and compared after it, to show that reading neither replaced,
    // emptied nor removed what was there.
    const std::string before = TestSupport::Describe(file);
    ThemeSettingsService service(appData, logger);
    EXPECT_EQ(service.LoadTheme(), "Dark");
    // Exactly one entry, with the "could not be read" wording; content that was read but made no
    // sense is logged as malformed instead.
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Message, "JSON file '" + file.string() + "' could not be read; treating it as absent");
    EXPECT_EQ(TestSupport::Describe(file), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ThemeNotPlainTest,
                         ::testing::Values(TestSupport::NotPlainFile::NamedPipe, TestSupport::NotPlainFile::LinkToDevZero,
                                           TestSupport::NotPlainFile::OverCap),
                         [](const auto& info) { return TestSupport::NameOf(info.param); });
