/*
 * Tests the preset manager's list operations, its questions to the user and the way it loads and
 * saves through a fake storage. Start puts a file into the storage, loads it and resets the save
 * counter; after that a test acts on the manager and compares Live, the list in memory, with
 * Stored, the file. The two normally agree after an action, and the failed-save test shows when
 * they part. Later tests use gates and failure hooks to control when a load or save finishes,
 * which makes overlapping calls repeatable. A few tests cover the name helpers and change
 * notifications without a manager.
 */
#include "PresetTestTypes.h"

#include "AppServices.Core/PresetManager.h"
#include "AppServices.Core/PresetNames.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace PresetTests;
using Lumo::AppServices::Core::PresetManager;
using TestSupport::Await;
namespace PresetNames = Lumo::AppServices::Core::PresetNames;

namespace {

// Adding and renaming ask the same question when the name is taken.
const std::string ReplaceQuestion = "A preset with the same name already exists. Do you want to replace it?";

class PresetManagerTest : public ::testing::Test {
protected:
    // Loading sorts by culture-sensitive name, so the order in the expected texts depends on the
    // default locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A manager loaded from a file holding `file`.
    void Start(const std::string& file) {
        storage->File = Parse(file);
        manager = std::make_unique<PresetManager<TestPreset>>(storage, prompt, logger, notifier);
        Await(manager->LoadAsync());
        // Leaves the tests counting their own saves. The load itself does not raise ReadCount,
        // which the declined actions rely on when they expect zero.
        storage->SaveCount = 0;
    }
    // The category is part of the match: nullopt finds just an uncategorized preset, and a name
    // present in two categories needs the right number. No match gives null.
    PresetPtr Find(const std::string& name, std::optional<int> category) {
        for (const auto& p : manager->Presets()) {
            auto r = ToRecord(*p);
            if (r.Name == name && r.Category == category) return p;
        }
        return nullptr;
    }
    std::string Live() { return Describe(manager->Presets()); }
    // Keeps "no file" apart from a stored empty list, which is described as an empty text.
    std::string Stored() { return storage->File ? Describe(*storage->File) : "<none>"; }

    std::shared_ptr<FakeStorage> storage = std::make_shared<FakeStorage>();
    std::shared_ptr<FakePrompt> prompt = std::make_shared<FakePrompt>();
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    // Null until Start or the test itself creates it, so Find and Live must not be called earlier.
    std::unique_ptr<PresetManager<TestPreset>> manager;
};

TEST(PresetNamesTest, IdentityKeysAndScopes) {
    CategorizedTestPreset categorized("Major", 7, "v");
    TestPreset plain("Major", "v");
    // The key is the category in decimal, a 0x01 character and the name; without a category it is
    // the bare name, so the two presets called Major stay distinct. The escape ends here because M
    // is no hex digit. A name starting with A to F would be swallowed by it and need a split
    // literal.
    EXPECT_EQ(PresetNames::IdentityKey(categorized), std::string("7\x01Major"));
    EXPECT_EQ(PresetNames::IdentityKey(plain), "Major");
    EXPECT_EQ(PresetNames::DefaultScope(categorized), 7);
    // Uncategorized presets share the smallest 32-bit integer as their scope.
    EXPECT_EQ(PresetNames::DefaultScope(plain), -2147483648LL);
    CategorizedTestPreset negative("", -3, "v");
    // The separator stays even when the name is empty.
    EXPECT_EQ(PresetNames::IdentityKey(negative), std::string("-3\x01"));
}

TEST(PresetNamesTest, OrdinalIgnoreCaseFoldsCase) {
    EXPECT_TRUE(PresetNames::EqualsOrdinalIgnoreCase("8th harmonic", "8TH Harmonic"));
    // Accepts either treatment of the sharp s. It fails only if the mixed-case spelling matches
    // while the one in capitals does not.
    EXPECT_TRUE(PresetNames::EqualsOrdinalIgnoreCase("Straße", "STRASSE") ||
                !PresetNames::EqualsOrdinalIgnoreCase("Straße", "Strasse")); // folding, not locale rules
    EXPECT_FALSE(PresetNames::EqualsOrdinalIgnoreCase("Major", "Majors"));
    // By plain character codes "Banana" would come first, since B is 66 and a is 97.
    EXPECT_LT(PresetNames::CompareOrdinalIgnoreCase("apple", "Banana"), 0);
}

TEST_F(PresetManagerTest, LoadSortsByCultureSensitiveNameKeepingEqualNamesInOrder) {
    // The two entries called "same" are stored with category 2 ahead of 1. They must keep that
    // order, so the sort has to be stable and must not use the category as a tie-breaker.
    Start("cherry@1 Banana@1 apple@1 same@2=first same@1=second");
    EXPECT_EQ(Live(), "apple@1 Banana@1 cherry@1 same@2=first same@1=second");
}

TEST_F(PresetManagerTest, LoadKeepsTwoDefaultsOfOneScopeAndGetDefaultReturnsTheFirst) {
    Start("A@1* B@1* C@2 U*");
    // Loading does not repair a second default in a scope; both flags stay, and the lookup settles
    // on the first in list order.
    EXPECT_EQ(Live(), "A@1* B@1* C@2 U*");
    EXPECT_EQ(manager->GetDefaultPreset(1), Find("A", 1));
    EXPECT_EQ(manager->GetDefaultPreset(2), nullptr);
    // An uncategorized default never answers for a category, not even the smallest integer.
    EXPECT_EQ(manager->GetDefaultPreset(PresetNames::UncategorizedScope), nullptr);
}

TEST_F(PresetManagerTest, AddingANameOfAnotherCategoryAddsWithoutAsking) {
    Start("Major@1*");
    Await(manager->AddPresetAsync(MakePreset(Parse("Major@2=x")[0])));
    EXPECT_TRUE(prompt->Asked.empty());
    EXPECT_EQ(Live(), "Major@1* Major@2=x");
    EXPECT_EQ(Stored(), "Major@1* Major@2=x");
}

TEST_F(PresetManagerTest, AddingOverTheDefaultOfACategoryReplacesItAndInheritsTheDefault) {
    Start("Major@1* Minor@1");
    // Not marked as default itself, so the star expected below can come only from the preset it
    // replaces.
    auto added = MakePreset(Parse("Major@1=x")[0]);
    Await(manager->AddPresetAsync(added));
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].first, "Confirmation Required");
    EXPECT_EQ(prompt->Asked[0].second, ReplaceQuestion);
    EXPECT_EQ(Live(), "Major@1=x* Minor@1");
    // The given object itself joins the list, so a caller's pointer stays valid for later calls.
    EXPECT_EQ(Find("Major", 1), added);
    EXPECT_EQ(Stored(), "Major@1=x* Minor@1");
}

