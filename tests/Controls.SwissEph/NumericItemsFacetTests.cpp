/*
 * Checks editable lists of numbers, degrees and arcs, from the wrapping of a single value up to a
 * whole facet with its add, delete and preset commands. Numbers are first loaded into the facet's
 * observable items; once Activate has run, a change to those items also reaches the model vector
 * and the change callback. The order of loading, activating and editing therefore decides what a
 * test sees. The fixture owns the model, the lock flag, the callback counter and the recorded
 * messages, and hands them to the facet through references and lambdas. A stub preset and manager
 * at the end cover presets whose numbers cannot be read.
 */
#include "FacetTestSupport.h"

#include "AppServices.Core/PresetBase.h"
#include "AppServices.SwissEph/ChartAspectsPreset.h"
#include "Controls.SwissEph/ViewModels/NumericItemsFacet.h"
#include "PresentationServices/CollectionManagers/NumericItemsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using Lumo::AppServices::SwissEph::AspectListCategory;
using Lumo::AppServices::SwissEph::ChartAspectsPreset;
using Lumo::Controls::SwissEph::ViewModels::NumericItemKind;
using Lumo::Controls::SwissEph::ViewModels::NumericItemsFacet;
using Lumo::PresentationServices::CollectionManagers::NumericItemsManager;
using Lumo::PresentationServices::ViewModels::ObservableDouble;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Normalize360, BringsDegreesIntoZeroTo360) {
    struct Case {
        double In, Out;
    };
    // The tiny negative input guards a rounding trap: doubles near 360 lie about 5.7e-14 apart, so
    // -1e-15 + 360 rounds to exactly 360, which is outside the half-open range. The expected
    // result is 0.
    for (const Case c : {Case{370, 10}, Case{-30, 330}, Case{720, 0}, Case{360, 0}, Case{-0.0, 0}, Case{-1e-15, 0},
                         Case{359.5, 359.5}, Case{0, 0}}) {
        const double out = NumericItemsManager::Normalize360(c.In);
        EXPECT_EQ(out, c.Out) << "in " << c.In;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit needs a check of its own.
        EXPECT_FALSE(std::signbit(out)) << "in " << c.In << " gave a negative zero";
    }
    // NaN compares unequal even to itself, so it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(NumericItemsManager::Normalize360(NaN)));
}

TEST(ObservantCollection, AnElementsEditArrivesAsAResetUntilTheElementLeaves) {
    NumericItemsManager::Items items;
    int resets = 0;
    // Only resets are counted, so the two Add calls below leave the counter at 0 and the first
    // edit brings it to 1.
    items.CollectionChanged.Subscribe([&](const auto& change) {
        if (change.Action == Lumo::ListChangeAction::Reset) ++resets;
    });
    auto a = std::make_shared<ObservableDouble>(1.0);
    auto b = std::make_shared<ObservableDouble>(2.0);
    items.Add(a);
    items.Add(b);
    a->SetValue(5.0);
    EXPECT_EQ(resets, 1);
    items.Remove(a);
    a->SetValue(6.0);
    EXPECT_EQ(resets, 1) << "a removed element is still followed";
    items.Clear();  // one reset of its own
    EXPECT_EQ(resets, 2);
    // The local pointer keeps b alive after Clear, so it can still be edited and would raise the
    // counter if the collection were still subscribed to it.
    b->SetValue(7.0);
    EXPECT_EQ(resets, 2) << "a cleared element is still followed";
}

TEST(NumericItemsManager, PopulateAppendsWithoutClearingOrNormalising) {
    NumericItemsManager manager;
    NumericItemsManager::Items items;
    // The second call must add to the first: 1 + 2 values give a count of 3, with 400 and -5 left
    // unwrapped. Wrapping is left to the code that knows the kind of number.
    manager.PopulateNumericItems({10}, items);
    manager.PopulateNumericItems({400, -5}, items);
    ASSERT_EQ(items.Count(), 3u);
    EXPECT_EQ(items[1]->Value(), 400);
    EXPECT_EQ(items[2]->Value(), -5);
}

// A preset whose numbers cannot be read, as one stored by an earlier version.
class UnreadablePreset final : public Lumo::AppServices::Core::PresetBase,
                               public Lumo::Controls::Contracts::Interfaces::INumericPreset<double> {
public:
    UnreadablePreset() : PresetBase("old") {}
    // Both overloads throw, so the failure occurs whether the numbers are read through a const or
    // a non-const preset.
    std::vector<double>& Items() override { throw Lumo::JsonException("unreadable"); }
    const std::vector<double>& Items() const override { throw Lumo::JsonException("unreadable"); }
};

