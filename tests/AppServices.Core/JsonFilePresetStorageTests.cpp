/*
 * Checks the JSON file storage against real files in a temporary folder: where the file lies, what
 * is written, and how missing or damaged content is reported. Each test builds its own storage on
 * the fixture's data service, saves or plants a file, and reads it back through the storage or
 * directly from disk. The damaged-file test is a sequence, since the backup depends on the bad
 * text still being in place when the save comes.
 */
#include "CategorizedTestTypes.h"

#include "AppServices.Core/JsonFilePresetStorage.h"
#include "Infrastructure/AppDataService.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

using namespace PresetTests;
using Lumo::AppServices::Core::JsonFilePresetStorage;
using TestSupport::Await;

namespace {

class JsonFilePresetStorageTest : public ::testing::Test {
protected:
    // Must stay declared ahead of appData, whose initializer uses its path. Members are destroyed
    // in reverse order, so the folder object also outlives the fixture's reference to the service.
    TestSupport::TempDir dir;
    std::shared_ptr<Lumo::Infrastructure::AppDataService> appData =
        std::make_shared<Lumo::Infrastructure::AppDataService>("Orrivel", "LumoData", dir.Path());
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
};

TEST_F(JsonFilePresetStorageTest, TheFileLivesInTheChosenDataFolder) {
    // The last argument picks the folder: false gives the one named first to the data service,
    // true the second. Both folders exist after construction, before anything is saved.
    JsonFilePresetStorage<CatPreset> product("Mine", appData, CatOptions(), false);
    JsonFilePresetStorage<CatPreset> shared("Mine", appData, CatOptions(), true);
    EXPECT_EQ(product.FilePath(), (dir.Path() / "Orrivel" / "Mine.json").string());
    EXPECT_EQ(shared.FilePath(), (dir.Path() / "LumoData" / "Mine.json").string());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Orrivel"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "LumoData"));
}

TEST_F(JsonFilePresetStorageTest, OptionsWithoutTheContractAreRefused) {
    // These options have no contract for CatPreset, and the constructor itself throws, so the
    // mistake shows before the first load or save.
    EXPECT_THROW(JsonFilePresetStorage<CatPreset>("Mine", appData, Lumo::AppServices::Core::PresetSerializerOptions(2), false),
                 Lumo::InvalidOperationException);
    EXPECT_THROW(JsonFilePresetStorage<CatPreset>("Mine", nullptr, CatOptions(), false), Lumo::ArgumentNullException);
}

TEST_F(JsonFilePresetStorageTest, AMissingFileIsNoPresetsAndASaveWritesItIndented) {
    JsonFilePresetStorage<CatPreset> storage("Mine", appData, CatOptions(), false, logger);
    EXPECT_TRUE(Await(storage.LoadAsync()).empty());
    EXPECT_FALSE(Await(storage.ReadCurrentAsync()).has_value());
    EXPECT_FALSE(storage.LastLoadDegraded());

    Await(storage.SaveAsync(Cats("A@1* B@2")));
    // The 20 characters cover the opening bracket, two CRLF line breaks, indents of two and four
    // spaces, and the first key with its colon.
    EXPECT_EQ(TestSupport::ReadFile(storage.FilePath()).substr(0, 20), "[\r\n  {\r\n    \"Items\":");
    EXPECT_EQ(Names(Await(storage.LoadAsync())), "A@1* B@2");
    EXPECT_EQ(Names(*Await(storage.ReadCurrentAsync())), "A@1* B@2");
    // The content text is compact and leaves out IsDefault although this preset is a default, so a
    // changed default flag does not count as changed content.
    EXPECT_EQ(storage.ContentOf(*Cats("A@1*")[0]), R"({"Items":[],"Category":1,"Name":"A"})");
}

TEST_F(JsonFilePresetStorageTest, ADamagedFileLoadsAsNothingIsFlaggedAndBackedUpBeforeTheNextSave) {
    JsonFilePresetStorage<CatPreset> storage("Mine", appData, CatOptions(), false, logger);
    TestSupport::WriteFile(storage.FilePath(), "[{\"Name\":");
    EXPECT_TRUE(Await(storage.LoadAsync()).empty());
    EXPECT_TRUE(storage.LastLoadDegraded());
    EXPECT_TRUE(logger->Contains("is malformed; treating it as absent"));
    EXPECT_FALSE(Await(storage.ReadCurrentAsync()).has_value());
    Await(storage.SaveAsync(Cats("A@1")));
    // The save replaces the damaged file, so the old text has to survive next to it under the
    // added ".bak" ending.
    EXPECT_EQ(TestSupport::ReadFile(storage.FilePath() + ".bak"), "[{\"Name\":");
    EXPECT_EQ(Names(Await(storage.LoadAsync())), "A@1");
    EXPECT_FALSE(storage.LastLoadDegraded());
}

} // namespace