TEST_F(PresetManagerTest, AnUncategorizedPresetMatchesAnyCategoryOfItsName) {
    Start("Major@1");
    Await(manager->AddPresetAsync(MakePreset(Parse("Major=x")[0])));
    ASSERT_EQ(prompt->Asked.size(), 1u);
    // The missing category matches Major in category 1. The newcomer takes its place and stays
    // uncategorized.
    EXPECT_EQ(Live(), "Major=x");
}

TEST_F(PresetManagerTest, TheMatchIsLookedUpAgainAfterTheQuestion) {
    Start("Major@1* Minor@1");
    // While the user is being asked, the list changes: the matching preset is gone.
    prompt->WhileAsking = [&] { manager->Presets().Remove(Find("Major", 1)); };
    // The old Major was the default, but it has left by the time the answer arrives. The new one
    // is simply added and inherits no flag, hence no star below.
    Await(manager->AddPresetAsync(MakePreset(Parse("Major@1=x")[0])));
    EXPECT_EQ(Live(), "Major@1=x Minor@1");
}

struct DeclineCase {
    const char* Name;
    // Gets the manager and a lookup as arguments, because the cases are created before any fixture
    // exists and so cannot hold presets of their own.
    std::function<QCoro::Task<void>(PresetManager<TestPreset>&, std::function<PresetPtr(std::string, int)>)> Act;
};

void PrintTo(const DeclineCase& c, std::ostream* os) { *os << c.Name; }

class DeclineTest : public PresetManagerTest, public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(DeclineTest, DecliningChangesNothingAndSavesNothing) {
    Start("A@1* B@1 C@2*");
    prompt->Answer = false;
    Await(GetParam().Act(*manager, [&](std::string n, int c) { return Find(n, c); }));
    EXPECT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(Live(), "A@1* B@1 C@2*");
    EXPECT_EQ(Stored(), "A@1* B@1 C@2*");
    EXPECT_EQ(storage->SaveCount, 0);
    // The file is not even read: a refusal ends the action before the save starts.
    EXPECT_EQ(storage->ReadCount, 0);
}

