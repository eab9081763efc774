/*
 * Drives the selection facet of a body list through a fixture that plays its owner. The fixture
 * holds the list of selected bodies, the lock flag and the change counter that the facet works
 * with. A test builds the facet, ticks rows, repopulates or runs a command, then reads the list
 * and the counter to see what reached the owner. Two tests at the end check the names and the
 * starting expansion of the group headings, without the fixture.
 */
#include "FacetTestSupport.h"

#include "Controls.SwissEph/ViewModels/BodyGroupCatalog.h"
#include "Controls.SwissEph/ViewModels/BodySelectionFacet.h"
#include "SwissEphemeris/CoordinateOrigin.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Lumo::AppServices::SwissEph::BodyListCategory;
using Lumo::AppServices::SwissEph::SelectableBodiesPreset;
using Lumo::Controls::SwissEph::CollectionManagers::SelectableBodiesManager;
using Lumo::Controls::SwissEph::ViewModels::BodyGroupCatalog;
using Lumo::Controls::SwissEph::ViewModels::BodySelectionFacet;
using Lumo::Controls::SwissEph::ViewModels::SelectableBodyGroup;
using Lumo::SwissEphemeris::Body;
using Lumo::SwissEphemeris::BodyType;
using Lumo::SwissEphemeris::CoordinateOrigin;
using Lumo::SwissEphemeris::EphemerisBodiesFactory;

namespace {

using FacetTests::B;
// The tests write these numbers as literals when they look up rows or compare lists: 0, 1, 4, 14,
// 17 and 1000.
const Body Sun = B(0, "Sun"), Moon = B(1, "Moon"), Mars = B(4, "Mars"), Earth = B(14, "Earth"),
           Ceres = B(17, "Ceres", BodyType::Asteroid), Asc = B(1000, "Ascendant", BodyType::DiurnalAngle);

// Keeps the order of the bodies, so comparing the result checks their sequence as well as which
// ones are selected.
std::vector<int> Numbers(const std::vector<Body>& bodies) {
    std::vector<int> numbers;
    for (const auto& b : bodies) numbers.push_back(b.Nbr);
    return numbers;
}

// The facet's callbacks capture the fixture, so a facet must not outlive it. The facets here are
// locals of the test bodies and are gone before the fixture is destroyed.
class BodyFacetTest : public ::testing::Test {
protected:
    // The owner's calling order: construct, populate, mark the initial bodies, activate.
    std::unique_ptr<BodySelectionFacet> Build(std::vector<Body> start, const std::vector<Body>& offered,
                                              bool activate = true) {
        // The starting selection has to be in `model` before the rows are marked, because the
        // marking below reads it.
        model = std::move(start);
        auto facet = std::make_unique<BodySelectionFacet>([this] { return locked; }, presets.Bodies,
                                                          static_cast<std::int32_t>(BodyListCategory::ChartNatal), model,
                                                          dialog, [this] { ++changes; });
        facet->Populate(offered);
        // Ticks the rows of the bodies in `model`. Populating comes first, since there must be
        // rows to tick.
        SelectableBodiesManager().AssignBodySelections(model, facet->Items());
        if (activate) facet->Activate();
        // The count starts from zero after the set-up, so a test sees only the callbacks its own
        // actions cause.
        changes = 0;
        return facet;
    }
    // Offers an already built facet a new list, then marks the rows again from `model`, as the
    // owner does on a change of origin. Whatever the facet put into `model` while populating
    // therefore decides which rows end up ticked.
    void Repopulate(BodySelectionFacet& facet, const std::vector<Body>& offered) {
        facet.Populate(offered);
        SelectableBodiesManager().AssignBodySelections(model, facet.Items());
    }
    // Gives null when the number is not among the current rows. The tests use the result directly,
    // so they ask only for bodies they have offered.
    static std::shared_ptr<Lumo::Controls::SwissEph::ViewModels::SelectableBody> Row(BodySelectionFacet& facet, int nbr) {
        for (const auto& row : facet.Items())
            if (row->Body().Nbr == nbr) return row;
        return nullptr;
    }
    // The rows come in the order of the given numbers, as a highlighted selection would be passed
    // to a command.
    static BodySelectionFacet::RowList Rows(BodySelectionFacet& facet, std::initializer_list<int> numbers) {
        std::vector<std::shared_ptr<Lumo::INotifyPropertyChanged>> rows;
        for (int nbr : numbers) rows.push_back(Row(facet, nbr));
        return rows;
    }

