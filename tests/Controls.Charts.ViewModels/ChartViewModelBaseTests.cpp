// The chart view-model core: the coupling rules of the frame and display setters, the seeding of
// bodies and aspects, aspect resolution, the debounced recalculation with generations, publishing,
// held houses, the banner texts, the engine retry, settings and theme following, and disposal.
#include "ChartTestEnvironment.h"

#include "ChartEngine/ChartCalculationException.h"
#include "Common/Exceptions.h"
#include "Library/EnumItem.h"

#include <gtest/gtest.h>

#include <thread>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;
using Lumo::ChartContracts::ChartOrientation;
using Lumo::ChartContracts::CoordinateDisplayFormat;
using Lumo::ChartContracts::ParallelAspectDisplay;
using Lumo::Controls::Charts::ChartDisplayState;
using Lumo::Controls::Charts::TimeStepUnit;
// Shortens the type of the selectable items, so that ItemOf can deduce the enum type from the item
// list it is given.
template <class T> using Item = Lumo::Library::Enums::EnumItem<T>;

// The handler keeps a reference to the caller's vector and appends to it for as long as the chart
// raises events, so callers read their own vector after each action. Call it after the chart has
// settled, or the notifications of the first calculation land in the list as well.
std::vector<std::string> Record(VM::ChartViewModelBase& chart, std::vector<std::string>& names) {
    chart.PropertyChanged().Subscribe([&names](const std::string& name) {
        // These three names concern the saved state and the window title. Leaving them out lets
        // the tables list just what a setter announces about its own properties.
        if (name != "IsDirty" && name != "CanSave" && name != "Title") names.push_back(name);
    });
    return names;
}

// Builds a display state in which everything but the orientation, the houses and the parallels is
// fixed: sign coordinates, both switches off, steps in days. The setter cases must choose values
// that differ from these, because setting an unchanged value is not a change. That is why they
// pick cycle angles, hours and true.
ChartDisplayState Display(ChartOrientation orientation, std::optional<SE::HouseSystem> houses,
                          ParallelAspectDisplay parallels = ParallelAspectDisplay::None) {
    return ChartDisplayState(orientation, houses, CoordinateDisplayFormat::SignCoordinates, false, false, parallels,
                             TimeStepUnit::Days);
}

class ChartCoreTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so call counts, presets, editors and the test
    // clock start afresh. Charts are locals of the test body and are therefore gone before the
    // environment is.
    ChartEnvironment env;
};

// ------------------------------------------------------------------------------------------------
// The setter table: each setter's notifications in order, and whether it recalculates.

struct SetterCase {
    // Used both in failure messages and, with its punctuation replaced, as the name of the
    // generated test.
    const char* name;
    std::function<void(TestChart&)> set;
    // The names that must come first, in this order. Names raised after them are not compared.
    std::vector<std::string> notifications;
    // True when the change needs new positions or cusps, false when the result already shown can
    // be kept.
    bool recalculates;
};

// Does not derive from ChartCoreTest, so the parameterised test below creates its own environment.
class ChartSetterTable : public ::testing::TestWithParam<SetterCase> {};

// Each case runs on a chart drawn by the horizon with whole sign houses. Houses are visible there,
// so a house system change counts as positional and the heliocentric case has an orientation and a
// house system to give up.
TEST_P(ChartSetterTable, RaisesItsNotificationsInOrderAndRecalculatesOnlyWhenPositional) {
    ChartEnvironment env;
    auto chart = TestChart::Create(env, Display(ChartOrientation::Horizon, SE::HouseSystem::WholeSign));
    // The calculation started by creating the chart has to finish before the count is taken,
    // otherwise it would be charged to the setter.
    env.Settle();
    const std::size_t callsBefore = env.Calculator->CallCount();
    std::vector<std::string> names;
    Record(*chart, names);

    GetParam().set(*chart);

    // This must be an assertion that ends the test: the next check forms an iterator that many
    // places past the beginning, which would run beyond the end of a shorter list.
    ASSERT_GE(names.size(), GetParam().notifications.size()) << GetParam().name;
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(GetParam().notifications.size())),
              GetParam().notifications)
        << GetParam().name;
    // A change is calculated 150 ms after it was made, so 200 ms is enough for a scheduled
    // calculation to reach the calculator. The call is counted when it starts, so it need not be
    // completed here.
    env.Advance(200ms);
    EXPECT_EQ(env.Calculator->CallCount() - callsBefore, GetParam().recalculates ? 1u : 0u) << GetParam().name;
}

// Returns a pointer into the given vector, which must stay alive and unchanged while the setter
// uses it. When the value is not offered the result is null, and the setters treat a null item as
// no change, so a wrong value shows up as a missing effect and not as a crash.
template <class T> const Item<T>* ItemOf(const std::vector<Item<T>>& items, T value) {
    for (const auto& item : items)
        if (item.Value() == value) return &item;
    return nullptr;
}