class NumericFacetTest : public ::testing::Test {
protected:
    // Builds a facet over the fixture's model and loads its items, but leaves Activate to the
    // test, so loading does not count as a change. A second call in the same test overwrites the
    // model the first facet also refers to. The lambdas capture the fixture, so the facet must not
    // outlive it.
    std::unique_ptr<NumericItemsFacet<ChartAspectsPreset>> Build(NumericItemKind kind, std::vector<double> start,
                                                                 std::optional<std::int32_t> category =
                                                                     static_cast<std::int32_t>(AspectListCategory::ChartNatal)) {
        model = std::move(start);
        auto facet = std::make_unique<NumericItemsFacet<ChartAspectsPreset>>(
            [this] { return locked; }, kind, presets.Aspects, model, dialog,
            [this](const QString& title, const QString& message, QWidget*) { infos.push_back(title + "|" + message); },
            [](const std::string& name, const std::vector<double>& values) {
                return std::make_shared<ChartAspectsPreset>(name, values, AspectListCategory::ChartNatal);
            },
            [this] { ++changes; }, category);
        NumericItemsManager().PopulateNumericItems(model, facet->Items());
        return facet;
    }
    // Reads the numbers from the grid items rather than the model, so a test can check the two
    // sides separately.
    static std::vector<double> Values(NumericItemsFacet<ChartAspectsPreset>& facet) {
        std::vector<double> values;
        for (const auto& e : facet.Items()) values.push_back(e->Value());
        return values;
    }

    FacetTests::RealPresetManagers presets;
    std::shared_ptr<FacetTests::FakeNameDialog> dialog = std::make_shared<FacetTests::FakeNameDialog>();
    std::vector<double> model;
    // Read through a lambda on each query, so a test can flip it after the facet is built.
    bool locked = false;
    int changes = 0;
    // Each message is stored as title, a bar, then the text.
    std::vector<QString> infos;
};

TEST_F(NumericFacetTest, AddAcceptsOnlyValidNewNumbersOfItsKind) {
    auto degrees = Build(NumericItemKind::ZodiacDegrees, {90});
    struct Case {
        double Value;
        bool Accepted;
    };
    // Degrees must lie in 0 <= value < 360, so 0 passes and 360 does not. 90 is in range but
    // refused because the list already holds it.
    for (const Case c : {Case{0, true}, Case{359.9, true}, Case{360, false}, Case{-1, false}, Case{NaN, false},
                         Case{90, false}})
        EXPECT_EQ(degrees->AddCmd().CanExecute(c.Value), c.Accepted) << "degrees " << c.Value;

    auto arcs = Build(NumericItemKind::Arc, {1.5});
    // Arcs must be greater than 0 and are not capped at a full circle, so 400 passes while 0
    // fails.
    for (const Case c : {Case{0, false}, Case{-2, false}, Case{400, true}, Case{1.5, false}, Case{NaN, false}})
        EXPECT_EQ(arcs->AddCmd().CanExecute(c.Value), c.Accepted) << "arc " << c.Value;

    locked = true;
    // 45 is in range and not yet listed, so only the lock can refuse it.
    EXPECT_FALSE(degrees->AddCmd().CanExecute(45));
    EXPECT_FALSE(degrees->PresetCommands().NewCmd().CanExecute());
}

TEST_F(NumericFacetTest, FillingBeforeActivateReachesNeitherModelNorOwner) {
    auto facet = Build(NumericItemKind::ZodiacDegrees, {});
    // Without Activate, 400 stays as loaded in the grid and is not wrapped to 40.
    NumericItemsManager().PopulateNumericItems({400}, facet->Items());
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(facet->Items()[0]->Value(), 400);
}

TEST_F(NumericFacetTest, AnEditedDegreeIsNormalisedInGridAndModelWithOneCallback) {
    auto facet = Build(NumericItemKind::ZodiacDegrees, {10, 20});
    facet->Activate();
    // Wrapping 400 to 40 alters the grid a second time, yet the whole edit must produce a single
    // callback.
    facet->Items()[1]->SetValue(400);
    EXPECT_EQ(facet->Items()[1]->Value(), 40);
    EXPECT_EQ(model, (std::vector<double>{10, 40}));
    EXPECT_EQ(changes, 1);

    facet->AddCmd().Execute(-30.0 + 360.0);  // 330 appended at the end, no sorting
    EXPECT_EQ(model, (std::vector<double>{10, 40, 330}));
    // Delete takes the element pointers themselves, not their values. Edit, add and delete make
    // the three callbacks expected below.
    facet->DeleteCmd().Execute(std::vector{facet->Items()[0]});
    EXPECT_EQ(model, (std::vector<double>{40, 330}));
    EXPECT_EQ(changes, 3);
}

