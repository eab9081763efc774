/*
 * Exercises the two wrappers that sit between a preset manager and its file, along with the check
 * that recognises files written before categories. The fan-out wrapper turns an old list into one
 * copy per category, and the baseline wrapper fills empty categories with built-in presets. Both
 * act on the first load, write the result through the inner storage, and keep it in memory if that
 * write fails or the file cannot be read. Most tests share one inner file storage that counts
 * saves and can be told to fail, then compare the returned list, the stored text and the log.
 */
#include "CategorizedTestTypes.h"

#include "AppServices.Core/CategoryBaselinePresetStorage.h"
#include "AppServices.Core/CategoryFanOutPresetStorage.h"
#include "AppServices.Core/JsonFilePresetStorage.h"
#include "AppServices.Core/PresetFileFormat.h"
#include "AppServices.Core/PresetManager.h"
#include "Infrastructure/AppDataService.h"
#include "Infrastructure/JsonFileStoreCore.h"
#include "TestSupport/Await.h"
#include "TestSupport/NotPlainFiles.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace PresetTests;
using namespace Lumo::AppServices::Core;
using TestSupport::Await;
using Lumo::Logging::LogLevel;

namespace {

// Built-in presets: category 1 has "Alpha" and a default "8th Harmonic"; category 2 a default "Beta"
// and a second default "Gamma" (which must lose its flag); category 3 has none.
CatList BuiltIns() { return Cats("Alpha@1 8th_Harmonic@1* Beta@2* Gamma@2*"); }

// The category ids vary by test while the built-ins stay the same, so passing {1, 3} gives one
// category with built-ins and one without. The copy function hands the default flag on as it is,
// so several defaults can meet in one category and the storage has to settle them.
std::shared_ptr<const PresetCategoryFanOut<CatPreset>> FanOutOver(std::vector<std::int32_t> categories) {
    return std::make_shared<PresetCategoryFanOut<CatPreset>>(
        std::move(categories),
        [](const CatPreset& p, std::int32_t category) {
            return std::make_shared<CatPreset>(p.Name(), p.Items, category, p.IsDefault());
        },
        [] { return BuiltIns(); });
}

// The function returns all four built-ins whatever categories are passed, and the storage uses
// just those of the described categories: with {1} it plants two presets, Alpha and 8th Harmonic.
std::shared_ptr<const PresetCategoryBaselines<CatPreset>> BaselinesOver(std::vector<std::int32_t> categories) {
    return std::make_shared<PresetCategoryBaselines<CatPreset>>(std::move(categories), [] { return BuiltIns(); });
}

// Joins the messages of one level, so comparing the whole text also proves that nothing else was
// logged at that level, which a search for one message would not.
std::string LogText(const TestSupport::RecordingLogger& logger, LogLevel level) {
    std::string text;
    for (const auto& e : logger.Entries())
        if (e.Level == level) text += e.Message + "\n";
    return text;
}

class StorageWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    std::filesystem::path File() const { return dir / "Presets.json"; }
    // Parses what is on disk rather than trusting a returned list. Text that cannot be read as a
    // list counts as an empty one, so an empty result does not tell the two apart.
    std::string StoredNames() {
        auto text = TestSupport::ReadFile(File());
        return Names(CatOptions().ReadList<CatPreset>(text).value_or(CatList{}));
    }

    TestSupport::TempDir dir;
    // Works on the same path as File(), so a test can change the file behind the storage's back
    // and see what the next read makes of it.
    std::shared_ptr<FileStorage> file = std::make_shared<FileStorage>(dir / "Presets.json");
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
};

// Two separate flags, because a plain "no" and "could not tell" both give false and differ only in
// the warning.
struct PredatesCase {
    const char* Name;
    const char* Content;  // nullptr: no file
    bool Predates;
    bool Warned;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const PredatesCase& c, std::ostream* os) { *os << c.Name; }

class PredatesCategoriesTest : public StorageWrapperTest, public ::testing::WithParamInterface<PredatesCase> {};

TEST_P(PredatesCategoriesTest, RecognisesFilesWrittenBeforeCategories) {
    const auto& c = GetParam();
    if (c.Content) TestSupport::WriteFile(File(), c.Content);
    EXPECT_EQ(PresetFileFormat::PredatesCategories(File().string(), *logger), c.Predates);
    std::string warning = "Could not determine whether " + File().string() +
                          " predates categorized presets; leaving it untouched.";
    // Compared with the flag rather than just expected, so the cases without a warning also fail
    // if one is logged.
    EXPECT_EQ(logger->Contains(warning), c.Warned);
}