    FacetTests::RealPresetManagers presets;
    std::shared_ptr<FacetTests::FakeNameDialog> dialog = std::make_shared<FacetTests::FakeNameDialog>();
    std::vector<Body> model;
    bool locked = false;
    int changes = 0;
};

TEST_F(BodyFacetTest, SunAndEarthStandInForEachOtherAcrossOrigins) {
    const auto geo = EphemerisBodiesFactory::Build(CoordinateOrigin::Geocentric)->FilterBodies(true, false, false, false, false, false);
    const auto helio = EphemerisBodiesFactory::Build(CoordinateOrigin::Heliocentric)->FilterBodies(true, false, false, false, false, false);
    // These three checks establish what the test rests on: the Sun is offered in the first list
    // only, and the Earth is there to replace it in the second.
    ASSERT_NE(std::find(geo.begin(), geo.end(), Sun), geo.end());
    ASSERT_EQ(std::find(helio.begin(), helio.end(), Sun), helio.end());
    ASSERT_NE(std::find(helio.begin(), helio.end(), Earth), helio.end());

    auto facet = Build({Sun, Mars}, geo);
    Repopulate(*facet, helio);
    EXPECT_EQ(Numbers(model), (std::vector<int>{14, 4})) << "the Earth takes the Sun's place, in row order";
    // The exchange works backwards as well: 14 becomes 0 again, while Mars, which is in both
    // lists, stays selected throughout.
    Repopulate(*facet, geo);
    EXPECT_EQ(Numbers(model), (std::vector<int>{0, 4}));
}

TEST_F(BodyFacetTest, ABodyTheListLosesComesBackSelectedUnlessTheUserEditedInBetween) {
    auto facet = Build({Moon}, {Sun, Moon, Mars});
    // The Moon leaves the offered list and so leaves the model, but the facet remembers it until
    // it is offered again.
    Repopulate(*facet, {Sun, Mars});
    EXPECT_TRUE(model.empty());
    Repopulate(*facet, {Sun, Moon, Mars});
    EXPECT_EQ(Numbers(model), (std::vector<int>{1}));

    Repopulate(*facet, {Sun, Mars});
    Row(*facet, 4)->SetIsSelected(true);  // an edit ends the memory
    // The Moon is offered again but stays unselected, because ticking Mars in between discarded
    // what was remembered.
    Repopulate(*facet, {Sun, Moon, Mars});
    EXPECT_EQ(Numbers(model), (std::vector<int>{4}));
}

// Neither list holds an Earth to take over. Unlike the Moon in the test above, the Sun is not
// remembered, so offering it again leaves the model empty.
TEST_F(BodyFacetTest, TheSunIsNeverSetAside) {
    auto facet = Build({Sun}, {Sun, Moon});
    Repopulate(*facet, {Moon});
    Repopulate(*facet, {Sun, Moon});
    EXPECT_TRUE(model.empty());
}

// Built without activation. Ticking Mars changes its row, yet the model still holds only the Moon
// and no callback is made.
TEST_F(BodyFacetTest, PopulatingBeforeActivateTouchesNeitherModelNorOwner) {
    auto facet = Build({Moon}, {Sun, Moon}, false);
    facet->Populate({Sun, Moon, Mars});
    Row(*facet, 4)->SetIsSelected(true);
    EXPECT_EQ(Numbers(model), (std::vector<int>{1}));
    EXPECT_EQ(changes, 0);
}

TEST_F(BodyFacetTest, AssigningNeverDeselectsAndTheModelFollowsRowOrder) {
    auto facet = Build({}, {Sun, Moon, Mars});
    Row(*facet, 4)->SetIsSelected(true);
    Row(*facet, 0)->SetIsSelected(true);
    // Mars was ticked before the Sun, but the model is in row order: 0, then 4.
    EXPECT_EQ(Numbers(model), (std::vector<int>{0, 4}));
    EXPECT_EQ(changes, 2);
    // Only the Moon is in the assigned list, yet the Sun and Mars keep their ticks. Assigning adds
    // to the selection and does not replace it.
    SelectableBodiesManager().AssignBodySelections({Moon}, facet->Items());
    EXPECT_TRUE(Row(*facet, 0)->IsSelected());
    EXPECT_TRUE(Row(*facet, 1)->IsSelected());
    EXPECT_TRUE(Row(*facet, 4)->IsSelected());
}

TEST_F(BodyFacetTest, SelectionCommandsActOnBodyRowsOnly) {
    auto facet = Build({Moon}, {Sun, Moon, Mars});
    // A missing parameter and an empty list are different values of the parameter type, and both
    // leave the command unavailable.
    EXPECT_FALSE(facet->SelectCmd().CanExecute(BodySelectionFacet::RowList{}));
    EXPECT_FALSE(facet->DeselectCmd().CanExecute(BodySelectionFacet::RowList{std::vector<std::shared_ptr<Lumo::INotifyPropertyChanged>>{}}));
    auto highlighted = Rows(*facet, {0, 1});
    highlighted->push_back(BodyGroupCatalog::CreateGroup(BodyType::Planet, true, true));  // a heading is skipped
    ASSERT_TRUE(facet->SelectCmd().CanExecute(highlighted));
    // The Moon is already selected and the heading is no body row, so the Sun is the one row that
    // changes and the counter goes up by one.
    facet->SelectCmd().Execute(highlighted);
    EXPECT_EQ(Numbers(model), (std::vector<int>{0, 1}));
    EXPECT_EQ(changes, 1) << "one callback per changed row";

    facet->DeselectCmd().Execute(Rows(*facet, {1}));
    EXPECT_EQ(Numbers(model), (std::vector<int>{0}));

    const auto all = Rows(*facet, {0, 1, 4});
    EXPECT_TRUE(facet->ClearAllCmd().CanExecute(all));
    facet->ClearAllCmd().Execute(all);
    EXPECT_TRUE(model.empty());
    // The same rows are passed as before; what makes the command unavailable now is that nothing
    // is selected any more.
    EXPECT_FALSE(facet->ClearAllCmd().CanExecute(all));
}

TEST_F(BodyFacetTest, ApplyingAPresetSelectsExactlyItsBodiesWithTheSunStandingInForTheEarth) {
    auto facet = Build({Moon}, {Earth, Moon, Mars, Ceres});
    // The list offers no Sun, so 0 selects the Earth, 14. Mars matches directly, 57 matches no row
    // and is dropped, and the Moon loses its tick because the preset does not name it.
    auto preset = std::make_shared<SelectableBodiesPreset>("p", std::vector<std::int32_t>{0, 4, 57}, BodyListCategory::ChartNatal);
    facet->PresetCommands().ApplyCmd().Execute(preset);
    EXPECT_EQ(Numbers(model), (std::vector<int>{14, 4}));
}

TEST_F(BodyFacetTest, NewPresetStoresTheSelectedNumbersSortedInTheListsCategory) {
    // The rows stand as Ascendant, Mars, Moon, so the model's order is 1000, 4, 1. The preset must
    // store 1, 4, 1000, which shows that it is sorted separately.
    auto facet = Build({Mars, Asc, Moon}, {Asc, Mars, Moon});
    // The fake dialog returns this text as the name of the new preset.
    dialog->Answer = "Chosen";
    FacetTests::Run(facet->PresetCommands().NewCmd());
    std::shared_ptr<SelectableBodiesPreset> stored;
    for (const auto& p : presets.Bodies->Presets())
        if (p->Name() == "Chosen") stored = p;
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->BodyNumbers(), (std::vector<std::int32_t>{1, 4, 1000}));
    EXPECT_EQ(stored->Category(), BodyListCategory::ChartNatal);
    EXPECT_FALSE(stored->IsDefault());
    // The new preset must also reach the file on disk, not only the manager's list in memory.
    const auto onDisk = TestSupport::ReadFile(presets.Folder() / "Orrivel" / "SelectableChartBodiesPresets.json");
    EXPECT_NE(onDisk.find("\"Chosen\""), std::string::npos);