TEST_F(NumericFacetTest, ArcsAreKeptAsEntered) {
    auto facet = Build(NumericItemKind::Arc, {5});
    facet->Activate();
    facet->Items()[0]->SetValue(400);
    EXPECT_EQ(model, (std::vector<double>{400}));
}

TEST_F(NumericFacetTest, DeleteNeedsAGivenNonEmptyListAndNoLock) {
    auto facet = Build(NumericItemKind::ZodiacDegrees, {10});
    using List = NumericItemsFacet<ChartAspectsPreset>::ElementList;
    // A missing list and a list that is present but empty are separate cases, and both disable the
    // command.
    EXPECT_FALSE(facet->DeleteCmd().CanExecute(List{}));
    EXPECT_FALSE(facet->DeleteCmd().CanExecute(List{std::vector<std::shared_ptr<ObservableDouble>>{}}));
    EXPECT_TRUE(facet->DeleteCmd().CanExecute(List{std::vector{facet->Items()[0]}}));
    locked = true;
    EXPECT_FALSE(facet->DeleteCmd().CanExecute(List{std::vector{facet->Items()[0]}}));
    facet->DeleteCmd().Execute(List{});  // a missing list does nothing
    EXPECT_EQ(facet->Items().Count(), 1u);
}

TEST_F(NumericFacetTest, ApplyingADegreePresetMergesNormalisedAndSorted) {
    auto facet = Build(NumericItemKind::ZodiacDegrees, {20, 10});
    facet->Activate();
    // 380 wraps to 20, which the preset and the grid both hold already, so the merge keeps one 20:
    // {20, 10} with {20, 380, 30} gives {10, 20, 30}.
    auto preset = std::make_shared<ChartAspectsPreset>("p", std::vector<double>{20, 380, 30}, AspectListCategory::ChartNatal);
    facet->PresetCommands().ApplyCmd().Execute(preset);
    EXPECT_EQ(Values(*facet), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(model, (std::vector<double>{10, 20, 30}));
    EXPECT_TRUE(infos.empty());
}

TEST_F(NumericFacetTest, ApplyingAnArcPresetKeepsItsNumbersAsStored) {
    auto facet = Build(NumericItemKind::Arc, {5});
    // 400 must not become 40 for arcs, but merging and sorting still apply: {5} with {400, 1}
    // gives {1, 5, 400}.
    facet->PresetCommands().ApplyCmd().Execute(
        std::make_shared<ChartAspectsPreset>("p", std::vector<double>{400, 1}, AspectListCategory::ChartNatal));
    EXPECT_EQ(Values(*facet), (std::vector<double>{1, 5, 400}));
}

TEST_F(NumericFacetTest, CapturingStoresTheNumbersSortedInTheListsCategory) {
    auto facet = Build(NumericItemKind::ZodiacDegrees, {120, 0, 90});
    // The fake dialog supplies this as the name of the new preset.
    dialog->Answer = "Mine";
    FacetTests::Run(facet->PresetCommands().NewCmd());
    std::shared_ptr<ChartAspectsPreset> stored;
    for (const auto& p : presets.Aspects->Presets())
        if (p->Name() == "Mine") stored = p;
    // Stops the test here if no preset was found, since the checks below dereference the pointer.
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Items(), (std::vector<double>{0, 90, 120}));
    EXPECT_EQ(stored->Category(), AspectListCategory::ChartNatal);
    EXPECT_FALSE(stored->IsDefault());
    // Looks in the file on disk, because the manager's list alone would not show that the preset
    // was saved.
    EXPECT_NE(TestSupport::ReadFile(presets.Folder() / "Orrivel" / "ChartAspectPresets.json").find("\"Mine\""),
              std::string::npos);
}

