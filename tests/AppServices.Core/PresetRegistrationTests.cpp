/*
 * Checks that registering a preset manager wires up a working chain: a JSON file store innermost,
 * the category fan-out around it, the baseline planting around that, and the manager on top. The
 * parts are built from the shared service collection when the manager or storage is first
 * requested, not at registration. The fixture points that collection at a temporary folder and a
 * recording logger factory, so the wiring can be judged from logger names, the file on disk and
 * the manager's list. Lists are compared as text such as Built@1*: name, category, and a star for
 * the default.
 */
#include "CategorizedTestTypes.h"

#include "AppServices.Core/PresetServiceCollectionExtensions.h"
#include "Infrastructure/AppDataService.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace PresetTests;
using namespace Lumo::AppServices::Core;
using TestSupport::Await;

namespace {

// The built-ins here cover category 1 only, so category 2 gets nothing but copies of the old
// presets. The copy function passes the default flag on unchanged, which leaves it to the storage
// to settle on one default per category.
std::shared_ptr<const PresetCategoryFanOut<CatPreset>> FanOut() {
    return std::make_shared<PresetCategoryFanOut<CatPreset>>(
        std::vector<std::int32_t>{1, 2},
        [](const CatPreset& p, std::int32_t c) { return std::make_shared<CatPreset>(p.Name(), p.Items, c, p.IsDefault()); },
        [] { return Cats("Built@1*"); });
}

// Unlike the fan-out's built-ins, this list also covers category 2. Seeing Other in a result
// therefore shows that the baseline step planted it, not the fan-out.
std::shared_ptr<const PresetCategoryBaselines<CatPreset>> Baselines() {
    return std::make_shared<PresetCategoryBaselines<CatPreset>>(std::vector<std::int32_t>{1, 2},
                                                                [] { return Cats("Built@1* Other@2*"); });
}

class PresetRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale is process-wide, so it is pinned to keep the results independent of
        // the machine's regional settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        services->AppDataService = std::make_shared<Lumo::Infrastructure::AppDataService>("Orrivel", "LumoData", dir.Path());
        services->LoggerFactory = loggers;
    }
    // Creates the folder as a side effect, so a test can write the file before a storage has been
    // built. The path has to match the one the chain derives from the app data service and the
    // name "Mine".
    std::filesystem::path File() const {
        std::filesystem::create_directories(dir.Path() / "Orrivel");
        return dir.Path() / "Orrivel" / "Mine.json";
    }

    TestSupport::TempDir dir;
    // Kept by its concrete type so that tests can read the recorded logger names, and can put the
    // factory back after resetting it in the collection.
    std::shared_ptr<TestSupport::RecordingLoggerFactory> loggers = std::make_shared<TestSupport::RecordingLoggerFactory>();
    std::shared_ptr<PresetServiceCollection> services = std::make_shared<PresetServiceCollection>();
};

// Each call passes exactly one null, so the parameter name in the exception is unambiguous. The
// exception must come from the registration call itself, as the result is never used.
TEST_F(PresetRegistrationTest, AbsentDescriptionsFailAtRegistration) {
    try {
        PresetServiceCollectionExtensions::AddPresetManager<CatPreset>(services, "Mine", CatOptions(), FanOut(), nullptr, false);
        FAIL();
    } catch (const Lumo::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "categoryBaselines");
    }
    try {
        PresetServiceCollectionExtensions::AddPresetManager<CatPreset>(services, "Mine", CatOptions(), nullptr, Baselines(), false);
        FAIL();
    } catch (const Lumo::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "categoryFanOut");
    }
}

TEST_F(PresetRegistrationTest, MissingRequiredServicesFailTheFirstRequestOnly) {
    services->AppDataService.reset();
    auto registration = PresetServiceCollectionExtensions::AddPresetManager<CatPreset>(services, "Mine", CatOptions(),
                                                                                       FanOut(), Baselines(), false);
    EXPECT_THROW(registration->Manager(), Lumo::InvalidOperationException);
    // The replacement goes into the same collection after registration, so the next request must
    // look the service up afresh and must not repeat the earlier failure. With this service back,
    // the missing logger factory is the sole cause of the second exception.
    services->AppDataService = std::make_shared<Lumo::Infrastructure::AppDataService>("Orrivel", "LumoData", dir.Path());
    services->LoggerFactory.reset();
    EXPECT_THROW(registration->Storage(), Lumo::InvalidOperationException);
    services->LoggerFactory = loggers;
    EXPECT_NE(registration->Manager(), nullptr);  // no prompt and no notifier needed
}