    // Replace keeps the stored preset's name and category and captures the current selection.
    Row(*facet, 1)->SetIsSelected(false);
    FacetTests::Run(facet->PresetCommands().ReplaceCmd(), stored);
    for (const auto& p : presets.Bodies->Presets()) {
        if (p->Name() == "Chosen") {
            EXPECT_EQ(p->BodyNumbers(), (std::vector<std::int32_t>{4, 1000}));
        }
    }
}

TEST_F(BodyFacetTest, PresetsAreThoseOfTheCategoryAndAnyChangeIsAnnounced) {
    auto facet = Build({}, {Sun});
    TestSupport::Await(presets.Bodies->AddPresetAsync(
        std::make_shared<SelectableBodiesPreset>("Natal own", std::vector<std::int32_t>{0}, BodyListCategory::ChartNatal)));
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(facet->Presets().empty());
    for (const auto& p : facet->Presets()) EXPECT_EQ(p->Category(), BodyListCategory::ChartNatal);

    int announced = 0;
    facet->PropertyChanged().Subscribe([&](const std::string& name) { announced += name == "Presets"; });
    TestSupport::Await(presets.Bodies->AddPresetAsync(
        std::make_shared<SelectableBodiesPreset>("Transit own", std::vector<std::int32_t>{0}, BodyListCategory::ChartTransiting)));
    // The added preset belongs to another category and still raises the notice. The test does not
    // fix how often it is raised, only that it happens.
    EXPECT_GE(announced, 1);
}