// House items hold an optional system, so they are compared through Matches. Passing an empty
// optional finds the "None" entry, which turns the houses off.
const VM::HouseSystemItem* HouseItem(const TestChart& chart, std::optional<SE::HouseSystem> value) {
    for (const auto& item : chart.HouseSystemItems())
        if (item.Matches(value)) return &item;
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Setters, ChartSetterTable,
    ::testing::Values(
        SetterCase{"zodiac",
                   [](TestChart& c) { c.SetSelectedZodiacSystemItem(ItemOf(c.ZodiacSystemItems(), SE::ZodiacSystem::Sidereal)); },
                   {"SelectedZodiacSystemItem", "ZodiacSystemName"}, true},
        SetterCase{"heliocentric origin",
                   [](TestChart& c) {
                       // A heliocentric chart has neither horizon nor houses. The orientation
                       // therefore falls back to the zodiac and the house system to none, and
                       // those four names are raised before the two of the origin itself. The
                       // flags that enable the two selectors come last.
                       c.SetSelectedCoordinateOriginItem(ItemOf(c.CoordinateOriginItems(), SE::CoordinateOrigin::Heliocentric));
                   },
                   {"SelectedOrientationItem", "OrientationName", "SelectedHouseSystemItem", "HouseSystemName",
                    "SelectedCoordinateOriginItem", "CoordinateOriginName", "IsOrientationEnabled", "IsHouseSystemEnabled"},
                   true},
        SetterCase{"topocentric origin",
                   [](TestChart& c) {
                       // Topocentric charts keep horizon and houses, so nothing is coupled here.
                       // The two enabling flags are still raised after the origin's own names,
                       // although their values stay the same.
                       c.SetSelectedCoordinateOriginItem(ItemOf(c.CoordinateOriginItems(), SE::CoordinateOrigin::Topocentric));
                   },
                   {"SelectedCoordinateOriginItem", "CoordinateOriginName", "IsOrientationEnabled", "IsHouseSystemEnabled"},
                   true},
        SetterCase{"equatorial plane",
                   [](TestChart& c) {
                       // The equatorial plane forces cycle angles. As the chart starts with sign
                       // coordinates, the format really changes, and its three names and its
                       // enabling flag follow those of the plane.
                       c.SetSelectedReferencePlaneItem(ItemOf(c.ReferencePlaneItems(), SE::ReferencePlane::Equatorial));
                   },
                   {"SelectedReferencePlaneItem", "ReferencePlaneName", "CoordinateFormat", "SelectedCoordinateFormatItem",
                    "CoordinateFormatName", "IsCoordinateFormatEnabled"},
                   true},
        SetterCase{"zodiac orientation",
                   [](TestChart& c) { c.SetSelectedOrientationItem(ItemOf(c.OrientationItems(), ChartOrientation::Zodiac)); },
                   {"SelectedOrientationItem", "OrientationName", "IsHouseSystemEnabled"}, false},
        SetterCase{"house system while houses show",
                   [](TestChart& c) { c.SetSelectedHouseSystemItem(HouseItem(c, SE::HouseSystem::Placidus)); },
                   {"SelectedHouseSystemItem", "HouseSystemName"}, true},
        SetterCase{"parallel display",
                   [](TestChart& c) {
                       // Parallels are matched against positions that are already known, so going
                       // from None to All needs new definitions but no calculation.
                       c.SetSelectedParallelAspectDisplayItem(ItemOf(c.ParallelAspectDisplayItems(), ParallelAspectDisplay::All));
                   },
                   {"SelectedParallelAspectDisplayItem", "ParallelAspectDisplayName"}, false},
        SetterCase{"coordinate format",
                   [](TestChart& c) {
                       // The chart is not equatorial here, so the format may be chosen freely. It
                       // alters how positions are written and not the positions.
                       c.SetSelectedCoordinateFormatItem(ItemOf(c.CoordinateFormatItems(), CoordinateDisplayFormat::CycleAngles));
                   },
                   {"SelectedCoordinateFormatItem", "CoordinateFormat", "CoordinateFormatName"}, false},
        SetterCase{"body latitude", [](TestChart& c) { c.SetShowBodyLatitude(true); }, {"ShowBodyLatitude"}, false},
        SetterCase{"chart information", [](TestChart& c) { c.SetShowChartInformation(true); }, {"ShowChartInformation"}, false},
        SetterCase{"time-step unit", [](TestChart& c) { c.SetTimeStepUnit(TimeStepUnit::Hours); },
                   {"SelectedTimeStepUnitItem", "TimeStepUnit", "TimeStepUnitName"}, false},
        SetterCase{"null item", [](TestChart& c) { c.SetSelectedZodiacSystemItem(nullptr); }, {}, false},
        SetterCase{"unchanged value",
                   [](TestChart& c) { c.SetSelectedZodiacSystemItem(ItemOf(c.ZodiacSystemItems(), SE::ZodiacSystem::Tropical)); },
                   {}, false}),
    [](const ::testing::TestParamInfo<SetterCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in test names, and the names
        // within a suite must be unique. "time-step unit" becomes "time_step_unit", so two cases
        // that differ only in punctuation would collide.
        std::string name = info.param.name;
        // The cast in the loop matters because isalnum is undefined for negative values, which a
        // plain char can hold.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A chart drawn by the zodiac has no visible houses. The chosen system is stored for later, while
// the effective system, the one a calculation would use, remains empty.
TEST_F(ChartCoreTest, HouseSystemChangeWhileHousesAreHiddenDoesNotRecalculate) {
    auto chart = TestChart::Create(env, Display(ChartOrientation::Zodiac, SE::HouseSystem::WholeSign));
    env.Settle();
    const std::size_t calls = env.Calculator->CallCount();
    // Whole sign to Koch is a real change of the stored value, so the unchanged count below comes
    // from the hidden houses and not from an ignored setter.
    chart->SetSelectedHouseSystemItem(HouseItem(*chart, SE::HouseSystem::Koch));
    env.Advance(200ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    EXPECT_EQ(chart->HouseSystem(), SE::HouseSystem::Koch);
    EXPECT_FALSE(chart->EffectiveHouseSystem().has_value());
}

TEST_F(ChartCoreTest, TurningToTheHorizonRecalculatesOnlyWhenTheShownChartHasNoCusps) {
    // Drawn by the zodiac: no cusps were calculated, so the horizon needs a calculation.
    auto chart = TestChart::Create(env, Display(ChartOrientation::Zodiac, SE::HouseSystem::WholeSign));
    env.Settle();
    // Confirms the starting point: without this, the extra calculation after turning to the
    // horizon would prove nothing about missing cusps.
    ASSERT_EQ(chart->ChartData()->Cusps, nullptr);
    std::size_t calls = env.Calculator->CallCount();
    chart->SetSelectedOrientationItem(ItemOf(chart->OrientationItems(), ChartOrientation::Horizon));
    env.Settle();
    // Exactly one more call: the stored whole sign system becomes effective with the horizon, and
    // its cusps have to be calculated.
    EXPECT_EQ(env.Calculator->CallCount(), calls + 1);
    ASSERT_NE(chart->ChartData()->Cusps, nullptr);

    // Now the cusps are there: turning away and back is a display change only.
    calls = env.Calculator->CallCount();
    chart->SetSelectedOrientationItem(ItemOf(chart->OrientationItems(), ChartOrientation::Zodiac));
    // Turning back is judged by the cusps in the shown chart, which the zodiac orientation did not
    // discard. Neither of the two turns may leave a calculation waiting.
    chart->SetSelectedOrientationItem(ItemOf(chart->OrientationItems(), ChartOrientation::Horizon));
    env.Advance(200ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
}

// The effective format depends on the reference plane: while it is equatorial, cycle angles win
// over the stored choice, and the selector is disabled.
TEST_F(ChartCoreTest, EquatorialPlaneForcesCycleAnglesAndRestoresTheStoredChoice) {
    auto chart = TestChart::Create(env);
    env.Settle();
    chart->SetSelectedReferencePlaneItem(ItemOf(chart->ReferencePlaneItems(), SE::ReferencePlane::Equatorial));
    EXPECT_EQ(chart->CoordinateFormat(), CoordinateDisplayFormat::CycleAngles);
    EXPECT_FALSE(chart->IsCoordinateFormatEnabled());
    // The drawing reads the display options, so the forced format has to arrive there as well as
    // in the property.
    EXPECT_EQ(chart->DisplayOptions()->CoordinateFormat, CoordinateDisplayFormat::CycleAngles);
    // Ignored while equatorial.
    chart->SetSelectedCoordinateFormatItem(ItemOf(chart->CoordinateFormatItems(), CoordinateDisplayFormat::SignCoordinates));
    EXPECT_EQ(chart->CoordinateFormat(), CoordinateDisplayFormat::CycleAngles);
    // The forced format was never stored as a choice, so going back to the ecliptic brings sign
    // coordinates back.
    chart->SetSelectedReferencePlaneItem(ItemOf(chart->ReferencePlaneItems(), SE::ReferencePlane::Ecliptic));
    EXPECT_EQ(chart->CoordinateFormat(), CoordinateDisplayFormat::SignCoordinates);
    EXPECT_EQ(chart->CoordinateFormatName(), "Sign Coordinates");
}

// ------------------------------------------------------------------------------------------------
// Bodies

bool HasBody(const std::vector<SE::Body>& bodies, std::int32_t nbr) {
    return std::any_of(bodies.begin(), bodies.end(), [nbr](const SE::Body& b) { return b.Nbr == nbr; });
}

bool HasType(const std::vector<SE::Body>& bodies, SE::BodyType type) {
    return std::any_of(bodies.begin(), bodies.end(), [type](const SE::Body& b) { return b.BodyType == type; });
}

TEST_F(ChartCoreTest, DefaultPresetSeedsBodiesInCatalogueOrderAndFallsBackToThePlanets) {
    // Created before a default preset exists, so the chart has to fall back to the planets of its
    // catalogue.
    auto planetsOnly = TestChart::Create(env);
    EXPECT_FALSE(planetsOnly->ChartBodies().empty());
    for (const auto& body : planetsOnly->ChartBodies()) EXPECT_EQ(body.BodyType, SE::BodyType::Planet);

    // The numbers are deliberately given as 1000, 1, 0, so that a chart which simply copied the
    // preset's order could be told apart from one that sorts by catalogue.
    auto preset = std::make_shared<AS::SelectableBodiesPreset>("Mine", std::vector<std::int32_t>{1000, 1, 0},
                                                               AS::BodyListCategory::ChartNatal);
    // The preset must be the default one, and must be in the collection before the chart is
    // created, because the bodies are seeded during creation.
    preset->SetIsDefault(true);
    env.BodyPresets->Presets().Add(preset);
    auto chart = TestChart::Create(env);
    // The expected order is read from the chart's own catalogue, so the test holds even if the
    // catalogue is rearranged.
    std::vector<std::int32_t> inCatalogueOrder;
    for (const auto& body : chart->AvailableBodies())
        if (body.Nbr == 0 || body.Nbr == 1 || body.Nbr == 1000) inCatalogueOrder.push_back(body.Nbr);
    std::vector<std::int32_t> seeded;
    for (const auto& body : chart->ChartBodies()) seeded.push_back(body.Nbr);
    EXPECT_EQ(seeded, inCatalogueOrder);
    // Guards against both lists lacking the same body, in which case they would still be equal.
    EXPECT_EQ(seeded.size(), 3u);
}

TEST_F(ChartCoreTest, HeliocentricChartOffersNoAnglesOrNodesAndReadsTheSunAsTheEarth) {
    // Covers the three outcomes of seeding a heliocentric chart: 0 is replaced by 14, 2 is kept,
    // and 1000 is dropped because the heliocentric catalogue does not offer it.
    auto preset = std::make_shared<AS::SelectableBodiesPreset>("Mine", std::vector<std::int32_t>{0, 2, 1000},
                                                               AS::BodyListCategory::ChartNatal);
    preset->SetIsDefault(true);
    env.BodyPresets->Presets().Add(preset);
    auto chart = TestChart::Create(env, std::nullopt, SE::CoordinateOrigin::Heliocentric);

    EXPECT_FALSE(HasType(chart->AvailableBodies(), SE::BodyType::DiurnalAngle));
    EXPECT_FALSE(HasType(chart->AvailableBodies(), SE::BodyType::LunarAxis));
    EXPECT_TRUE(HasBody(chart->ChartBodies(), 14));
    EXPECT_FALSE(HasBody(chart->ChartBodies(), 0));
    EXPECT_TRUE(HasBody(chart->ChartBodies(), 2));
    EXPECT_FALSE(HasBody(chart->ChartBodies(), 1000));
    // The default display asks for the horizon, so this shows that the coupling rules apply when a
    // chart is created and not only when the origin is changed later.
    EXPECT_EQ(chart->Orientation(), ChartOrientation::Zodiac);
    EXPECT_FALSE(chart->HouseSystem().has_value());
}

TEST_F(ChartCoreTest, SwitchingToHeliocentricPrunesTheListsAndRepopulatesTheEditors) {
    // Bodies 11 and 1000 are offered geocentrically but not heliocentrically, so both must leave
    // the chart's list on the switch.
    auto preset = std::make_shared<AS::SelectableBodiesPreset>("Mine", std::vector<std::int32_t>{0, 1, 11, 1000},
                                                               AS::BodyListCategory::ChartNatal);
    preset->SetIsDefault(true);
    env.BodyPresets->Presets().Add(preset);
    auto chart = TestChart::Create(env);
    env.Settle();
    // Editors are collected in the order in which they are created, so the first entry belongs to
    // the first chart.
    auto editor = env.Editors->BodyEditors.at(0);
    EXPECT_EQ(editor->PopulateCount, 1);
    EXPECT_TRUE(editor->Active);

    chart->SetSelectedCoordinateOriginItem(ItemOf(chart->CoordinateOriginItems(), SE::CoordinateOrigin::Heliocentric));
    EXPECT_FALSE(HasBody(chart->ChartBodies(), 1000));
    EXPECT_FALSE(HasBody(chart->ChartBodies(), 11));
    // The first population came with creation, the second with the change of catalogue. Without it
    // the editor would go on offering bodies the chart can no longer show.
    EXPECT_EQ(editor->PopulateCount, 2);
    EXPECT_FALSE(HasType(editor->Offered, SE::BodyType::DiurnalAngle));
    EXPECT_FALSE(chart->HouseSystem().has_value());

    // Geocentric and topocentric share a catalogue: no repopulation.
    auto again = TestChart::Create(env);
    // The second chart adds its own editor at the end of the list. Its count starts at one and
    // must stay there.
    auto againEditor = env.Editors->BodyEditors.back();
    again->SetSelectedCoordinateOriginItem(ItemOf(again->CoordinateOriginItems(), SE::CoordinateOrigin::Topocentric));
    EXPECT_EQ(againEditor->PopulateCount, 1);
}

// Saved bodies are looked up in the catalogue by number. Their order is the user's and is kept,
// but name and other details come from the catalogue, so outdated names in a saved chart are
// refreshed.
TEST_F(ChartCoreTest, SavedBodiesKeepTheirOrderAndTakeTheCatalogueEntries) {
    auto chart = TestChart::Create(env);
    auto body = [](std::int32_t nbr, std::string name) {
        SE::Body b;
        b.Nbr = nbr;
        b.Name = std::move(name);
        return b;
    };
    // Body 4 is found and renamed to "Mars", -5 is not in the catalogue and is skipped, and 1
    // becomes "Moon", which leaves two entries in the order 4, 1.
    std::vector<SE::Body> saved{body(4, "Old Mars"), body(-5, "Unknown"), body(1, "Old Moon")};
    // A second list seeded through the base operation, as the kinds with two lists do.
    std::vector<SE::Body> list{body(9, "")};
    // The list already holds body 9. Seeding replaces the content and does not append, hence two
    // entries and not three.
    chart->SeedBodyList(list, saved, AS::BodyListCategory::ChartNatal, {});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Nbr, 4);
    EXPECT_EQ(list[0].Name, "Mars");
    EXPECT_EQ(list[1].Name, "Moon");
}

// ------------------------------------------------------------------------------------------------
// Aspects

TEST_F(ChartCoreTest, RepeatedAnglesGiveOneDefinitionWithTheSettingsOrb) {
    // The second 90 is dropped and the others keep the order of first appearance, giving 90, 0,
    // 45.5. An angle unknown to the settings is still allowed: it gets an orb of 1 degree and no
    // entry among the names.
    auto chart = TestChart::Create(env, std::nullopt, SE::CoordinateOrigin::Geocentric, std::vector<double>{90, 0, 90, 45.5});
    const auto& definitions = *chart->CurrentAspectDefinitions();
    ASSERT_EQ(definitions.size(), 3u);
    EXPECT_EQ(definitions[0].Angle, 90);
    EXPECT_EQ(definitions[0].Orb, 6); // natal default: major aspects 6 degrees
    EXPECT_EQ(definitions[1].Angle, 0);
    EXPECT_EQ(definitions[2].Angle, 45.5);
    EXPECT_EQ(definitions[2].Orb, 1.0); // not configured
    EXPECT_EQ(chart->AspectNames().at(90), "Square");
    EXPECT_FALSE(chart->AspectNames().contains(45.5));
    EXPECT_TRUE(chart->AspectColors().contains(90));
}

struct ParallelCase {
    ParallelAspectDisplay display;
    // The expected definitions in order; for All, the parallel comes before the contraparallel.
    std::vector<CE::ChartAspectKind> kinds;
};

class ParallelDefinitionsTable : public ::testing::TestWithParam<ParallelCase> {};

// Checks which definitions a display mode yields, and that each kind takes its orb from its own
// setting: parallels by the ecliptic orb of 0.2, contraparallels by the equatorial orb of 1.5.
TEST_P(ParallelDefinitionsTable, DisplayModeGivesItsDefinitionsWithTheirOrbs) {
    AS::ParallelAspectSettings settings;
    settings.ParallelEclipticOrb = 0.2;
    settings.ContraparallelEquatorialOrb = 1.5;
    const auto definitions = TestChart::BuildParallelDefinitions(GetParam().display, settings);
    // Ends the test on a different size, because the loop indexes the expected kinds by the
    // position in the result.
    ASSERT_EQ(definitions->size(), GetParam().kinds.size());
    for (std::size_t i = 0; i < definitions->size(); ++i) {
        EXPECT_EQ((*definitions)[i].Kind, GetParam().kinds[i]);
        if ((*definitions)[i].Kind == CE::ChartAspectKind::Parallel) EXPECT_EQ((*definitions)[i].EclipticOrb, 0.2);
        else EXPECT_EQ((*definitions)[i].EquatorialOrb, 1.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ParallelDefinitionsTable,
                         ::testing::Values(ParallelCase{ParallelAspectDisplay::None, {}},
                                           ParallelCase{ParallelAspectDisplay::All,
                                                        {CE::ChartAspectKind::Parallel, CE::ChartAspectKind::Contraparallel}},
                                           ParallelCase{ParallelAspectDisplay::Parallels, {CE::ChartAspectKind::Parallel}},
                                           ParallelCase{ParallelAspectDisplay::Contraparallels,
                                                        {CE::ChartAspectKind::Contraparallel}}));

// An enum can carry a number outside its named values. Such a mode is refused with an exception
// that names both the number and the parameter, so it does not pass as "no parallels".
TEST(ParallelDefinitions, UnknownDisplayModeIsRefusedWithItsValue) {
    try {
        TestChart::BuildParallelDefinitions(static_cast<ParallelAspectDisplay>(9), AS::ParallelAspectSettings());
        // Reached only when nothing was thrown. FAIL records the failure and returns without
        // throwing, so the handler below does not see it.
        FAIL() << "no exception";
    } catch (const Lumo::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "Unhandled parallel aspect display mode 9.");
        EXPECT_EQ(error.ParamName(), "display");
    }
}

TEST_F(ChartCoreTest, AspectEditRematchesTheShownChartWithoutRecalculating) {
    auto chart = TestChart::Create(env, std::nullopt, SE::CoordinateOrigin::Geocentric, std::vector<double>{0});
    env.Settle();
    const std::size_t calls = env.Calculator->CallCount();
    // Kept to compare identity and size later: a rematch puts a new aspect list in place and
    // leaves the old one as it was.
    const auto before = chart->ChartData()->Aspects;
    auto editor = env.Editors->AspectEditors.at(0);

    // Bodies stand 10 degrees apart; the phase angle runs either way round.
    editor->Edit([](std::vector<double>& angles) {
        angles.push_back(30);
        angles.push_back(330);
    });
    EXPECT_EQ(chart->AspectListEdits, 1);
    env.Advance(200ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    EXPECT_NE(chart->ChartData()->Aspects, before);
    // The shown chart and the chart's current definitions must be the same object, otherwise
    // aspects could be drawn with names or orbs from an outdated list.
    EXPECT_EQ(chart->ChartData()->AspectDefinitions, chart->CurrentAspectDefinitions());
    EXPECT_GT(chart->ChartData()->Aspects->size(), before->size());
    EXPECT_TRUE(chart->IsDirty());
}

TEST_F(ChartCoreTest, ParallelDisplayChangeRebuildsDefinitionsWithoutRecalculating) {
    auto chart = TestChart::Create(env);
    env.Settle();
    const std::size_t calls = env.Calculator->CallCount();
    chart->SetSelectedParallelAspectDisplayItem(ItemOf(chart->ParallelAspectDisplayItems(), ParallelAspectDisplay::Parallels));
    // The definitions are replaced within the setter, without waiting for the clock, and the shown
    // chart takes them over at once.
    EXPECT_EQ(chart->CurrentParallelDefinitions()->size(), 1u);
    EXPECT_EQ(chart->ChartData()->ParallelAspectDefinitions, chart->CurrentParallelDefinitions());
    env.Advance(200ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
}

// ------------------------------------------------------------------------------------------------
// Recalculation and publishing

TEST_F(ChartCoreTest, BurstOfChangesCostsOneCalculationAfterTheLastPause) {
    auto chart = TestChart::Create(env);
    env.Settle();
    const std::size_t calls = env.Calculator->CallCount();
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Sidereal));
    env.Advance(100ms);
    chart->SetSelectedReferencePlaneItem(ItemOf(chart->ReferencePlaneItems(), SE::ReferencePlane::Equatorial));
    env.Advance(100ms);
    chart->SetSelectedHouseSystemItem(HouseItem(*chart, SE::HouseSystem::Koch));
    // The changes fall at 0, 100 and 200 ms, and each one restarts the 150 ms wait. The
    // calculation is thus due at 350 ms; this step stops at 349 ms, the next one reaches it.
    env.Advance(149ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    env.Advance(1ms);
    ASSERT_EQ(env.Calculator->CallCount(), calls + 1);
    // The request is put together when the wait ends, so the single calculation carries the plane
    // from the second change and the house system from the third.
    EXPECT_EQ(env.Calculator->LastRequest().Frame.ReferencePlane, SE::ReferencePlane::Equatorial);
    EXPECT_EQ(env.Calculator->LastRequest().HouseSystem, SE::HouseSystem::Koch);
}

TEST_F(ChartCoreTest, StaleResultIsNeverShown) {
    // Makes the calculator deliver a result even after its run was cancelled. Only then does the
    // test reach the chart's own check that a result belongs to the latest generation.
    env.Calculator->IgnoreCancellation = true;
    auto chart = TestChart::Create(env);
    // Advances just to the end of the wait and does not settle, which leaves the first calculation
    // started but unanswered.
    env.Advance(150ms);
    ASSERT_EQ(env.Calculator->PendingCount(), 1u);
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Sidereal));
    // The first run was superseded: its result arrives and is dropped.
    env.Calculator->CompleteNext();
    // Nothing was shown before, so an empty chart proves that the tropical result was dropped.
    EXPECT_FALSE(chart->ChartData().has_value());
    env.Advance(150ms);
    ASSERT_EQ(env.Calculator->PendingCount(), 1u);
    env.Calculator->CompleteNext();
    ASSERT_TRUE(chart->ChartData().has_value());
    EXPECT_EQ(chart->ChartData()->Frame.ZodiacSystem, SE::ZodiacSystem::Sidereal);
}

TEST_F(ChartCoreTest, StaleFailureIsOnlyLogged) {
    env.Calculator->IgnoreCancellation = true;
    auto chart = TestChart::Create(env);
    env.Advance(150ms);
    // Supersedes the pending run, so the failure that follows belongs to a generation nobody is
    // waiting for. It must not raise the banner, yet it still has to appear in the log.
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Sidereal));
    ASSERT_EQ(env.Calculator->PendingCount(), 1u);
    env.Calculator->FailNext(std::make_exception_ptr(Lumo::InvalidOperationException("late")));
    EXPECT_FALSE(chart->HasCalculationError());
    EXPECT_TRUE(env.Logger->Contains("Chart calculation failed"));
}

TEST_F(ChartCoreTest, PublishingSetsMomentsInfoAndDisplayOptions) {
    auto chart = TestChart::Create(env);
    chart->SetShowChartInformation(true);
    env.Settle();
    ASSERT_TRUE(chart->DisplayedMoments().has_value());
    // The moment shown comes from the published result; before the first publication there is
    // none.
    EXPECT_EQ(chart->DisplayedMoments()->Primary, SE::WallClockDateTime(1990, 1, 31, 12, 0, 0));
    EXPECT_EQ(chart->DisplayOptions()->ChartInfoText, std::optional<std::string>("info"));
    // Switching the information off removes the text from the display options directly, with no
    // calculation in between.
    chart->SetShowChartInformation(false);
    EXPECT_FALSE(chart->DisplayOptions()->ChartInfoText.has_value());
}

TEST_F(ChartCoreTest, FailureShowsItsTextKeepsTheChartAndIsLogged) {
    auto chart = TestChart::Create(env);
    env.Settle();
    // A failed calculation must leave the last good chart on screen, so the data is kept here for
    // comparison.
    const auto shown = chart->ChartData();
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Sidereal));
    // Stops at the pending calculation, because settling would complete it and leave nothing to
    // fail.
    env.Advance(150ms);
    env.Calculator->FailNext(std::make_exception_ptr(Lumo::ArgumentException("The moment is outside the range.")));
    EXPECT_EQ(chart->CalculationError(), std::optional<std::string>("Chart calculation failed: The moment is outside the range."));
    EXPECT_TRUE(chart->HasCalculationMessage());
    EXPECT_EQ(chart->ChartData(), shown);
    EXPECT_TRUE(env.Logger->Contains("Chart calculation failed"));
    // Ordinary failures are not retried by themselves. Only the refusal of a pool that is not
    // ready starts the polling.
    EXPECT_FALSE(chart->EngineRetryScheduled());

    // The next successful publication clears the banner.
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Tropical));
    env.Settle();
    EXPECT_FALSE(chart->HasCalculationError());
}