TEST_F(PresetRegistrationTest, BuildsTheStorageChainAndTheManagerOnceWithNamedLoggers) {
    auto registration = PresetServiceCollectionExtensions::AddPresetManager<CatPreset>(services, "Mine", CatOptions(),
                                                                                       FanOut(), Baselines(), false);
    EXPECT_TRUE(loggers->Categories().empty());  // nothing is built before it is asked for
    auto manager = registration->Manager();
    EXPECT_EQ(registration->Manager(), manager);
    EXPECT_EQ(registration->Storage(), registration->Storage());
    // The loggers appear in building order, innermost storage first and manager last. The exact
    // comparison also shows that the repeated requests above built nothing a second time.
    EXPECT_EQ(loggers->Categories(), (std::vector<std::string>{"Lumo.AppServices.Core.JsonFilePresetStorage.Mine",
                                                               "Lumo.AppServices.Core.CategoryFanOutPresetStorage.Mine",
                                                               "Lumo.AppServices.Core.CategoryBaselinePresetStorage.Mine",
                                                               "Lumo.AppServices.Core.PresetManager.Mine"}));
    // The path is reached through a separate interface, which the outermost wrapper has to
    // implement too. The assertion below stops the test before a null pointer is used.
    auto* fileStorage = dynamic_cast<Interfaces::IPresetFileStorage*>(registration->Storage().get());
    ASSERT_NE(fileStorage, nullptr);
    EXPECT_EQ(fileStorage->FilePath(), File().string());

    // First start: the baselines are planted and written.
    Await(manager->LoadAsync());
    EXPECT_EQ(Names(manager->Presets().ToVector()), "Built@1* Other@2*");
    EXPECT_TRUE(std::filesystem::exists(File()));
}

// The old "built" matches the built-in Built regardless of case, so in category 1 it takes over
// the default flag and Built is not added. The fan-out runs inside the baseline step, so category
// 2 already holds copies by then and Other is not planted.
TEST_F(PresetRegistrationTest, AnOldFileIsUpgradedThroughTheRegisteredChain) {
    TestSupport::WriteFile(File(), R"([{"Name":"built","Items":[7]},{"Name":"Old","Items":[]}])");
    auto registration = PresetServiceCollectionExtensions::AddPresetManager<CatPreset>(services, "Mine", CatOptions(),
                                                                                       FanOut(), Baselines(), false);
    Await(registration->Manager()->LoadAsync());
    EXPECT_EQ(Names(registration->Manager()->Presets().ToVector()), "built@1* built@2 Old@1 Old@2");
    auto written = CatOptions().ReadList<CatPreset>(TestSupport::ReadFile(File()));
    // The file is grouped by category, whereas the manager lists the same four presets by name
    // first and category second.
    EXPECT_EQ(Names(*written), "built@1* Old@1 built@2 Old@2");
}

TEST_F(PresetRegistrationTest, AnUnparsableFileIsLeftUntouchedAndReported) {
    TestSupport::WriteFile(File(), "[{oops");
    auto registration = PresetServiceCollectionExtensions::AddPresetManager<CatPreset>(services, "Mine", CatOptions(),
                                                                                       FanOut(), Baselines(), false);
    Await(registration->Manager()->LoadAsync());
    EXPECT_EQ(Names(registration->Manager()->Presets().ToVector()), "Built@1* Other@2*");
    // Loading must not write here, or the user's damaged but perhaps recoverable text would be
    // replaced by baselines.
    EXPECT_EQ(TestSupport::ReadFile(File()), "[{oops");
    auto logger = loggers->Logger();
    EXPECT_TRUE(logger->Contains("JSON file '" + File().string() + "' is malformed; treating it as absent"));
    EXPECT_TRUE(logger->Contains(File().string() + " could not be read, so it is left as it is: 2 baseline preset(s) are "
                                 "held in memory until the first save."));
    // The first save keeps a copy of the damaged file and writes the presets held in memory.
    Await(registration->Manager()->SaveAsync());
    EXPECT_EQ(TestSupport::ReadFile(File().string() + ".bak"), "[{oops");
    EXPECT_EQ(Names(*CatOptions().ReadList<CatPreset>(TestSupport::ReadFile(File()))), "Built@1* Other@2*");
}

TEST_F(PresetRegistrationTest, AManagerOverAnotherStorage) {
    auto file = std::make_shared<FileStorage>(dir.Path() / "other.json");
    auto registration = PresetServiceCollectionExtensions::AddPresetManagerOverStorage<CatPreset>(
        services, "Other", [file] { return file; });
    EXPECT_EQ(registration->Storage(), file);
    Await(registration->Manager()->AddPresetAsync(Cats("A@1")[0]));
    EXPECT_EQ(file->SaveCount, 1);
    // A single logger shows that the supplied storage is used as it is, with no file store,
    // fan-out or baseline wrapper put around it.
    EXPECT_EQ(loggers->Categories(), std::vector<std::string>{"Lumo.AppServices.Core.PresetManager.Other"});
}

} // namespace
