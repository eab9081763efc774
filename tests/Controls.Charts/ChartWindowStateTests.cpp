// Chart window states: capture equality (lists element by element, shared objects by identity), the
// kind deciding equality, hashes of equal states, the helpers over the state family, the text forms,
// and the save request built from a state.
#include "Controls.Charts/Saving/ChartSaveRequest.h"
#include "Controls.Charts/Saving/IChartFileService.h"
#include "Controls.Charts/WindowStates/ChartWindowState.h"

#include "RecordPrinting.h"
#include "RecordTestValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts {
namespace {

using AppServices::SwissEph::ChartType;
using namespace ChartContracts;
using namespace SwissEphemeris;

using RecordTestValues::NaN;
// Birth goes into the natal record and natal parameters; Later is the moment of the mundane,
// transit, solar arc and progressed charts.
const WallClockDateTime Birth{1990, 6, 15, 14, 30};
const WallClockDateTime Later{2025, 3, 1, 9, 0};

using RecordTestValues::MakeBody;

// Varies just the house system and the time step; the other members stay fixed. The two flags are
// body latitude off and chart information on, and a null house system stands for a chart without
// houses.
ChartDisplayState MakeDisplay(std::optional<HouseSystem> houses = HouseSystem::Placidus,
                              TimeStepUnit unit = TimeStepUnit::Days) {
    return ChartDisplayState(ChartOrientation::Horizon, houses, CoordinateDisplayFormat::SignCoordinates, false, true,
                             ParallelAspectDisplay::All, unit);
}

// Everything a capture is made of. Each capture copies the lists, so two captures never share one.
struct Inputs {
    ChartDisplayState Display = MakeDisplay();
    // Copying Inputs copies this pointer and the one to the natal record, not the objects behind
    // them. Two copies therefore yield equal states until a change replaces an object.
    std::shared_ptr<Location> Place = std::make_shared<Location>("Paris", "Europe/Paris", 48.85, 2.35, 100.0);
    std::shared_ptr<NatalRecord> Record =
        std::make_shared<NatalRecord>("Ada", Birth, "Europe/London", "London", 51.5, -0.12, 30.0);
    // The changes below address elements by position: First[1] is the Moon, Second[0] the Sun,
    // Angles[1] is 90, Angles[2] is NaN and Directions[1] is the Moon's direction. Reordering or
    // shortening these lists alters what those cases test, or makes them index past the end.
    ChartBodyList First = std::vector{MakeBody(0, "Sun"), MakeBody(1, "Moon"), MakeBody(4, "Mars")};
    ChartBodyList Second = std::vector{MakeBody(0, "Sun"), MakeBody(1000, "Ascendant")};
    // A NaN angle among them: NaN equals NaN in a state.
    ChartAngleList Angles = std::vector{0.0, 90.0, NaN};
    // The second tuple states an occurrence of 2, which the occurrence change later raises to 3.
    ChartDirectionList Directions =
        std::vector{DirectionTuple(MakeBody(4, "Mars"), MakeBody(0, "Sun"), 90.0, DirectionMode::Direct),
                    DirectionTuple(MakeBody(1, "Moon"), MakeBody(1000, "Ascendant"), 0.0, DirectionMode::Converse, 2)};
    std::int32_t MaxYears = 90;
};

// Used by the natal kind and by the three directed kinds, which wrap these parameters in their
// own. The record is passed on as a shared pointer, so its identity becomes part of the state.
NatalChartParams NatalParams(const Inputs& in) {
    return NatalChartParams(in.Record, Birth, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                            ReferencePlane::Ecliptic);
}

// One row for each kind of window state. The flags must agree with what Capture passes on:
// HasSecondList for Second, IsDirected for Directions and MaxYears. A wrong flag would pair a kind
// with a change it cannot show, or leave such a change untested.
struct KindCase {
    // Serves as test name, as prefix of the state's type name and as the text of its chart type,
    // so it has to match both spellings exactly.
    const char* Name;
    ChartType Type;
    bool HasSecondList;
    bool IsDirected;
    std::function<ChartWindowState(const Inputs&)> Capture;
};

// Other tests pick rows by index: 0 is Mundane, 1 is Natal and 3 is PrimaryDirections. New kinds
// belong at the end, or those indices must be adjusted. The list is built on first use and then
// kept, so references to its rows remain valid.
const std::vector<KindCase>& Kinds() {
    static const std::vector<KindCase> kinds = {
        {"Mundane", ChartType::Mundane, false, false,
         [](const Inputs& in) -> ChartWindowState {
             // Takes just the first list and the angles; changes to the second list, the
             // directions or the years would not be visible here.
             return MundaneChartWindowState(in.Display,
                                            MundaneChartParams(Later, in.Place, ZodiacSystem::Tropical,
                                                               CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic),
                                            in.First, in.Angles);
         }},
        {"Natal", ChartType::Natal, false, false,
         [](const Inputs& in) -> ChartWindowState {
             return NatalChartWindowState(in.Display, NatalParams(in), in.First, in.Angles);
         }},
        {"Transit", ChartType::Transit, true, false,
         [](const Inputs& in) -> ChartWindowState {
             // Holds both the place and the natal record, with Later as its own moment and Birth
             // as that of the record.
             return TransitChartWindowState(in.Display,
                                            TransitChartParams(Later, in.Place, ZodiacSystem::Tropical,
                                                               CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic,
                                                               in.Record, Birth),
                                            in.First, in.Second, in.Angles);
         }},
        {"PrimaryDirections", ChartType::PrimaryDirections, true, true,
         [](const Inputs& in) -> ChartWindowState {
             // Arguments given as empty braces are value-initialised, so repeated captures get
             // identical settings and differ only by what Inputs holds. The other two directed
             // kinds work the same way.
             return PrimaryDirectionsChartWindowState(
                 in.Display,
                 PrimaryDirectionsChartParams(
                     NatalParams(in),
                     PrimaryDirectionSettings(DirectionMethod{}, DirectionFrame{}, DirectionLatitudeMode{},
                                              ConverseDefinition{}, DirectionKey::UserDefined, 1.0, YearReckoning{})),
                 in.First, in.Second, in.Angles, in.Directions, in.MaxYears);
         }},
        {"SolarArcDirections", ChartType::SolarArcDirections, true, true,
         [](const Inputs& in) -> ChartWindowState {
             return SolarArcDirectionsChartWindowState(
                 in.Display,
                 SolarArcDirectionsChartParams(NatalParams(in),
                                               SolarArcDirectionSettings(SolarArcRate::UserDefined, 1.0,
                                                                         ProgressionDayType{}, ArcMultiple{},
                                                                         YearReckoning{}),
                                               Later, std::nullopt),
                 in.First, in.Second, in.Angles, in.Directions, in.MaxYears);
         }},
        {"SecondaryProgressions", ChartType::SecondaryProgressions, true, true,
         [](const Inputs& in) -> ChartWindowState {
             return SecondaryProgressionsChartWindowState(
                 in.Display,
                 SecondaryProgressionsChartParams(
                     NatalParams(in),
                     SecondaryProgressionSettings(SecondaryProgressionRate::UserDefined, 1.0, ProgressionDayType{},
                                                  ProgressedAngleMethod{}, YearReckoning{}),
                     Later, std::nullopt),
                 in.First, in.Second, in.Angles, in.Directions, in.MaxYears);
         }},
    };
    return kinds;
}

// One difference between two captures of the same chart, and whether the captures stay equal.
struct Change {
    const char* Name;
    bool StaysEqual;
    // Edits a copy of the inputs before the capture is taken, so the finished states are never
    // modified.
    std::function<void(Inputs&)> Apply;
    // Which kinds hold the member the change touches.
    std::function<bool(const KindCase&)> AppliesTo = [](const KindCase&) { return true; };
};

const std::vector<Change>& Changes() {
    // These two predicates keep a change away from kinds that do not hold the member. Without
    // them, SecondListAbsent applied to Mundane would produce two equal states where the row
    // expects unequal ones.
    static const auto second = [](const KindCase& k) { return k.HasSecondList; };
    static const auto directed = [](const KindCase& k) { return k.IsDirected; };
    // Bodies count by number, so a changed name or short name keeps the states equal. Order,
    // length and absence of a list do count, and so does replacing the NaN angle by a number. A
    // row without a predicate applies to all kinds.
    static const std::vector<Change> changes = {
        {"Nothing", true, [](Inputs&) {}},
        {"SameBodyNumberOtherName", true, [](Inputs& in) { (*in.First)[1].Name = "Luna"; }},
        {"SecondListSameNumbersOtherNames", true, [](Inputs& in) { (*in.Second)[0].ShortName = "Su"; }, second},
        {"OneMoreBody", false, [](Inputs& in) { in.First->push_back(MakeBody(5, "Jupiter")); }},
        {"BodiesReordered", false, [](Inputs& in) { std::swap((*in.First)[0], (*in.First)[1]); }},
        {"FirstListAbsent", false, [](Inputs& in) { in.First.reset(); }},
        {"FirstListEmpty", false, [](Inputs& in) { in.First->clear(); }},
        {"OneMoreSecondBody", false, [](Inputs& in) { in.Second->push_back(MakeBody(2, "Mercury")); }, second},
        {"SecondListAbsent", false, [](Inputs& in) { in.Second.reset(); }, second},
        {"AngleChanged", false, [](Inputs& in) { (*in.Angles)[1] = 120.0; }},
        {"NaNAngleReplaced", false, [](Inputs& in) { (*in.Angles)[2] = 180.0; }},
        {"AnglesAbsent", false, [](Inputs& in) { in.Angles.reset(); }},
        {"OneMoreDirection", false,
         [](Inputs& in) {
             // The new direction goes at the end, so the first two still match and the length
             // alone has to make the states unequal.
             in.Directions->push_back(
                 DirectionTuple(MakeBody(5, "Jupiter"), MakeBody(0, "Sun"), 60.0, DirectionMode::Direct));
         },
         directed},
        {"DirectionOccurrenceChanged", false,
         [](Inputs& in) { (*in.Directions)[1] = (*in.Directions)[1].WithOccurrence(3); }, directed},
        {"DirectionsAbsent", false, [](Inputs& in) { in.Directions.reset(); }, directed},
        {"MaxYearsChanged", false, [](Inputs& in) { in.MaxYears = 91; }, directed},
        {"NoHouses", false, [](Inputs& in) { in.Display = MakeDisplay(std::nullopt); }},
        {"OtherTimeStepUnit", false,
         [](Inputs& in) { in.Display = MakeDisplay(HouseSystem::Placidus, TimeStepUnit::Weeks); }},
        // The parameter records hold their place and natal record by identity.
        {"EqualButDistinctPlaceAndRecord", false,
         [](Inputs& in) {
             // The copies hold the same values at new addresses. Both objects are replaced because
             // Mundane holds only the place and Natal only the record, which lets one row serve
             // all six kinds.
             in.Place = std::make_shared<Location>(*in.Place);
             in.Record = std::make_shared<NatalRecord>(*in.Record);
         }},
    };
    return changes;
}

// Every change paired with every kind that holds the member it touches.
std::vector<std::pair<std::size_t, std::size_t>> KindChangePairs() {
    // Yields pairs of indices, kind first. Of the 19 changes, 12 apply everywhere, 3 need a second
    // list and 4 need directions: 12 each for Mundane and Natal, 15 for Transit and 19 for each of
    // the three directed kinds, 96 pairs in all.
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t k = 0; k < Kinds().size(); ++k)
        for (std::size_t c = 0; c < Changes().size(); ++c)
            if (Changes()[c].AppliesTo(Kinds()[k])) pairs.emplace_back(k, c);
    return pairs;
}