struct ErrorTextCase {
    // An exception pointer holds an exception of whatever type, so the different failures fit into
    // one table.
    std::exception_ptr failure;
    std::string text;
};

// Three rules are covered: the pool refusal gives the fixed starting text, another chart
// calculation exception shows its own message unchanged, and a different exception gets the prefix
// "Chart calculation failed: ".
TEST(ChartErrorTexts, EachFailureKindHasItsText) {
    const std::vector<ErrorTextCase> cases{
        {std::make_exception_ptr(CE::ChartCalculationException::PoolUnavailableRefusal()),
         "The chart engine is still starting up. The chart will be calculated automatically in a moment."},
        {std::make_exception_ptr(CE::ChartCalculationException("The chart calculation produced no result.")),
         "The chart calculation produced no result."},
        {std::make_exception_ptr(Lumo::ArgumentException("Bodies must not be empty.")),
         "Chart calculation failed: Bodies must not be empty."},
    };
    for (const auto& c : cases) EXPECT_EQ(TestChart::DescribeCalculationError(c.failure), c.text);
}

TEST_F(ChartCoreTest, PolarFallbackShowsTheNoticeWithTheHouseSystemName) {
    // Tells the calculator to report that the requested houses could not be calculated and others
    // were used. The notice names the system the user asked for, here Placidus.
    env.Calculator->PolarFallback = true;
    auto chart = TestChart::Create(env, Display(ChartOrientation::Horizon, SE::HouseSystem::Placidus));
    env.Settle();
    EXPECT_EQ(chart->CalculationNotice(),
              std::optional<std::string>(
                  "Placidus houses are not defined at this latitude; Porphyry house cusps are shown instead."));
    EXPECT_TRUE(chart->HasCalculationNotice());
    // Must be cleared before the next calculation runs; the notice then goes away with the
    // publication that no longer reports a fallback.
    env.Calculator->PolarFallback = false;
    chart->SetSelectedHouseSystemItem(HouseItem(*chart, SE::HouseSystem::WholeSign));
    env.Settle();
    EXPECT_FALSE(chart->HasCalculationNotice());
}