// Each action is chosen to reach a question. Adding A and renaming B to "A" clash with the A
// already in category 1, while delete and replace ask in any case.
INSTANTIATE_TEST_SUITE_P(
    AnyQuestion, DeclineTest,
    ::testing::Values(
        DeclineCase{"Add", [](auto& m, auto) { return m.AddPresetAsync(MakePreset(Parse("A@1=x")[0])); }},
        DeclineCase{"Delete", [](auto& m, auto find) { return m.DeletePresetAsync(find("A", 1)); }},
        DeclineCase{"Replace", [](auto& m, auto) { return m.ReplacePreset(MakePreset(Parse("B@1=x")[0])); }},
        DeclineCase{"Rename", [](auto& m, auto find) { return m.RenamePreset("A", find("B", 1)); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PresetManagerTest, DeleteAsksByNameAndRemovesThatPreset) {
    Start("A@1* A@2 B@1");
    // The question names just A, although two presets bear that name. The one passed in, from
    // category 2, has to go and the default in category 1 has to stay.
    Await(manager->DeletePresetAsync(Find("A", 2)));
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].second, "Delete the preset named A?");
    EXPECT_EQ(Live(), "A@1* B@1");
    EXPECT_EQ(Stored(), "A@1* B@1");
}

TEST_F(PresetManagerTest, ReplacePutsTheReplacementInPlaceWithTheOldDefaultFlag) {
    Start("A@1* B@1");
    auto replacement = MakePreset(Parse("A@1=x")[0]);
    Await(manager->ReplacePreset(replacement));
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].second, "Replace the preset named A using the current settings?");
    // The list now holds the passed object; its star in the stored text comes from the old A.
    EXPECT_EQ(Find("A", 1), replacement);
    EXPECT_EQ(Stored(), "A@1=x* B@1");
}

TEST_F(PresetManagerTest, ReplacingAPresetNoLongerListedChangesAndSavesNothing) {
    Start("A@1 B@1");
    Await(manager->ReplacePreset(MakePreset(Parse("Gone@1=x")[0])));
    // The question still appears, since the search for the preset to replace comes after the
    // answer. Finding none ends the action without a save.
    EXPECT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(Live(), "A@1 B@1");
    EXPECT_EQ(storage->SaveCount, 0);
}

TEST_F(PresetManagerTest, RenamingToItsOwnNameAsksNothingAndSaves) {
    Start("A@1 B@1");
    Await(manager->RenamePreset("A", Find("A", 1)));
    // A preset is no clash with itself, yet the rename still counts as an action and saves.
    EXPECT_TRUE(prompt->Asked.empty());
    EXPECT_EQ(storage->SaveCount, 1);
}

TEST_F(PresetManagerTest, RenamingToANameOfAnotherCategoryAsksNothing) {
    Start("A@1 B@2*");
    Await(manager->RenamePreset("B", Find("A", 1)));
    EXPECT_TRUE(prompt->Asked.empty());
    // Names need to be unique only within a category, so both presets called B may stand, and the
    // default of category 2 is untouched.
    EXPECT_EQ(Live(), "B@1 B@2*");
    EXPECT_EQ(Stored(), "B@1 B@2*");
}

TEST_F(PresetManagerTest, RenamingOverADefaultOfTheSameScopeReplacesItAndTakesTheDefault) {
    Start("A@1=a B@1=b* C@1=c");
    // Fetched before the rename, because the name "A" finds nothing afterwards. The pointer then
    // shows that the object survived under its new name.
    auto renamed = Find("A", 1);
    Await(manager->RenamePreset("B", renamed));
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].second, ReplaceQuestion);
    // The value "a" stays with the renamed preset, while the star comes from the old B that it
    // pushed out.
    EXPECT_EQ(Live(), "B@1=a* C@1=c");
    EXPECT_EQ(Find("B", 1), renamed);
    EXPECT_EQ(Stored(), "B@1=a* C@1=c");
}

TEST_F(PresetManagerTest, SetDefaultClearsOnlyItsOwnCategory) {
    Start("A@1* B@1 C@2* U*");
    Await(manager->SetDefaultPreset(Find("B", 1)));
    // U is uncategorized and so lies in a scope of its own; setting a default in category 1 leaves
    // its flag alone.
    EXPECT_EQ(Live(), "A@1 B@1* C@2* U*");
    EXPECT_EQ(Stored(), "A@1 B@1* C@2* U*");
}

TEST_F(PresetManagerTest, SetDefaultOfAnUncategorizedPresetClearsEveryOtherDefault) {
    Start("A@1* C@2* U V*");
    Await(manager->SetDefaultPreset(Find("U", std::nullopt)));
    // An uncategorized default reaches across scopes: the flags in categories 1 and 2 go, as does
    // that of V.
    EXPECT_EQ(Live(), "A@1 C@2 U* V");
}

