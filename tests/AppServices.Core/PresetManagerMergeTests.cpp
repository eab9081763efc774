// The three-way merge of a save: what the file held at the last read or write (base), what the
// user has now (local) and what another process left in the file since (file).
#include "PresetTestTypes.h"

#include "AppServices.Core/PresetManager.h"
#include "TestSupport/Await.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace PresetTests;
using Lumo::AppServices::Core::PresetManager;
using TestSupport::Await;

namespace {

// Makes the live list look like `records`: presets of the same name and category keep their object
// and take the record's value and flag; the others are created; the rest are removed.
void SetLocal(PresetManager<TestPreset>& manager, const std::vector<Record>& records) {
    auto live = manager.Presets().ToVector();
    PresetList wanted;
    for (const auto& r : records) {
        PresetPtr found;
        for (const auto& p : live) {
            auto existing = ToRecord(*p);
            if (existing.Name == r.Name && existing.Category == r.Category) found = p;
        }
        if (found) {
            found->Value = r.Value;
            found->SetIsDefault(r.IsDefault);
        } else {
            found = MakePreset(r);
        }
        wanted.push_back(found);
    }
    manager.Presets().Clear();
    for (auto& p : wanted) manager.Presets().Add(p);
}

struct MergeCase {
    const char* Name;
    const char* Base;
    const char* Local;
    const char* File;  // "<unreadable>" for a file with nothing readable
    const char* Expected;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.Name; }

class PresetMergeTest : public ::testing::TestWithParam<MergeCase> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_P(PresetMergeTest, SaveMergesFileChangesMadeSinceTheLoad) {
    const auto& c = GetParam();
    auto storage = std::make_shared<FakeStorage>();
    storage->File = Parse(c.Base);
    PresetManager<TestPreset> manager(storage);
    Await(manager.LoadAsync());

    SetLocal(manager, Parse(c.Local));
    // Another process writes the file after the load and before this save reads it.
    std::string file = c.File;
    storage->BeforeRead = [&] {
        if (file == "<unreadable>") storage->File.reset();
        else storage->File = Parse(file);
    };
    Await(manager.SaveAsync());

    EXPECT_EQ(Describe(manager.Presets()), c.Expected) << c.Name;
    ASSERT_TRUE(storage->File.has_value());
    EXPECT_EQ(Describe(*storage->File), c.Expected) << c.Name;

    // What was written is the new baseline: saving again over an unchanged file changes nothing.
    storage->BeforeRead = nullptr;
    Await(manager.SaveAsync());
    EXPECT_EQ(Describe(manager.Presets()), c.Expected) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    ThreeWay, PresetMergeTest,
    ::testing::Values(
        MergeCase{"UnchangedEverywhere", "A@1 B@1*", "A@1 B@1*", "A@1 B@1*", "A@1 B@1*"},
        MergeCase{"AddedElsewhere", "A@1", "A@1", "A@1 C@1", "A@1 C@1"},
        MergeCase{"AddedHere", "A@1", "A@1 C@1", "A@1", "A@1 C@1"},
        MergeCase{"AddedOnBothSidesUnderOneKeyKeepsLocal", "", "C@1=x", "C@1=y", "C@1=x"},
        MergeCase{"DeletedElsewhereUnchangedHere", "A@1 B@1", "A@1 B@1", "A@1", "A@1"},
        MergeCase{"DeletedElsewhereChangedHereIsKept", "A@1 B@1", "A@1 B@1=x", "A@1", "A@1 B@1=x"},
        MergeCase{"DeletedElsewhereMadeDefaultHereIsKept", "A@1 B@1", "A@1 B@1*", "A@1", "A@1 B@1*"},
        MergeCase{"DeletedElsewhereAlreadyDefaultIsDropped", "A@1 B@1*", "A@1 B@1*", "A@1", "A@1"},
        MergeCase{"DeletedHereStaysDeleted", "A@1 B@1", "A@1", "A@1 B@1", "A@1"},
        MergeCase{"DeletedHereChangedElsewhereStaysDeleted", "A@1 B@1", "A@1", "A@1 B@1=y", "A@1"},
        MergeCase{"ChangedElsewhereTakesStoredVersion", "A@1 B@1", "A@1 B@1", "A@1=y B@1", "A@1=y B@1"},
        MergeCase{"ChangedOnBothSidesKeepsLocal", "A@1", "A@1=x", "A@1=y", "A@1=x"},
        MergeCase{"DefaultChangedElsewhere", "A@1* B@1", "A@1* B@1", "A@1 B@1*", "A@1 B@1*"},
        MergeCase{"DefaultChangedOnBothSidesLocalWins", "A@1* B@1 C@1", "A@1 B@1* C@1", "A@1 B@1 C@1*", "A@1 B@1* C@1"},
        MergeCase{"DefaultClearedHereStaysClearedWhileItsPresetLives", "A@1* B@1", "A@1 B@1", "A@1 B@1*", "A@1 B@1"},
        MergeCase{"DefaultPresetDeletedHereTakesFileDefault", "A@1* B@1", "B@1", "A@1 B@1*", "B@1*"},
        MergeCase{"FileUnchangedKeepsLocalAsIs", "A@1* B@1", "B@1", "A@1* B@1", "B@1"},
        MergeCase{"TwoFileDefaultsInOneScopeKeepOnlyTheFirst", "A@1", "A@1", "A@1* B@1*", "A@1* B@1"},
        MergeCase{"TwoLoadedDefaultsLoseTheSecondWhenTheFileChanges", "A@1* B@1*", "A@1* B@1*", "A@1* B@1* C@1", "A@1* B@1 C@1"},
        MergeCase{"TwoLoadedDefaultsStayWhileTheFileIsUnchanged", "A@1* B@1*", "A@1* B@1*", "A@1* B@1*", "A@1* B@1*"},
        MergeCase{"ScopesResolveIndependently", "A@1* A@2*", "A@1 A@2*", "A@1* A@2 B@2*", "A@1 A@2 B@2*"},
        MergeCase{"UncategorizedScope", "U* V", "U* V", "U V*", "U V*"},
        MergeCase{"CategorizedAndUncategorizedOfOneNameAreDistinct", "U U@1", "U=x U@1", "U U@1=y", "U=x U@1=y"},
        MergeCase{"DuplicateKeysInFileTakeTheFirst", "A@1", "A@1", "A@1=y A@1=z", "A@1=y"},
        MergeCase{"UnreadableFileWritesLocal", "A@1 B@1", "A@1", "<unreadable>", "A@1"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