TEST_F(ChartCoreTest, HeldHousesStayThroughPublicationsUntilThawed) {
    auto chart = TestChart::Create(env, Display(ChartOrientation::Horizon, SE::HouseSystem::WholeSign));
    env.Settle();
    // Held houses are recognised by identity: the published chart must carry this very cusp
    // object.
    const auto cusps = chart->ChartData()->Cusps;
    chart->FreezeHouses();
    ASSERT_TRUE(chart->Held().has_value());
    // Every later result now reports a fallback. While the houses are held, neither the new cusps
    // nor this flag may reach the shown chart, since the flag describes cusps that are not
    // displayed.
    env.Calculator->PolarFallback = true;
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Sidereal));
    env.Settle();
    EXPECT_EQ(chart->ChartData()->Cusps, cusps);
    EXPECT_FALSE(chart->ChartData()->PolarHouseFallback);
    EXPECT_FALSE(chart->HasCalculationNotice()); // notices are left alone while houses are held
    // Thawing is followed by another change, so that a new publication brings its own cusps and,
    // with them, the fallback notice that was held back.
    chart->ThawHouses();
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Tropical));
    env.Settle();
    EXPECT_NE(chart->ChartData()->Cusps, cusps);
    EXPECT_TRUE(chart->HasCalculationNotice());
}