// The parameter is a pair of indices into Kinds() and Changes(), not the rows themselves.
class ChartWindowStateChangeTest : public ::testing::TestWithParam<std::pair<std::size_t, std::size_t>> {};

TEST_P(ChartWindowStateChangeTest, EqualityFollowsTheMembers) {
    const KindCase& kind = Kinds()[GetParam().first];
    const Change& change = Changes()[GetParam().second];

    const Inputs base;
    // The copy has lists of its own but still shares the place and the record with the base, so
    // the applied change is the one difference between the captures.
    Inputs changed = base;
    change.Apply(changed);
    const ChartWindowState a = kind.Capture(base);
    const ChartWindowState b = kind.Capture(changed);

    EXPECT_EQ(a == b, change.StaysEqual) << ToString(a) << "\n" << ToString(b);
    // Asked the other way round as well, since equality has to be symmetric.
    EXPECT_EQ(b == a, change.StaysEqual);
    // Hashes are compared just for equal states. Unequal states may collide without breaking any
    // rule, so nothing is demanded of them here.
    if (change.StaysEqual) {
        EXPECT_EQ(Hash(a), Hash(b));
        // Unordered containers go through this specialisation, so it has to keep the same promise
        // as the free function.
        EXPECT_EQ(std::hash<ChartWindowState>{}(a), std::hash<ChartWindowState>{}(b));
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ChartWindowStateChangeTest, ::testing::ValuesIn(KindChangePairs()),
                         [](const auto& info) {
                             // Gives names such as Transit_AngleChanged. The test framework
                             // accepts only letters, digits and underscores and requires unique
                             // names, so both Name fields must keep to that.
                             return std::string(Kinds()[info.param.first].Name) + "_" +
                                    Changes()[info.param.second].Name;
                         });

TEST(ChartWindowStateTest, StatesOfDifferentKindsAreUnequalEvenWithEqualDisplay) {
    const Inputs in;
    for (const auto& x : Kinds()) {
        for (const auto& y : Kinds()) {
            const ChartWindowState a = x.Capture(in);
            const ChartWindowState b = y.Capture(in);
            // Establishes that the displays are equal; otherwise they could explain the inequality
            // expected below.
            ASSERT_EQ(GetDisplay(a), GetDisplay(b));
            // Both captures come from the same inputs, so of the 36 combinations the 6 that pair a
            // kind with itself must be equal and the other 30 unequal.
            EXPECT_EQ(a == b, x.Type == y.Type) << x.Name << " vs " << y.Name;
        }
    }
}

TEST(ChartWindowStateTest, AbsentListsEqualOnlyAbsentLists) {
    Inputs in;
    // With all four lists absent, comparing and hashing must cope without any elements to look at.
    // The unequal side, an absent list against a filled one, is covered by the Absent rows of
    // Changes().
    in.First.reset();
    in.Second.reset();
    in.Angles.reset();
    in.Directions.reset();
    for (const auto& kind : Kinds()) {
        EXPECT_EQ(kind.Capture(in), kind.Capture(in)) << kind.Name;
        EXPECT_EQ(Hash(kind.Capture(in)), Hash(kind.Capture(in))) << kind.Name;
    }
}

TEST(ChartWindowStateTest, HelpersAnswerForEachKind) {
    const Inputs in;
    for (const auto& kind : Kinds()) {
        const ChartWindowState state = kind.Capture(in);
        EXPECT_EQ(GetChartType(state), kind.Type) << kind.Name;
        EXPECT_EQ(GetDisplay(state), in.Display) << kind.Name;
        const std::string text = ToString(state);
        // The text is checked up to the start of the parameters, because what follows has a
        // different form for each kind.
        const std::string head = std::string(kind.Name) + "ChartWindowState { Display = " + in.Display.ToString() +
                                 ", ChartType = " + kind.Name + ", Params = ";
        // Taking a prefix of a text that is too short returns what there is, so a truncated form
        // fails the comparison instead of throwing.
        EXPECT_EQ(text.substr(0, head.size()), head);
    }
}

TEST(ChartWindowStateTest, HashCountsTheListsAndMaxYears) {
    // States that differ only in list lengths or the span of years land on different hashes here; a
    // hash that ignored them would put every capture of a chart into one bucket.
    const KindCase& primary = Kinds()[3];
    Inputs longer;
    longer.First->push_back(MakeBody(5, "Jupiter"));
    // An absent list and an empty one both have no elements, so the hash must also take in whether
    // the list is there at all.
    Inputs absent;
    absent.First.reset();
    Inputs empty;
    empty.First->clear();
    Inputs span;
    span.MaxYears = 120;
    const auto base = Hash(primary.Capture(Inputs{}));
    EXPECT_NE(Hash(primary.Capture(longer)), base);
    EXPECT_NE(Hash(primary.Capture(absent)), Hash(primary.Capture(empty)));
    EXPECT_NE(Hash(primary.Capture(span)), base);
}

TEST(ChartDisplayStateTest, TextFormNamesEveryMember) {
    // Each member has a different value here than in the second display below, so a member printed
    // from the wrong field or as a constant shows up in one of the two texts.
    const ChartDisplayState display(ChartOrientation::Zodiac, std::nullopt, CoordinateDisplayFormat::CycleAngles, true,
                                    false, ParallelAspectDisplay::Parallels, TimeStepUnit::Weeks);
    // An absent house system leaves nothing between the equals sign and the comma, and flags are
    // written with a capital letter.
    EXPECT_EQ(display.ToString(),
              "ChartDisplayState { Orientation = Zodiac, HouseSystem = , CoordinateFormat = CycleAngles, "
              "ShowBodyLatitude = True, ShowChartInformation = False, ParallelAspectDisplay = Parallels, "
              "TimeStepUnit = Weeks }");
    EXPECT_EQ(MakeDisplay(HouseSystem::Koch).ToString(),
              "ChartDisplayState { Orientation = Horizon, HouseSystem = Koch, CoordinateFormat = SignCoordinates, "
              "ShowBodyLatitude = False, ShowChartInformation = True, ParallelAspectDisplay = All, "
              "TimeStepUnit = Days }");
}

TEST(ChartDisplayStateTest, AbsentHouseSystemEqualsOnlyAbsent) {
    EXPECT_EQ(MakeDisplay(std::nullopt), MakeDisplay(std::nullopt));
    // Equal displays need equal hashes in the absent case too, where there is no enumerator to
    // hash.
    EXPECT_EQ(MakeDisplay(std::nullopt).Hash(), MakeDisplay(std::nullopt).Hash());
    // Absence must not be confused with Placidus, the value MakeDisplay supplies when no house
    // system is given.
    EXPECT_NE(MakeDisplay(std::nullopt), MakeDisplay(HouseSystem::Placidus));
    EXPECT_NE(MakeDisplay(HouseSystem::Koch), MakeDisplay(HouseSystem::Placidus));
}

TEST(ChartWindowStateTest, TextFormWritesListsByTypeAndAbsentListsEmpty) {
    Inputs in;
    // Makes one list absent while the other stays filled, so a single text shows both forms.
    in.Angles.reset();
    const MundaneChartParams params(Later, in.Place, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                    ReferencePlane::Ecliptic);
    const MundaneChartWindowState state(in.Display, params, in.First, in.Angles);
    // A list that is present appears as its type, without its elements. An absent one leaves the
    // space after the equals sign and the space before the brace side by side, hence the two
    // spaces at the end.
    EXPECT_EQ(state.ToString(), "MundaneChartWindowState { Display = " + in.Display.ToString() +
                                    ", ChartType = Mundane, Params = " + params.ToString() +
                                    ", Bodies = List<Body>, AspectAngles =  }");
    // The member on the concrete state has to report its kind as well, not just the free function
    // over the state family.
    EXPECT_EQ(state.ChartType(), ChartType::Mundane);
}

// ---- save request ------------------------------------------------------------------------------

struct SaveRequestCase {
    const char* Name;
    // True for a save under a new name, which asks for a path even when the chart already has one.
    bool PromptForPath;
    std::optional<std::string> CurrentFilePath;
    bool NeedsPathPrompt;
};

class ChartSaveRequestPromptTest : public ::testing::TestWithParam<SaveRequestCase> {};

TEST_P(ChartSaveRequestPromptTest, AsksForAPathForSaveAsAndForAChartWithoutFile) {
    const auto& c = GetParam();
    // A mundane state and a fixed suggested name go into each request, so the flag and the path
    // are what varies between the cases.
    const ChartSaveRequest request(Kinds()[0].Capture(Inputs{}), c.CurrentFilePath, "Paris", c.PromptForPath);
    EXPECT_EQ(request.NeedsPathPrompt(), c.NeedsPathPrompt);
}

// The four rows cover each combination of flag and path. A prompt is left out in just one of them,
// where the flag is false and a path is known.
INSTANTIATE_TEST_SUITE_P(Cases, ChartSaveRequestPromptTest,
                         ::testing::Values(SaveRequestCase{"SaveWithoutFile", false, std::nullopt, true},
                                           SaveRequestCase{"SaveWithFile", false, "/charts/Paris.orrivel", false},
                                           SaveRequestCase{"SaveAsWithFile", true, "/charts/Paris.orrivel", true},
                                           SaveRequestCase{"SaveAsWithoutFile", true, std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ChartSaveRequestTest, EqualWhenStatesTextsAndFlagAreEqual) {
    // Builds new inputs on each call, so each capture refers to a place and a natal record of its
    // own.
    const auto capture = [] { return Kinds()[1].Capture(Inputs{}); };
    // Kept alive as one set of inputs, so that repeated captures refer to the same natal record.
    const Inputs shared;
    const ChartWindowState state = Kinds()[1].Capture(shared);
    const ChartSaveRequest request(state, "/charts/Ada.orrivel", "Ada", false);

    // The state is captured anew from the shared inputs: its lists are separate copies with equal
    // elements, and the record is the same object, so the requests are equal.
    EXPECT_EQ(request, ChartSaveRequest(Kinds()[1].Capture(shared), "/charts/Ada.orrivel", "Ada", false));
    // Captures with distinct place and natal record objects are different states.
    EXPECT_NE(request, ChartSaveRequest(capture(), "/charts/Ada.orrivel", "Ada", false));
    // Paths are compared as plain text, so a difference in case counts, whatever the file system
    // would make of it.
    EXPECT_NE(request, ChartSaveRequest(state, "/charts/ada.orrivel", "Ada", false));
    EXPECT_NE(request, ChartSaveRequest(state, std::nullopt, "Ada", false));
    // An empty path is a value and differs from the absent path in the line above it.
    EXPECT_NE(request, ChartSaveRequest(state, "", "Ada", false));
    EXPECT_NE(request, ChartSaveRequest(state, "/charts/Ada.orrivel", "ada", false));
    EXPECT_NE(request, ChartSaveRequest(state, "/charts/Ada.orrivel", "Ada", true));
    // The texts and the flag match here, which leaves the kind of state, Mundane against Natal, to
    // make the requests unequal.
    EXPECT_NE(request, ChartSaveRequest(Kinds()[0].Capture(shared), "/charts/Ada.orrivel", "Ada", false));
}

TEST(ChartSaveRequestTest, TextFormShowsStateAndAbsentPathAsEmpty) {
    const ChartWindowState state = Kinds()[0].Capture(Inputs{});
    // The state's own text is nested unchanged, so the expectation is put together from ToString
    // and does not repeat that format.
    EXPECT_EQ(ChartSaveRequest(state, std::nullopt, "Paris", true).ToString(),
              "ChartSaveRequest { State = " + ToString(state) +
                  ", CurrentFilePath = , SuggestedFileName = Paris, PromptForPath = True }");
}

} // namespace
} // namespace Lumo::Controls::Charts