TEST_F(NumericFacetTest, PresetsFollowTheCategoryAndEveryChangeIsAnnounced) {
    auto natal = Build(NumericItemKind::ZodiacDegrees, {}, static_cast<std::int32_t>(AspectListCategory::ChartNatal));
    // No category means no filter, so this facet must list every preset the manager holds.
    auto all = Build(NumericItemKind::ZodiacDegrees, {}, std::nullopt);
    TestSupport::Await(presets.Aspects->AddPresetAsync(
        std::make_shared<ChartAspectsPreset>("Natal own", std::vector<double>{0}, AspectListCategory::ChartNatal)));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(natal->Presets().empty());
    for (const auto& p : natal->Presets()) EXPECT_EQ(p->Category(), AspectListCategory::ChartNatal);
    EXPECT_EQ(all->Presets().size(), presets.Aspects->Presets().Count());
    // The preset added above is itself natal, so this strict comparison relies on the manager
    // already holding presets of other categories.
    EXPECT_LT(natal->Presets().size(), all->Presets().size());

    int announced = 0;
    natal->PropertyChanged().Subscribe([&](const std::string& name) { announced += name == "Presets"; });
    // This preset falls outside the natal filter, yet its arrival must still be announced. The
    // test asks for at least one notice and does not fix the number.
    TestSupport::Await(presets.Aspects->AddPresetAsync(
        std::make_shared<ChartAspectsPreset>("Other kind", std::vector<double>{0}, AspectListCategory::ChartTransit)));
    EXPECT_GE(announced, 1);
}

TEST_F(NumericFacetTest, DisposeEmptiesTheGridAndKeepsTheModel) {
    auto facet = Build(NumericItemKind::ZodiacDegrees, {10, 20});
    facet->Activate();
    // Emptying the grid after Activate must not be taken for a user's deletion, which would wipe
    // the model and call the owner.
    facet->Dispose();
    EXPECT_EQ(facet->Items().Count(), 0u);
    EXPECT_EQ(model, (std::vector<double>{10, 20}));
    EXPECT_EQ(changes, 0);
}

TEST_F(NumericFacetTest, AnUnsupportedKindIsRefused) {
    // Caught by hand rather than with EXPECT_THROW because the message, parameter name and
    // offending value are checked too.
    try {
        Build(static_cast<NumericItemKind>(7), {});
        FAIL() << "kind 7 was accepted";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), "Unsupported numeric item kind.");
        EXPECT_EQ(e.ParamName(), "kind");
        EXPECT_EQ(e.ActualValue(), "7");
    }
}

// A preset manager that only holds a list, for a preset kind the application does not store.
class ListOnlyManager final : public Lumo::Controls::Contracts::Interfaces::IPresetManager<UnreadablePreset> {
public:
    Lumo::ObservableList<PresetPtr>& Presets() override { return m_presets; }
    // This and the other operations finish at once without touching the list, so code awaiting
    // them simply carries on.
    QCoro::Task<void> AddPresetAsync(PresetPtr) override { co_return; }
    QCoro::Task<void> SetDefaultPreset(PresetPtr) override { co_return; }
    QCoro::Task<void> ClearDefaultPreset() override { co_return; }
    QCoro::Task<void> DeletePresetAsync(PresetPtr) override { co_return; }
    QCoro::Task<void> RenamePreset(std::string, PresetPtr) override { co_return; }
    QCoro::Task<void> ReplacePreset(PresetPtr) override { co_return; }
    QCoro::Task<void> SaveAsync() override { co_return; }
    QCoro::Task<void> LoadAsync() override { co_return; }

private:
    Lumo::ObservableList<PresetPtr> m_presets;
};

TEST(NumericFacetIncompatiblePreset, IsReportedOnceAndTheListIsResorted) {
    std::vector<double> model{30, 10};
    std::vector<QString> infos;
    // The model and message list are declared before the facet because it refers to both and must
    // be destroyed first. This facet gets no change callback and no category.
    NumericItemsFacet<UnreadablePreset> facet(
        [] { return false; }, NumericItemKind::ZodiacDegrees, std::make_shared<ListOnlyManager>(), model,
        std::make_shared<FacetTests::FakeNameDialog>(),
        [&](const QString& title, const QString& message, QWidget*) { infos.push_back(title + "|" + message); },
        [](const std::string&, const std::vector<double>&) { return std::make_shared<UnreadablePreset>(); }, nullptr,
        std::nullopt);
    NumericItemsManager().PopulateNumericItems(model, facet.Items());
    // The exception thrown while reading the preset must not escape the command; it becomes one
    // message to the user.
    facet.PresetCommands().ApplyCmd().Execute(std::make_shared<UnreadablePreset>());
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "Incompatible Preset|The selected preset was created using an earlier application version that "
                        "is not compatible with this version. Please replace or delete the preset.");
    // Nothing could be merged, but the sort still runs, turning {30, 10} into {10, 30}.
    ASSERT_EQ(facet.Items().Count(), 2u);
    EXPECT_EQ(facet.Items()[0]->Value(), 10);
    EXPECT_EQ(facet.Items()[1]->Value(), 30);
}

} // namespace