// ------------------------------------------------------------------------------------------------
// Engine retry

TEST_F(ChartCoreTest, PoolNotReadyShowsTheBannerAndRetriesOnceReady) {
    auto chart = TestChart::Create(env);
    // The first calculation must be pending and not completed, so that it can be refused in the
    // next step.
    env.Advance(150ms);
    env.Calculator->FailNext(std::make_exception_ptr(CE::ChartCalculationException::PoolUnavailableRefusal()));
    EXPECT_EQ(chart->CalculationError(), std::optional<std::string>(VM::ChartViewModelBase::EngineStartingText));
    EXPECT_TRUE(chart->EngineRetryScheduled());
    const std::size_t calls = env.Calculator->CallCount();
    // Ten polls pass while the pool is not ready. Polling alone must not call the calculator.
    env.Advance(250ms * 10);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    chart->EngineReady = true;
    env.Advance(250ms); // the poll sees the pool and schedules the usual delayed calculation
    // Seeing the pool ready only schedules a calculation, which then waits the usual 150 ms. The
    // call therefore comes 400 ms after the pool became ready here.
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    env.Advance(150ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls + 1);
    env.Calculator->CompleteNext();
    EXPECT_FALSE(chart->HasCalculationError());
}

TEST_F(ChartCoreTest, RetryStopsAfter120PollsAndRunsOnlyOnceInALife) {
    auto chart = TestChart::Create(env);
    env.Advance(150ms);
    env.Calculator->FailNext(std::make_exception_ptr(CE::ChartCalculationException::PoolUnavailableRefusal()));
    const std::size_t calls = env.Calculator->CallCount();
    // Uses up the whole cycle: 120 polls of 250 ms are 30 seconds on the test clock. Becoming
    // ready afterwards is too late to be noticed.
    for (int i = 0; i < 120; ++i) env.Advance(250ms);
    chart->EngineReady = true;
    env.Advance(250ms * 4);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    // No timer may be left behind once the cycle has ended.
    EXPECT_EQ(env.Clock->PendingCount(), 0u);

    // A later refusal starts no second cycle.
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Sidereal));
    // A change by the user still calculates as usual after the retry has given up; only the
    // automatic cycle is spent.
    env.Advance(150ms);
    env.Calculator->FailNext(std::make_exception_ptr(CE::ChartCalculationException::PoolUnavailableRefusal()));
    env.Advance(250ms * 4);
    EXPECT_EQ(env.Clock->PendingCount(), 0u);
}