TEST_F(PresetManagerTest, ClearDefaultOfACategoryAndOfAll) {
    Start("A@1* C@2* U*");
    Await(manager->ClearDefaultPreset(1));
    // A given category clears that one alone; C and the uncategorized U stay default until the
    // call without an argument.
    EXPECT_EQ(Stored(), "A@1 C@2* U*");
    Await(manager->ClearDefaultPreset());
    EXPECT_EQ(Stored(), "A@1 C@2 U");
}

TEST_F(PresetManagerTest, AFailedSaveIsLoggedReportedAndKeepsTheChange) {
    Start("A@1 B@1");
    storage->FailSave = [] { throw Lumo::IOException("disk full"); };
    Await(manager->SetDefaultPreset(Find("B", 1)));  // completes normally
    // The change is not rolled back. The list in memory runs ahead of the file until a later save
    // succeeds.
    EXPECT_EQ(Live(), "A@1 B@1*");
    EXPECT_EQ(Stored(), "A@1 B@1");
    ASSERT_EQ(notifier->Messages.size(), 1u);
    EXPECT_EQ(notifier->Messages[0], "The preset changes could not be saved: disk full");
    auto entries = logger->Entries();
    // Checked with ASSERT because the lines below index the entry. The log text is fixed and
    // carries the exception separately, whereas the user's message includes its text.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, Lumo::Logging::LogLevel::Error);
    EXPECT_EQ(entries[0].Message, "The preset collection could not be saved");
    EXPECT_TRUE(entries[0].Exception);

    // The next save tries again against a correct baseline: the change reaches the file.
    storage->FailSave = nullptr;
    // The failed write must not count as the last known file state. If it did, moving the default
    // to B would no longer look like a local change, and the old file could win the merge.
    Await(manager->SaveAsync());
    EXPECT_EQ(Stored(), "A@1 B@1*");
    // Called directly, a failing save propagates.
    storage->FailSave = [] { throw Lumo::IOException("disk full"); };
    EXPECT_THROW(Await(manager->SaveAsync()), Lumo::IOException);
}

TEST_F(PresetManagerTest, AbsentEntriesOfTheStorageAreSkipped) {
    // Makes the storage return lists with null entries. They have to be skipped both on load and
    // when a save reads the file again, which the added C brings about.
    storage->WithGaps = true;
    Start("B@1 A@1*");
    EXPECT_EQ(Live(), "A@1* B@1");
    storage->BeforeRead = [&] { storage->File = Parse("A@1* B@1 C@1"); };
    Await(manager->SaveAsync());
    EXPECT_EQ(Live(), "A@1* B@1 C@1");
    EXPECT_EQ(Stored(), "A@1* B@1 C@1");
}

TEST_F(PresetManagerTest, WithoutPromptEveryConfirmationCountsAsGranted) {
    storage->File = Parse("A@1 B@1");
    // Created with the storage alone; the prompt, logger and notifier are optional.
    manager = std::make_unique<PresetManager<TestPreset>>(storage);
    Await(manager->LoadAsync());
    Await(manager->DeletePresetAsync(Find("A", 1)));
    EXPECT_EQ(Stored(), "B@1");
}

TEST(PresetManagerConstructionTest, RefusesAMissingStorage) {
    try {
        // Uses try and catch instead of EXPECT_THROW so that the parameter name can be checked as
        // well.
        PresetManager<TestPreset> m(nullptr);
        FAIL();
    } catch (const Lumo::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "storage");
    }
}

TEST_F(PresetManagerTest, ConcurrentLoadsShareOneAndAFailedLoadIsRetried) {
    storage->File = Parse("A@1");
    manager = std::make_unique<PresetManager<TestPreset>>(storage);
    // Keeps the first load pending, so the second call arrives while it is still running and has
    // to join it.
    storage->LoadGate.emplace();
    storage->FailLoad = [] { throw Lumo::IOException("busy"); };
    auto first = manager->LoadAsync();
    auto second = manager->LoadAsync();
    storage->LoadGate->SetResult();
    EXPECT_THROW(Await(first), Lumo::IOException);
    EXPECT_THROW(Await(second), Lumo::IOException);
    // One read served both callers, and both received its failure.
    EXPECT_EQ(storage->LoadCount, 1);
    EXPECT_EQ(Live(), "");

    storage->FailLoad = nullptr;
    // Takes the gate away, so the retry runs straight through.
    storage->LoadGate.reset();
    Await(manager->LoadAsync());
    Await(manager->LoadAsync());
    // The failed read and one good read make two. The last call found the list loaded and did not
    // read again.
    EXPECT_EQ(storage->LoadCount, 2);
    EXPECT_EQ(Live(), "A@1");
}