// One object without the exact key "Category" makes an array old, even after a categorized one,
// and "category" in lower case does not count. An array that starts with a non-object is not taken
// for an old file, although a later object lacks the key. Empty and blank files pass quietly,
// while broken JSON gives the warning.
INSTANTIATE_TEST_SUITE_P(
    Files, PredatesCategoriesTest,
    ::testing::Values(PredatesCase{"Missing", nullptr, false, false},
                      PredatesCase{"Empty", "", false, false},
                      PredatesCase{"WhiteSpace", " \n\t ", false, false},
                      PredatesCase{"EmptyArray", "[]", false, false},
                      PredatesCase{"NotAnArray", R"({"Name":"a"})", false, false},
                      PredatesCase{"FirstLacksCategory", R"([{"Name":"a"}])", true, false},
                      PredatesCase{"LaterLacksCategory", R"([{"Name":"a","Category":1},{"Name":"b"}])", true, false},
                      PredatesCase{"FirstIsANumber", R"([1,{"Name":"b"}])", false, false},
                      PredatesCase{"AllCategorized", R"([{"Name":"a","Category":1}])", false, false},
                      PredatesCase{"CategoryMatchedExactly", R"([{"Name":"a","category":1}])", true, false},
                      PredatesCase{"Unparsable", "[{", false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StorageWrapperTest, AnOldFileIsFannedOutOnceAndRewritten) {
    TestSupport::WriteFile(File(), R"([{"Name":"Major","Items":[0,90]},{"Name":"8TH_HARMONIC","Items":[45]},)"
                                   R"({"Name":"apex","Items":[],"IsDefault":true}])");
    CategoryFanOutPresetStorage<CatPreset> fanOut(file, FanOutOver({1, 2, 3}), logger);
    auto loaded = Await(fanOut.LoadAsync());
    // Category 1: the old "8TH_HARMONIC" takes the built-in default by name ignoring case, is the only
    // default, and the built-in is not added; category 2: the last built-in default remembered wins
    // over the old default "apex"; category 3: the old presets alone, keeping their default.
    EXPECT_EQ(Names(loaded),
              "8TH_HARMONIC@1* Alpha@1 apex@1 Major@1 "
              "8TH_HARMONIC@2 apex@2 Beta@2 Gamma@2* Major@2 "
              "8TH_HARMONIC@3 apex@3* Major@3");
    // A single save writes the whole upgrade. The 12 presets in the log message below are 3 old
    // ones times 3 categories, plus Alpha in category 1 and Beta and Gamma in category 2; the
    // built-in 8th Harmonic is left out because the old preset has its name.
    EXPECT_EQ(file->SaveCount, 1);
    EXPECT_EQ(StoredNames(), Names(loaded));
    EXPECT_EQ(loaded[3]->Items, (std::vector<int>{0, 90}));  // copies keep their lists
    EXPECT_EQ(loaded[4]->Items, std::vector<int>{45});
    // Index 0 and index 4 are the same old preset in categories 1 and 2. They must be separate
    // objects, or a change made in one category would show up in the other.
    EXPECT_NE(loaded[0], loaded[4]);
    EXPECT_TRUE(logger->Contains("Upgraded " + File().string() + " to categorized presets: 3 preset(s) fanned out "
                                 "across 3 categories, 12 preset(s) written."));

    // Once per run: a later load passes through.
    TestSupport::WriteFile(File(), R"([{"Name":"again"}])");
    auto again = Await(fanOut.LoadAsync());
    // A preset without a category reads as category 0, which shows that this second old file came
    // through without being upgraded.
    EXPECT_EQ(Names(again), "again@0");
    EXPECT_EQ(file->SaveCount, 1);
}

// With no file there is nothing to upgrade, so the fan-out adds no built-ins and writes nothing.
// Filling a missing file is the baseline wrapper's part.
TEST_F(StorageWrapperTest, ACategorizedOrMissingFileIsNotFannedOut) {
    CategoryFanOutPresetStorage<CatPreset> fanOut(file, FanOutOver({1, 2}), logger);
    EXPECT_TRUE(Await(fanOut.LoadAsync()).empty());
    EXPECT_EQ(file->SaveCount, 0);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(StorageWrapperTest, AFailedUpgradeWriteIsHeldInMemoryAndReappliedUntilASave) {
    TestSupport::WriteFile(File(), R"([{"Name":"Major"}])");
    // Makes the inner save throw, yet the load must still return the upgraded list and only log
    // the error. Category 1 gets Major plus two built-ins and category 3 just Major, hence the 4
    // presets in the message.
    file->FailSave = [] { throw Lumo::IOException("read-only"); };
    CategoryFanOutPresetStorage<CatPreset> fanOut(file, FanOutOver({1, 3}), logger);
    auto loaded = Await(fanOut.LoadAsync());
    EXPECT_EQ(Names(loaded), "8th_Harmonic@1* Alpha@1 Major@1 Major@3");
    EXPECT_EQ(LogText(*logger, LogLevel::Error),
              "Could not write the upgrade of " + File().string() +
                  " to categorized presets: 4 preset(s) are held in memory until the first save.\n");
    // The file still holds the old preset: reading it gives the upgrade again.
    EXPECT_EQ(Names(*Await(fanOut.ReadCurrentAsync())), "8th_Harmonic@1* Alpha@1 Major@1 Major@3");

    file->FailSave = nullptr;
    // A successful save ends the pending state. If it stayed pending, the read below would fan out
    // Other instead of returning it in category 0.
    Await(fanOut.SaveAsync(loaded));
    TestSupport::WriteFile(File(), R"([{"Name":"Other"}])");  // an old file again, but nothing is pending
    EXPECT_EQ(Names(*Await(fanOut.ReadCurrentAsync())), "Other@0");
}

TEST_F(StorageWrapperTest, AnOldFileThatCannotBeReadIsLeftAsItIs) {
    // Valid JSON whose object lacks a category, so the file is recognised as old, but the text in
    // place of the list makes reading the presets fail. The fan-out then offers the built-ins of
    // category 1 alone and must not save, as that would wipe out Major.
    std::string old = R"([{"Name":"Major","Items":"not a list"}])";
    TestSupport::WriteFile(File(), old);
    CategoryFanOutPresetStorage<CatPreset> fanOut(file, FanOutOver({1}), logger);
    auto loaded = Await(fanOut.LoadAsync());
    EXPECT_EQ(Names(loaded), "8th_Harmonic@1* Alpha@1");
    EXPECT_EQ(file->SaveCount, 0);
    EXPECT_EQ(TestSupport::ReadFile(File()), old);
    EXPECT_TRUE(logger->Contains(File().string() + " predates categorized presets but could not be read, so it is "
                                 "left as it is: 2 baseline preset(s) are held in memory until the first save."));
    EXPECT_TRUE(fanOut.LastLoadDegraded());
}

// Category 3 is empty as well but has no built-ins, so the message counts 2 filled categories. Of
// the two defaults in category 2 the first one, Beta, keeps its flag here; in the fan-out the last
// one, Gamma, wins.
TEST_F(StorageWrapperTest, AMissingFileIsPlantedWithEveryEmptyCategory) {
    CategoryBaselinePresetStorage<CatPreset> baselines(file, BaselinesOver({1, 2, 3}), logger);
    auto loaded = Await(baselines.LoadAsync());
    EXPECT_EQ(Names(loaded), "8th_Harmonic@1* Alpha@1 Beta@2* Gamma@2");
    EXPECT_EQ(StoredNames(), Names(loaded));
    EXPECT_TRUE(logger->Contains("Topped up " + File().string() +
                                 ": 4 baseline preset(s) planted in 2 previously empty category(ies)."));
}

TEST_F(StorageWrapperTest, OnlyEmptyCategoriesArePlantedAndOnlyOnTheFirstLoad) {
    // One preset is enough to make category 1 count as filled, so neither Alpha nor 8th Harmonic
    // is added beside Mine.
    TestSupport::WriteFile(File(), CatOptions().WriteList(Cats("Mine@1")));
    CategoryBaselinePresetStorage<CatPreset> baselines(file, BaselinesOver({1, 2}), logger);
    EXPECT_EQ(Names(Await(baselines.LoadAsync())), "Beta@2* Gamma@2 Mine@1");
    // The user empties category 2; nothing is planted again during this run...
    TestSupport::WriteFile(File(), CatOptions().WriteList(Cats("Mine@1")));
    EXPECT_EQ(Names(Await(baselines.LoadAsync())), "Mine@1");
    // ...but the next run plants it again and writes it.
    CategoryBaselinePresetStorage<CatPreset> nextRun(file, BaselinesOver({1, 2}), logger);
    EXPECT_EQ(Names(Await(nextRun.LoadAsync())), "Beta@2* Gamma@2 Mine@1");
    EXPECT_EQ(StoredNames(), "Beta@2* Gamma@2 Mine@1");
}

TEST_F(StorageWrapperTest, AFailedTopUpIsPlantedAgainByTheNextManagerSave) {
    file->FailSave = [] { throw Lumo::IOException("locked"); };
    // Held by a shared pointer because the manager works through this same wrapper. The wrapper
    // has to remember the failed top-up between the load and the later save.
    auto baselines = std::make_shared<CategoryBaselinePresetStorage<CatPreset>>(file, BaselinesOver({1, 2}), logger);
    PresetManager<CatPreset> manager(baselines);
    Await(manager.LoadAsync());
    EXPECT_EQ(Names(manager.Presets().ToVector()), "8th_Harmonic@1* Alpha@1 Beta@2* Gamma@2");
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_TRUE(logger->Contains("Could not write the top-up of " + File().string() +
                                 ": 4 baseline preset(s) are held in memory until the first save."));

    // The next save reads the (still missing) file, plants the baselines into it, merges and writes.
    file->FailSave = nullptr;
    // Mine goes into category 2, which already has Beta and Gamma from the baselines. The stored
    // list must hold all five presets, so the addition neither replaces the planted ones nor
    // disturbs the default.
    Await(manager.AddPresetAsync(std::make_shared<CatPreset>("Mine", std::vector<int>{1}, 2)));
    EXPECT_EQ(StoredNames(), "8th_Harmonic@1* Alpha@1 Beta@2* Gamma@2 Mine@2");
    EXPECT_EQ(Names(manager.Presets().ToVector()), StoredNames());
}

TEST_F(StorageWrapperTest, AnUnreadableFileIsNotToppedUp) {
    // Broken JSON, unlike a missing file, may still hold the user's presets. The baselines are
    // therefore shown from memory only, and the text on disk has to stay the same.
    TestSupport::WriteFile(File(), "[{");
    CategoryBaselinePresetStorage<CatPreset> baselines(file, BaselinesOver({1}), logger);
    EXPECT_EQ(Names(Await(baselines.LoadAsync())), "8th_Harmonic@1* Alpha@1");
    EXPECT_EQ(TestSupport::ReadFile(File()), "[{");
    EXPECT_TRUE(logger->Contains(File().string() + " could not be read, so it is left as it is: 2 baseline preset(s) "
                                 "are held in memory until the first save."));
    // Nothing readable stays nothing: the manager then keeps its list as it is.
    EXPECT_FALSE(Await(baselines.ReadCurrentAsync()).has_value());
}

TEST_F(StorageWrapperTest, WrappersReportTheInnerFile) {
    // Nested in the order the registration uses, fan-out inside and baselines outside, so the path
    // and the content have to pass through both layers. No logger is given, as the wrappers can be
    // built without one.
    auto fanOut = std::make_shared<CategoryFanOutPresetStorage<CatPreset>>(file, FanOutOver({1}));
    CategoryBaselinePresetStorage<CatPreset> outer(fanOut, BaselinesOver({1}));
    EXPECT_EQ(outer.FilePath(), File().string());
    EXPECT_FALSE(outer.LastLoadDegraded());
    auto preset = Cats("A@1")[0];
    EXPECT_EQ(outer.ContentOf(*preset), R"({"Items":[],"Category":1,"Name":"A"})");

    // A storage that is not file-backed has no path and is never degraded.
    struct MemoryStorage final : Interfaces::IPresetStorage<CatPreset> {
        QCoro::Task<void> SaveAsync(CatList) override { co_return; }
        QCoro::Task<CatList> LoadAsync() override { co_return CatList{}; }
        QCoro::Task<std::optional<CatList>> ReadCurrentAsync() override { co_return std::nullopt; }
        std::string ContentOf(const CatPreset& p) const override { return p.Name(); }
    };
    CategoryFanOutPresetStorage<CatPreset> overMemory(std::make_shared<MemoryStorage>(), FanOutOver({1}));
    EXPECT_EQ(overMemory.FilePath(), "");
    EXPECT_FALSE(overMemory.LastLoadDegraded());
    EXPECT_EQ(overMemory.ContentOf(*preset), "A");
}

TEST(PresetCategoryDescriptionTest, RefusesBadArguments) {
    auto copy = [](const CatPreset& p, std::int32_t c) { return std::make_shared<CatPreset>(p.Name(), p.Items, c); };
    auto create = [] { return CatList{}; };
    // Runs one construction and checks both the message and the parameter name. A missing
    // exception is recorded as a non-fatal failure, so the remaining cases still run; an exception
    // of an unrelated type is not caught here and fails the test.
    auto expectArgument = [](auto make, const std::string& message, const std::string& param) {
        try {
            make();
            ADD_FAILURE() << "no error for " << param;
        } catch (const Lumo::ArgumentException& e) {
            EXPECT_EQ(e.Message(), message);
            EXPECT_EQ(e.ParamName(), param);
        }
    };
    using FanOut = PresetCategoryFanOut<CatPreset>;
    using Baselines = PresetCategoryBaselines<CatPreset>;
    expectArgument([&] { FanOut({}, copy); }, "At least one category is required.", "categoryIds");
    // The two equal ids are not neighbours, so a check that compared only adjacent entries would
    // miss them.
    expectArgument([&] { FanOut({1, 2, 1}, copy); }, "The categories must be distinct.", "categoryIds");
    expectArgument([&] { FanOut({1}, nullptr); }, "Value cannot be null.", "withCategory");
    expectArgument([&] { Baselines({}, create); }, "At least one category is required.", "categoryIds");
    expectArgument([&] { Baselines({3, 3}, create); }, "The categories must be distinct.", "categoryIds");
    expectArgument([&] { Baselines({1}, nullptr); }, "Value cannot be null.", "createBaselinePresets");

    TestSupport::TempDir dir;
    auto file = std::make_shared<FileStorage>(dir / "x.json");
    // Each construction has one bad argument and one good one, so the reported name can only refer
    // to the bad one.
    expectArgument([&] { CategoryFanOutPresetStorage<CatPreset>(nullptr, FanOutOver({1})); }, "Value cannot be null.", "inner");
    expectArgument([&] { CategoryFanOutPresetStorage<CatPreset>(file, nullptr); }, "Value cannot be null.", "fanOut");
    expectArgument([&] { CategoryBaselinePresetStorage<CatPreset>(nullptr, BaselinesOver({1})); }, "Value cannot be null.", "inner");
    expectArgument([&] { CategoryBaselinePresetStorage<CatPreset>(file, nullptr); }, "Value cannot be null.", "baselines");
    // Without a built-in presets function the fan-out merges nothing.
    FanOut plain({1}, copy);
    // The first call fetches the function and the second runs it. An omitted function is replaced
    // by one that returns an empty list, so it can be called without a null check.
    EXPECT_TRUE(plain.BuiltInPresets()().empty());
}

} // namespace

// Regression: a link to /dev/zero in place of a preset file was read until the memory ran out (and a
// named pipe held the load for ever), both by the store and by the check for a file written before
// categories. Each is an unreadable file now: the load ends, nothing is planted over it, and it
// stays as it was.
class PresetFileNotPlainTest : public StorageWrapperTest, public ::testing::WithParamInterface<TestSupport::NotPlainFile> {};

TEST_P(PresetFileNotPlainTest, IsLeftAsItIsAndTheLoadEnds) {
    auto appData = std::make_shared<Lumo::Infrastructure::AppDataService>("Orrivel", "LumoData", dir.Path());
    // Uses the real JSON storage instead of the counting test storage, because how the file is
    // opened and read is the very thing under test.
    auto stored = std::make_shared<JsonFilePresetStorage<CatPreset>>("Presets", appData, CatOptions(), false, logger);
    const std::filesystem::path path = stored->FilePath();
    // The store's own size limit is passed in, so the oversized case keeps pace if the limit
    // changes.
    TestSupport::MakeNotPlainFile(path, GetParam(), Lumo::Infrastructure::MaxJsonFileBytes);
    // A description is compared before and after instead of the content, since reading a pipe or
    // an endless device in the test itself would not finish either.
    const std::string before = TestSupport::Describe(path);
    EXPECT_FALSE(PresetFileFormat::PredatesCategories(path.string(), *logger));
    EXPECT_TRUE(logger->Contains("Could not determine whether " + path.string() +
                                 " predates categorized presets; leaving it untouched."));

    CategoryFanOutPresetStorage<CatPreset> fanOut(stored, FanOutOver({1}), logger);
    auto loaded = Await(fanOut.LoadAsync());
    // The check could not tell whether the file is old, so the fan-out offers no built-ins even in
    // memory. That differs from a file known to be old whose presets cannot be read.
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(fanOut.LastLoadDegraded());
    // The wording differs from the "is malformed" message for broken JSON: here reading failed
    // before there was any text to parse.
    EXPECT_TRUE(logger->Contains("JSON file '" + path.string() + "' could not be read; treating it as absent"));
    EXPECT_EQ(TestSupport::Describe(path), before);
}

// Each kind becomes a test of its own with a fresh fixture and temporary folder, so one special
// file cannot affect the next.
INSTANTIATE_TEST_SUITE_P(Kinds, PresetFileNotPlainTest,
                         ::testing::Values(TestSupport::NotPlainFile::NamedPipe, TestSupport::NotPlainFile::LinkToDevZero,
                                           TestSupport::NotPlainFile::OverCap),
                         [](const auto& info) { return TestSupport::NameOf(info.param); });