// ------------------------------------------------------------------------------------------------
// Following settings and theme

TEST_F(ChartCoreTest, AspectSettingsChangeRematchesWithTheNewOrbWithoutRecalculating) {
    auto chart = TestChart::Create(env, std::nullopt, SE::CoordinateOrigin::Geocentric, std::vector<double>{30});
    env.Settle();
    const std::size_t calls = env.Calculator->CallCount();
    // Settings without angles exist, so the optional is tested before it is searched. Comparing
    // with 30.0 for equality works because the value is exact in a double.
    env.Catalog->Aspects->Apply([](std::vector<AS::AspectSetting>& aspects) {
        for (auto& aspect : aspects)
            if (aspect.Angles && std::find(aspect.Angles->begin(), aspect.Angles->end(), 30.0) != aspect.Angles->end())
                aspect.Orb = 4.5;
    });
    // The change is made on the UI thread, so the new orb is in place as soon as Apply returns,
    // with no event processing in between.
    EXPECT_EQ((*chart->CurrentAspectDefinitions())[0].Orb, 4.5);
    EXPECT_EQ(chart->ChartData()->AspectDefinitions, chart->CurrentAspectDefinitions());
    env.Advance(200ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
}

TEST_F(ChartCoreTest, ChartSettingsAndThemeChangesRefreshTheAppearanceOnly) {
    auto chart = TestChart::Create(env);
    env.Settle();
    const std::size_t calls = env.Calculator->CallCount();
    // Appearances are compared as values, which is also how the chart decides whether a change is
    // worth a notification.
    const QVariant before = chart->Appearance();
    std::vector<std::string> names;
    Record(*chart, names);

    env.Settings->Apply([](AS::ChartSettings& settings) { settings.DefaultBodyColor = "#FF112233"; });
    EXPECT_NE(chart->Appearance(), before);
    const QVariant afterSettings = chart->Appearance();
    env.Presentation->SwitchTheme();
    EXPECT_NE(chart->Appearance(), afterSettings);
    // One notification for the settings and one for the theme; a double subscription would show
    // here as a higher count.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Appearance"), 2);

    // A change that leaves the appearance equal raises nothing.
    env.Settings->Apply([](AS::ChartSettings&) {});
    EXPECT_EQ(std::count(names.begin(), names.end(), "Appearance"), 2);
    env.Advance(200ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    // Changed settings do not reset what this chart has already chosen for its display.
    EXPECT_EQ(chart->Orientation(), ChartOrientation::Horizon);
}

TEST_F(ChartCoreTest, SettingsChangeFromAWorkerThreadIsAppliedOnTheUiThread) {
    auto chart = TestChart::Create(env);
    env.Settle();
    const QVariant before = chart->Appearance();
    // Raises the settings event on the worker, so the chart's handler is called outside the UI
    // thread and has to pass the work on.
    std::thread worker([this] {
        env.Settings->Apply([](AS::ChartSettings& settings) { settings.DefaultBodyColor = "#FF445566"; });
    });
    // Joining first makes the check below definite: the change has certainly been made, and only
    // its delivery is still outstanding.
    worker.join();
    EXPECT_EQ(chart->Appearance(), before); // not yet: posted to the UI thread
    // Runs the posted work on this thread, which plays the UI thread in the tests.
    env.Process();
    EXPECT_NE(chart->Appearance(), before);
}

// ------------------------------------------------------------------------------------------------
// Disposal

TEST_F(ChartCoreTest, DisposeDropsResultsInFlightAndEndsEverySubscription) {
    auto chart = TestChart::Create(env);
    env.Advance(150ms);
    // Makes sure that a calculation really is under way, so that disposal has something to drop.
    ASSERT_EQ(env.Calculator->PendingCount(), 1u);
    chart->Dispose();
    env.Process();
    EXPECT_FALSE(chart->ChartData().has_value());
    EXPECT_TRUE(env.Editors->BodyEditors.at(0)->Disposed);
    EXPECT_TRUE(env.Editors->AspectEditors.at(0)->Disposed);
    // This chart is the only subscriber in the environment, so each count must reach exactly zero.
    // A subscription left behind would let a later event call into a disposed chart.
    EXPECT_EQ(env.Settings->Changed().SubscriberCount(), 0u);
    EXPECT_EQ(env.Catalog->Aspects->Changed().SubscriberCount(), 0u);
    EXPECT_EQ(env.Catalog->Parallels->Changed().SubscriberCount(), 0u);
    EXPECT_EQ(env.Presentation->ThemeChanged().SubscriberCount(), 0u);

    const std::size_t calls = env.Calculator->CallCount();
    // Both calls would schedule a calculation on a living chart. After disposal they must be
    // harmless and leave the calculator alone, even well past the 150 ms wait.
    chart->StepTime(1);
    chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), SE::ZodiacSystem::Sidereal));
    env.Advance(500ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    chart->Dispose(); // a second call does nothing
}

