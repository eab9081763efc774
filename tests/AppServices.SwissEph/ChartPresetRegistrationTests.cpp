/*
 * Runs the registered chart preset managers against real JSON files in a temporary folder, from
 * registration through loading to what ends up on disk. The fixture supplies the data folder and a
 * recording logger through a PresetServiceCollection, and a test registers a manager from it and
 * awaits LoadAsync before looking at the presets. Loading plants the built-in presets into
 * categories that are empty, and for aspects it first spreads a file without categories over the
 * six chart categories. Registering again with the same services stands for the next program
 * start.
 */
#include "AppServices.SwissEph/ChartPresetRegistration.h"
#include "Infrastructure/AppDataService.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <map>

using namespace Lumo::AppServices::SwissEph;
using Lumo::AppServices::Core::PresetServiceCollection;
using TestSupport::Await;

namespace {

class ChartPresetRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the process-wide default locale, so that results which depend on it do not vary
        // with the machine running the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The temporary folder takes the place of the user's data folder; the files appear in its
        // "Orrivel" subfolder.
        services->AppDataService = std::make_shared<Lumo::Infrastructure::AppDataService>("Orrivel", "LumoData", dir.Path());
        services->LoggerFactory = loggers;
    }

    // Groups preset names by category in the order the list presents them, and writes the default
    // of each category to `defaults`. A category without a default gets no entry there. A second
    // default in one category is reported as a failure, after which the later one replaces the
    // earlier.
    template <class List>
    static std::map<int, std::vector<std::string>> ByCategory(const List& presets, std::map<int, std::string>* defaults) {
        std::map<int, std::vector<std::string>> result;
        for (const auto& p : presets) {
            result[p->CategoryId()].push_back(p->Name());
            if (p->IsDefault()) {
                EXPECT_FALSE(defaults->contains(p->CategoryId())) << "two defaults in " << p->CategoryId();
                (*defaults)[p->CategoryId()] = p->Name();
            }
        }
        return result;
    }

    // Members are destroyed in reverse order, so the folder, declared first, goes after the logger
    // factory and the services that use it.
    TestSupport::TempDir dir;
    std::shared_ptr<TestSupport::RecordingLoggerFactory> loggers = std::make_shared<TestSupport::RecordingLoggerFactory>();
    std::shared_ptr<PresetServiceCollection> services = std::make_shared<PresetServiceCollection>();
};

TEST_F(ChartPresetRegistrationTest, FirstStartGivesTheBuiltInAspectPresets) {
    auto manager = ChartPresetRegistration::AddChartAspectsPresetManager(services)->Manager();
    Await(manager->LoadAsync());
    std::map<int, std::string> defaults;
    auto byCategory = ByCategory(manager->Presets(), &defaults);
    EXPECT_EQ(manager->Presets().Count(), 24u);
    for (int category : {12, 13, 14}) EXPECT_EQ(byCategory[category].size(), 8u) << category;
    // These categories have no built-in presets, so on a first start, with no old file to spread,
    // they stay absent from the map.
    for (int category : {6, 7, 8}) EXPECT_FALSE(byCategory.contains(category)) << category;
    EXPECT_EQ(defaults, (std::map<int, std::string>{{12, "102 Ptolemaic (Major Aspects)"},
                                                    {13, "8th Harmonic"},
                                                    {14, "102 Ptolemaic (Major Aspects)"}}));
    EXPECT_EQ(manager->GetDefaultPreset(13)->Name(), "8th Harmonic");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Orrivel" / "ChartAspectPresets.json"));
    // The list is compared in order, so it pins how the manager is put together: the file storage
    // first, then fan-out, then baselines, then the manager. Fan-out has to come before the
    // baselines, because planting looks at what each category already holds.
    EXPECT_EQ(loggers->Categories(),
              (std::vector<std::string>{"Lumo.AppServices.Core.JsonFilePresetStorage.ChartAspectPresets",
                                        "Lumo.AppServices.Core.CategoryFanOutPresetStorage.ChartAspectPresets",
                                        "Lumo.AppServices.Core.CategoryBaselinePresetStorage.ChartAspectPresets",
                                        "Lumo.AppServices.Core.PresetManager.ChartAspectPresets"}));
}

TEST_F(ChartPresetRegistrationTest, FirstStartGivesTheBuiltInBodyPresets) {
    auto manager = ChartPresetRegistration::AddChartBodiesPresetManager(services)->Manager();
    Await(manager->LoadAsync());
    std::map<int, std::string> defaults;
    ByCategory(manager->Presets(), &defaults);
    EXPECT_EQ(manager->Presets().Count(), 6u);
    EXPECT_EQ(defaults, (std::map<int, std::string>{{23, "Moon -> Saturn"},
                                                    {24, "Luminaries & Angles"},
                                                    {25, "Moon -> Pluto & Angles"},
                                                    {26, "Moon -> Pluto & Angles"},
                                                    {27, "Moon -> Mars & Angles"},
                                                    {28, "Moon -> Pluto & Angles"}}));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Orrivel" / "SelectableChartBodiesPresets.json"));
    // Body presets have no fan-out step, so one logger fewer is created than for the aspects.
    EXPECT_EQ(loggers->Categories(),
              (std::vector<std::string>{"Lumo.AppServices.Core.JsonFilePresetStorage.SelectableChartBodiesPresets",
                                        "Lumo.AppServices.Core.CategoryBaselinePresetStorage.SelectableChartBodiesPresets",
                                        "Lumo.AppServices.Core.PresetManager.SelectableChartBodiesPresets"}));
}