TEST_F(BodyFacetTest, ALockedListOffersNoPresetCommand) {
    auto facet = Build({}, {Sun});
    // Set after the facet was built, so the commands must ask the callback each time and not keep
    // an earlier answer.
    locked = true;
    EXPECT_FALSE(facet->PresetCommands().NewCmd().CanExecute());
    EXPECT_FALSE(facet->PresetCommands().ClearDefaultCmd().CanExecute());
}

// Removing the rows must not count as deselecting them: the Moon stays in the model and the owner
// gets no callback.
TEST_F(BodyFacetTest, DisposeEmptiesTheRowsAndKeepsTheChartsList) {
    auto facet = Build({Moon}, {Sun, Moon});
    facet->Dispose();
    EXPECT_EQ(facet->Items().Count(), 0u);
    EXPECT_EQ(Numbers(model), (std::vector<int>{1}));
    EXPECT_EQ(changes, 0);
}

TEST(BodyGroupCatalog, NamesEveryBodyTypeAndRefusesOthers) {
    const std::vector<std::pair<BodyType, std::string>> table{
        {BodyType::Undefined, "Other"},         {BodyType::DiurnalAngle, "Diurnal Angles"},
        {BodyType::Planet, "Planets"},          {BodyType::LunarAxis, "Lunar Axis"},
        {BodyType::Barycenter, "Barycenters"},  {BodyType::Asteroid, "Asteroids"},
        {BodyType::Centaur, "Centaurs"},        {BodyType::Uranian, "Uranians"},
        {BodyType::MeanLunarAxis, "Mean Lunar Axis"}};
    for (const auto& [type, name] : table) EXPECT_EQ(BodyGroupCatalog::DisplayName(type), name);
    // The identifier is built from the display name without its space: "Diurnal Angles" gives
    // "DiurnalAnglesBodyGroup".
    EXPECT_EQ(BodyGroupCatalog::CreateGroup(BodyType::DiurnalAngle, false, false)->AutomationId(), "DiurnalAnglesBodyGroup");
    try {
        // The cast produces a value that is not in the table. It must be refused with an exception
        // naming the number, not given a fallback such as "Other".
        BodyGroupCatalog::DisplayName(static_cast<BodyType>(2));
        FAIL() << "body type 2 has a header";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), "BodyType.2 has no group header in BodyGroupCatalog.");
        EXPECT_EQ(e.ParamName(), "groupType");
    }
}

// With both flags false the planets start open and the asteroids closed. Once the last flag is
// true, the middle one decides for either type: false closes even the planets, true opens even the
// asteroids.
TEST(BodyGroupCatalog, GroupsStartExpandedByTheirSelection) {
    EXPECT_TRUE(BodyGroupCatalog::CreateGroup(BodyType::Planet, false, false)->IsExpanded());
    EXPECT_FALSE(BodyGroupCatalog::CreateGroup(BodyType::Asteroid, false, false)->IsExpanded());
    EXPECT_FALSE(BodyGroupCatalog::CreateGroup(BodyType::Planet, false, true)->IsExpanded());
    EXPECT_TRUE(BodyGroupCatalog::CreateGroup(BodyType::Asteroid, true, true)->IsExpanded());
}

} // namespace