TEST_F(ChartCoreTest, DestroyingTheChartWhileACalculationWaitsTouchesNothing) {
    auto chart = TestChart::Create(env);
    env.Advance(150ms);
    // Destroys the chart without calling Dispose first, while the calculator still holds the
    // unanswered request. Completing that request must not reach back into the chart.
    chart.reset();
    env.Calculator->CompleteNext();
    env.Advance(500ms);
    SUCCEED(); // AddressSanitizer reports any use of the destroyed chart
}

TEST(HouseSystemItems, NoneComesFirstThenTheSystemsByDisplayName) {
    const auto items = VM::HouseSystemItem::GetItems();
    // "None" and twelve house systems; adding a system means changing this number.
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0].Name(), "None");
    EXPECT_FALSE(items[0].HouseSystem().has_value());
    EXPECT_TRUE(items[0].Matches(std::nullopt));
    // Starts at 2 so that the first comparison is between items 1 and 2. "None" stands outside the
    // alphabetical order and would fail against "Alcabitus". The strict comparison also rules out
    // two equal names.
    for (std::size_t i = 2; i < items.size(); ++i) EXPECT_LT(items[i - 1].Name(), items[i].Name());
    EXPECT_EQ(items[1].Name(), "Alcabitus");
    EXPECT_FALSE(items[1].Matches(std::nullopt));
}