TEST_F(ChartPresetRegistrationTest, AClearedCategoryIsPlantedAgainAtTheNextStart) {
    {
        auto manager = ChartPresetRegistration::AddChartAspectsPresetManager(services)->Manager();
        Await(manager->LoadAsync());
        // Iterates over a copy, because each deletion changes the live collection.
        for (const auto& p : manager->Presets().ToVector())
            if (p->CategoryId() == 13) Await(manager->DeletePresetAsync(p));
        // 24 presets less the 8 of category 13.
        EXPECT_EQ(manager->Presets().Count(), 16u);
    }
    // The next run plants category 13 again; the others keep what they hold.
    auto manager = ChartPresetRegistration::AddChartAspectsPresetManager(services)->Manager();
    Await(manager->LoadAsync());
    EXPECT_EQ(manager->Presets().Count(), 24u);
    EXPECT_EQ(manager->GetDefaultPreset(13)->Name(), "8th Harmonic");
}

TEST_F(ChartPresetRegistrationTest, AnAspectFileFromBeforeCategoriesIsFannedOutOnce) {
    std::filesystem::create_directories(dir.Path() / "Orrivel");
    // Neither entry has a "Category" key, which is what marks the file as older than categories.
    // The second name differs from the built-in "8th Harmonic" in letter case only, so this also
    // checks that the two count as the same preset.
    TestSupport::WriteFile(dir.Path() / "Orrivel" / "ChartAspectPresets.json",
                           R"([{"Items":[0,30],"Name":"Mine","IsDefault":true},{"Items":[0,45],"Name":"8TH HARMONIC"}])");
    auto manager = ChartPresetRegistration::AddChartAspectsPresetManager(services)->Manager();
    Await(manager->LoadAsync());
    std::map<int, std::string> defaults;
    auto byCategory = ByCategory(manager->Presets(), &defaults);
    // The names come back in a different order from the file, which lists "Mine" first.
    for (int category : {6, 7, 8}) EXPECT_EQ(byCategory[category], (std::vector<std::string>{"8TH HARMONIC", "Mine"}));
    // The old "8TH HARMONIC" stands for the built-in default of the solar-arc category.
    EXPECT_EQ(byCategory[13].size(), 9u);
    // "Mine" is the default in the file and remains so in category 7, which has no built-ins. In
    // 12 and 13 the built-in choice of default takes over.
    EXPECT_EQ(defaults[13], "8TH HARMONIC");
    EXPECT_EQ(defaults[12], "102 Ptolemaic (Major Aspects)");
    EXPECT_EQ(defaults[7], "Mine");
    // Two presets in six categories give 12, and three times 7 built-ins give 21, so 33 in all.
    // The eighth built-in is left out because the old "8TH HARMONIC" already fills its place.
    EXPECT_EQ(manager->Presets().Count(), 2u * 6u + 3u * 7u);  // each directed category adds 7 of its 8 built-ins
    EXPECT_TRUE(loggers->Logger()->Contains("to categorized presets: 2 preset(s) fanned out across 6 categories"));
}

// Regression: one preset whose category no chart offers made the whole file malformed, so every
// preset vanished from the manager. Such a preset is kept through load and save and never offered.
TEST_F(ChartPresetRegistrationTest, PresetsOfCategoriesNoChartOffersSurviveLoadAndSave) {
    std::filesystem::create_directories(dir.Path() / "Orrivel");
    const auto aspectFile = dir.Path() / "Orrivel" / "ChartAspectPresets.json";
    const auto bodyFile = dir.Path() / "Orrivel" / "SelectableChartBodiesPresets.json";
    // Category 99 is known to no chart. The second entry has a known category but no "IsDefault",
    // which is why category 7 ends up without a default below.
    TestSupport::WriteFile(aspectFile, R"([{"Items":[0,30],"Category":99,"Name":"Future","IsDefault":true},)"
                                       R"({"Items":[0,45],"Category":7,"Name":"Mine"}])");
    TestSupport::WriteFile(bodyFile, R"([{"BodyNumbers":[0,1],"Category":99,"Name":"Future"}])");

    auto aspects = ChartPresetRegistration::AddChartAspectsPresetManager(services)->Manager();
    Await(aspects->LoadAsync());
    std::map<int, std::string> defaults;
    auto byCategory = ByCategory(aspects->Presets(), &defaults);
    EXPECT_EQ(byCategory[99], std::vector<std::string>{"Future"});
    EXPECT_EQ(byCategory[7], std::vector<std::string>{"Mine"});
    // The file exists but holds nothing for category 12, so the built-ins are planted there:
    // planting goes by category, not by whether there is a file.
    EXPECT_EQ(byCategory[12].size(), 8u);
    EXPECT_EQ(aspects->GetDefaultPreset(7), nullptr);
    EXPECT_FALSE(loggers->Logger()->Contains("malformed"));

    auto bodies = ChartPresetRegistration::AddChartBodiesPresetManager(services)->Manager();
    Await(bodies->LoadAsync());
    // Six built-in presets plus the one of category 99.
    EXPECT_EQ(bodies->Presets().Count(), 7u);

    // The first load wrote the planted baselines back; the unknown categories went with them.
    const std::string aspectText = TestSupport::ReadFile(aspectFile);
    const std::string bodyText = TestSupport::ReadFile(bodyFile);
    // The text is searched as written, with a blank after the colon, so a change in the JSON
    // layout fails here too.
    EXPECT_NE(aspectText.find("\"Category\": 99"), std::string::npos) << aspectText;
    EXPECT_NE(bodyText.find("\"Category\": 99"), std::string::npos) << bodyText;
    EXPECT_FALSE(std::filesystem::exists(aspectFile.string() + ".bak"));
}

} // namespace