TEST_F(PresetManagerTest, ALoadThatFailsAtOnceIsNotKept) {
    storage->FailLoad = [] { throw Lumo::IOException("gone"); };
    manager = std::make_unique<PresetManager<TestPreset>>(storage);
    // With no gate the load fails before LoadAsync returns. A manager that stores the running load
    // must not keep this finished failure, or each later call would get it again.
    EXPECT_THROW(Await(manager->LoadAsync()), Lumo::IOException);
    storage->FailLoad = nullptr;
    Await(manager->LoadAsync());
    EXPECT_EQ(storage->LoadCount, 2);
}

TEST_F(PresetManagerTest, ASaveBeforeTheLoadKeepsLivePresetsAndAddsStoredOnes) {
    storage->File = Parse("A@1=file B@1*");
    manager = std::make_unique<PresetManager<TestPreset>>(storage);
    // Nothing was loaded, so there is no earlier file state to compare with. The live A wins over
    // the stored one, and B is taken over instead of being treated as deleted.
    Await(manager->AddPresetAsync(MakePreset(Parse("A@1=mine")[0])));
    EXPECT_EQ(storage->LoadCount, 1);  // the save read through the storage's load
    EXPECT_EQ(Live(), "A@1=mine B@1*");
    EXPECT_EQ(Stored(), "A@1=mine B@1*");
    // A load that completes afterwards replaces the live list with the loaded one.
    storage->File = Parse("Z@1");
    Await(manager->LoadAsync());
    EXPECT_EQ(Live(), "Z@1");
}

TEST_F(PresetManagerTest, OverlappingChangesSaveInTurnEachOverThePreviousWrite) {
    Start("A@1 B@1 C@1");
    storage->SaveGate.emplace();
    // The order matters: the first change runs up to its held write, and the second then alters
    // the list and queues its own save behind it.
    auto first = manager->SetDefaultPreset(Find("A", 1));
    auto second = manager->DeletePresetAsync(Find("C", 1));
    // The second save waits for the first one's write: it has not even read the file yet.
    EXPECT_EQ(storage->ReadCount, 1);
    storage->SaveGate->SetResult();
    Await(first);
    Await(second);
    EXPECT_FALSE(storage->Overlapped);
    EXPECT_EQ(storage->SaveCount, 2);
    // The second save merges against what the first one wrote, so both the new default and the
    // deletion reach the file.
    EXPECT_EQ(Stored(), "A@1* B@1");
}

TEST_F(PresetManagerTest, ListChangesAreNotifiedAndSubscribersMayReadTheManager) {
    Start("A@1 B@1");
    std::vector<Lumo::ListChangeAction> actions;
    PresetPtr seenDefault;
    // The handler refers to local variables and runs while the list is being changed, so both
    // variables are declared ahead of the subscription.
    manager->Presets().CollectionChanged.Subscribe([&](const Lumo::ListChange<PresetPtr>& change) {
        actions.push_back(change.Action);
        seenDefault = manager->GetDefaultPreset(1);  // re-entering the manager under its own lock
    });
    Await(manager->AddPresetAsync(MakePreset(Parse("C@1*")[0])));
    // Has to hold before front() is used, which needs a non-empty vector.
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), Lumo::ListChangeAction::Add);
    // No preset was default at the start, so the handler can only have found C, already listed
    // with its flag.
    EXPECT_EQ(seenDefault, Find("C", 1));
}

TEST(PresetBaseTest, NotifiesOnlyRealChanges) {
    TestPreset p("A", "v");
    std::vector<std::string> changing, changed;
    // Notes the flag as it is at the moment of the notification. "IsDefault0" therefore proves
    // that changing fires before the value is set, and "Name1" that the flag was on when the
    // rename began.
    p.PropertyChanging().Subscribe([&](const std::string& n) { changing.push_back(n + (p.IsDefault() ? "1" : "0")); });
    p.PropertyChanged().Subscribe([&](const std::string& n) { changed.push_back(n); });
    // Both setters receive the value already held and must stay silent.
    p.SetName("A");
    p.SetIsDefault(false);
    EXPECT_TRUE(changed.empty());
    p.SetIsDefault(true);
    p.SetName("B");
    EXPECT_EQ(changing, (std::vector<std::string>{"IsDefault0", "Name1"}));
    EXPECT_EQ(changed, (std::vector<std::string>{"IsDefault", "Name"}));
}

} // namespace