TEST_F(ChartCoreTest, NamesAndFlagsDescribeTheCurrentChoices) {
    // The chart is not settled here: names, flags and window sizes have to be right before a first
    // result arrives.
    auto chart = TestChart::Create(env, Display(ChartOrientation::Horizon, SE::HouseSystem::PolichPage));
    EXPECT_FALSE(chart->IsLocked());
    EXPECT_EQ(chart->HouseSystemName(), "Topocentric (Polich/Page)");
    EXPECT_EQ(chart->SelectedHouseSystemItem()->HouseSystem(), SE::HouseSystem::PolichPage);
    EXPECT_EQ(chart->OrientationName(), "Horizon");
    EXPECT_EQ(chart->TimeStepUnitName(), "Days");
    EXPECT_TRUE(chart->IsOrientationEnabled());
    EXPECT_TRUE(chart->IsHouseSystemEnabled());
    EXPECT_EQ(chart->EffectiveHouseSystem(), SE::HouseSystem::PolichPage);
    EXPECT_EQ(chart->WindowDefaultWidth(), 991);
    EXPECT_EQ(chart->WindowMinWidth(), 950);
    EXPECT_EQ(chart->Title(), "Test Chart");
    // Choosing "None" is a real choice with an item of its own, unlike a null item, which the
    // setters ignore.
    chart->SetSelectedHouseSystemItem(HouseItem(*chart, std::nullopt));
    EXPECT_EQ(chart->HouseSystemName(), "None");
    EXPECT_FALSE(chart->DisplayOptions()->ShowHouses);
}

TEST(ChartServices, RequiredServicesAreCheckedAndTheTextFormNamesThem) {
    ChartEnvironment env;
    const auto services = env.Services();
    // Two separately built service sets over the same objects compare equal.
    EXPECT_EQ(services, env.Services());
    // A service that is present appears by its interface name, while an optional one that is
    // absent leaves nothing between the equals sign and the comma.
    EXPECT_NE(services.ToString().find("ChartCalculator = IChartCalculator, LocationsDataService = , "), std::string::npos);
    // Each required service, missing alone, is refused with its name.
    const std::vector<std::pair<const char*, std::function<void(ChartEnvironment&)>>> missing = {
        {"Presentation", [](ChartEnvironment& e) { e.Presentation = nullptr; }},
        {"NameEntryDialogService", [](ChartEnvironment& e) { e.NameEntry = nullptr; }},
        {"ShowMessageDialogService", [](ChartEnvironment& e) { e.Dialogs = nullptr; }},
    };
    for (const auto& [name, remove] : missing) {
        // Each round takes a fresh environment, so exactly one service is missing and the message
        // can only concern that one.
        ChartEnvironment without;
        remove(without);
        try {
            TestChart::Create(without);
            // Records the failure without leaving the test, so the remaining services are still
            // checked.
            ADD_FAILURE() << name << " was not required";
        } catch (const Lumo::ArgumentNullException& error) {
            EXPECT_EQ(std::string(error.what()), std::string("The chart services carry no ") + name + ".");
        }
    }
}

} // namespace
} // namespace ChartTests
