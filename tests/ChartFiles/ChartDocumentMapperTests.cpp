// Window states to chart documents and back, with the repairs made on the way in.
#include "ChartFiles/ChartDocumentMapper.h"
#include "ChartFiles/ChartFileSerializer.h"

#include "SampleDocuments.h"
#include "TestSupport/RecordingLogger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace ChartFilesTests;
using Lumo::AppServices::SwissEph::ChartSettings;
using Lumo::Controls::Charts::ChartWindowState;
using Lumo::Controls::Charts::MundaneChartWindowState;
using Lumo::Controls::Charts::NatalChartWindowState;
using Lumo::Controls::Charts::PrimaryDirectionsChartWindowState;
using Lumo::Controls::Charts::SecondaryProgressionsChartWindowState;
using Lumo::Controls::Charts::SolarArcDirectionsChartWindowState;
using Lumo::Controls::Charts::TransitChartWindowState;
using Orrivel::ChartFiles::ChartDocumentMapper;
using ChartKind = Lumo::AppServices::SwissEph::ChartType;

// Kept with its placeholders unfilled because a recorded log entry holds both the template and the
// finished message, and the tests compare each. Rewording the mapper's log line means changing
// this constant and the two full messages further down together.
constexpr const char* DroppedTemplate =
    "{Dropped} converse direction(s) dropped from a saved {ChartType} chart: the technique has one sense.";

// The body number goes to the promissor, while the significator is fixed at number 0. Tests give
// each direction a different number and then read Promissor().Nbr to see which ones survived and
// in what order.
DirectionTuple Direction(DirectionMode mode, double aspect = 90.0, std::int32_t body = 4) {
    return DirectionTuple(MakeBody(body, "Body", "B"), MakeBody(0, "Sun", "Sun"), aspect, mode);
}

// Settings whose defaults differ from the factory ones, so a test can tell where a value came from.
ChartSettings DistinctSettings() {
    ChartSettings settings;
    // Mundane is the odd one out on purpose: it gets Horizon where the factory setting is Zodiac,
    // and the other kinds get Zodiac. A lookup that used the wrong kind's orientation would
    // therefore show in the display tests.
    settings.MundaneOrientation = ChartOrientation::Horizon;
    settings.NatalOrientation = ChartOrientation::Zodiac;
    settings.TransitOrientation = ChartOrientation::Zodiac;
    settings.PrimaryDirectionsOrientation = ChartOrientation::Zodiac;
    settings.SolarArcDirectionsOrientation = ChartOrientation::Zodiac;
    settings.SecondaryProgressionsOrientation = ChartOrientation::Zodiac;
    // From here on each value is one the factory settings do not have: Koch against WholeSign,
    // CycleAngles against SignCoordinates, true against false, Contraparallels against None.
    settings.DefaultHouseSystem = HouseSystem::Koch;
    settings.DefaultCoordinateFormat = CoordinateDisplayFormat::CycleAngles;
    settings.DefaultShowBodyLatitude = true;
    settings.DefaultShowChartInformation = true;
    settings.DefaultParallelAspectDisplay = ParallelAspectDisplay::Contraparallels;
    // The three spans differ from each other, so a technique that read its neighbour's default
    // would be caught. 500 lies above the 360 that stored values are cut to, which lets the year
    // tests show that a default from the settings is passed on uncut.
    settings.DefaultDirectionMaxYears = 70;
    settings.DefaultSolarArcMaxYears = 80;
    settings.DefaultProgressionMaxYears = 500;
    return settings;
}

// One state per chart kind, in an order that other tests rely on: they take index 1 as natal and
// index 3 as primary directions, and the round trip pairs the positions with a list of type names.
// Insert or move an entry only together with those uses.
std::vector<ChartWindowState> SampleStates() {
    const auto natal = NatalDocument().Natal->Params;
    const auto primary = PrimaryDirectionsDocument().PrimaryDirections->Params;
    const auto solarArc = SolarArcDirectionsDocument().SolarArcDirections->Params;
    const auto progressions = SecondaryProgressionsDocument().SecondaryProgressions->Params;
    // Only direct directions, because opening a solar arc or progressions chart drops converse
    // ones. With a converse entry here, the state read back would be shorter than the one saved
    // and the round trip would not compare equal.
    const std::vector<DirectionTuple> direct = {Direction(DirectionMode::Direct), Direction(DirectionMode::Direct, 60)};
    // The states mix present and absent optional lists, so that both forms pass through the
    // mapper. The year spans 90, 45 and 360 lie within 1 to 360, with 360 on the upper edge, so
    // clamping on the way back in leaves them alone.
    return {
        MundaneChartWindowState(Display(), MundaneDocument().Mundane->Params, Bodies(), std::vector<double>{0, 90}),
        NatalChartWindowState(Display(), natal, Bodies(), std::nullopt),
        TransitChartWindowState(Display(), TransitDocument().Transit->Params, Bodies(),
                                std::vector<Body>{MakeBody(2, "Mercury", "Mer")}, std::vector<double>{120}),
        PrimaryDirectionsChartWindowState(Display(), primary, Bodies(), std::vector<Body>{MakeBody(1001, "MC", "MC")},
                                          std::vector<double>{0}, Directions(), 90),
        SolarArcDirectionsChartWindowState(Display(), solarArc, Bodies(), Bodies(), std::vector<double>{0}, direct, 45),
        SecondaryProgressionsChartWindowState(Display(), progressions, Bodies(), std::nullopt, std::vector<double>{0},
                                              direct, 360),
    };
}

// ---- Saving ---------------------------------------------------------------------------------------------

TEST(ChartDocumentMapperToDocument, NatalStateFillsOnlyTheNatalPayload) {
    // std::get throws if the variant holds another kind, so a reordered sample list stops the test
    // here instead of checking the wrong chart.
    const auto natalState = std::get<NatalChartWindowState>(SampleStates()[1]);
    const ChartDocument document = ChartDocumentMapper::ToDocument(natalState);
    EXPECT_EQ(document.SchemaVersion, 1);
    EXPECT_EQ(document.ChartType, std::optional<std::string>("Natal"));
    ASSERT_TRUE(document.Natal.has_value());
    // The count guards the other five payloads: a mapper that filled a second one as well would
    // still pass the has_value check above.
    EXPECT_EQ(document.PayloadCount(), 1);
    EXPECT_EQ(document.Natal->Params, natalState.Params());
    EXPECT_EQ(document.Natal->Bodies, natalState.Bodies());
    // The sample natal state has no aspect angles. Absent must stay absent in the document and not
    // turn into an empty list, since the two are different values.
    EXPECT_FALSE(document.Natal->AspectAngles.has_value());
    EXPECT_EQ(document.Natal->Display, natalState.Display());
}

// The state speaks of promissors, but the document keeps them under Bodies, the same field name
// the natal payload uses. Significators and directions keep their names. A swap of promissors and
// significators would show because the sample gives them different bodies.
TEST(ChartDocumentMapperToDocument, PrimaryDirectionsPromissorsBecomeTheBodies) {
    const auto state = std::get<PrimaryDirectionsChartWindowState>(SampleStates()[3]);
    const ChartDocument document = ChartDocumentMapper::ToDocument(state);
    ASSERT_TRUE(document.PrimaryDirections.has_value());
    EXPECT_EQ(document.ChartType, std::optional<std::string>("PrimaryDirections"));
    EXPECT_EQ(document.PrimaryDirections->Bodies, state.Promissors());
    EXPECT_EQ(document.PrimaryDirections->Significators, state.Significators());
    EXPECT_EQ(document.PrimaryDirections->Directions, state.Directions());
    // The state holds a plain number and the document an optional one, because a file may lack the
    // key. Saving fills it in, so a saved chart does not depend on the settings in force when it
    // is opened again.
    EXPECT_EQ(document.PrimaryDirections->MaxYears, std::optional<std::int32_t>(90));
}

TEST(ChartDocumentMapperRoundTrip, EveryKindComesBackAsTheSameState) {
    // Paired by position with SampleStates, so the two lists must keep the same order and length.
    const char* names[] = {"Mundane", "Natal", "Transit", "PrimaryDirections", "SolarArcDirections",
                           "SecondaryProgressions"};
    const auto states = SampleStates();
    for (std::size_t i = 0; i < states.size(); ++i) {
        const ChartDocument document = ChartDocumentMapper::ToDocument(states[i]);
        EXPECT_EQ(document.ChartType, std::optional<std::string>(names[i]));
        EXPECT_EQ(document.PayloadCount(), 1) << names[i];
        // In memory the places are the same objects, so the states compare equal as they are.
        EXPECT_EQ(ChartDocumentMapper::ToState(document, ChartSettings(), nullptr), states[i]) << names[i];

        // Through a file the places are new objects: compare the text forms and the written files.
        std::optional<ChartDocument> read;
        // An ASSERT and not an EXPECT, because the lines below dereference the optional, which has
        // a value to offer only after a successful parse.
        ASSERT_EQ(ChartFileSerializer::TryDeserialize(ChartFileSerializer::Serialize(document), read),
                  ChartFileParseResult::Success);
        const auto reopened = ChartDocumentMapper::ToState(*read, ChartSettings(), nullptr);
        EXPECT_EQ(Lumo::Controls::Charts::ToString(reopened), Lumo::Controls::Charts::ToString(states[i]));
        // Serializing the reopened state covers what the text form of a state might leave out: any
        // field lost or altered between file and state gives a different file text.
        EXPECT_EQ(ChartFileSerializer::Serialize(ChartDocumentMapper::ToDocument(reopened)),
                  ChartFileSerializer::Serialize(document));
    }
}

// ---- Opening: which payload -------------------------------------------------------------------------------

TEST(ChartDocumentMapperToState, ThePayloadDecidesTheKindNotTheChartType) {
    // The type name is made to contradict the payload: the document says Transit but holds only a
    // natal chart, and a natal state must come out.
    ChartDocument document = NatalDocument();
    document.ChartType = "Transit";
    EXPECT_TRUE(std::holds_alternative<NatalChartWindowState>(ChartDocumentMapper::ToState(document, {}, nullptr)));

    // With natal and transit payloads both present, transit wins. A transit chart carries natal
    // data too, so the more specific payload is the one that counts.
    document.Transit = TransitDocument().Transit;
    EXPECT_TRUE(std::holds_alternative<TransitChartWindowState>(ChartDocumentMapper::ToState(document, {}, nullptr)));
    document.Mundane = MundaneDocument().Mundane;
    // Four payloads are now filled and the type name still says Transit, yet secondary
    // progressions win. Together with the step before, this fixes part of the order in which the
    // mapper tests the payloads: progressions before transit, transit before natal.
    document.SecondaryProgressions = SecondaryProgressionsDocument().SecondaryProgressions;
    EXPECT_TRUE(std::holds_alternative<SecondaryProgressionsChartWindowState>(
        ChartDocumentMapper::ToState(document, {}, nullptr)));
}

// A document with no payload gives the mapper nothing to choose from, so it throws instead of
// returning some default chart. Callers that open files need to be ready for an ArgumentException
// here, even when parsing succeeded.
TEST(ChartDocumentMapperToState, ADocumentWithoutPayloadIsRefused) {
    ChartDocument empty;
    try {
        ChartDocumentMapper::ToState(empty, ChartSettings(), nullptr);
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test,
        // so the handler below cannot hide it.
        FAIL();
    } catch (const Lumo::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "The document carries no chart.");
        EXPECT_EQ(e.ParamName(), "document");
    }
}

TEST(ChartDocumentMapperToState, ListsAndFrameValuesPassAsTheyAre) {
    ChartDocument document = TransitDocument();
    // A missing body list stays missing in the state. Directions behave differently: an absent
    // list of those becomes an empty one, as a later test shows.
    document.Transit->Bodies.reset();
    const auto state = std::get<TransitChartWindowState>(ChartDocumentMapper::ToState(document, {}, nullptr));
    EXPECT_FALSE(state.Bodies().has_value());
    EXPECT_EQ(state.NatalBodies(), document.Transit->NatalBodies);

    // A frame value without a member is not the mapper's to repair: the chart reports it.
    std::optional<ChartDocument> read;
    std::string text = ChartFileSerializer::Serialize(NatalDocument());
    // The searched text is 17 characters long, which is the length given to replace, and it
    // depends on the serializer writing one space after the colon. If that layout changes, find
    // returns npos and replace throws std::out_of_range, so the test cannot pass on unaltered
    // text.
    text.replace(text.find("\"ZodiacSystem\": 0"), 17, "\"ZodiacSystem\": 7");
    ASSERT_EQ(ChartFileSerializer::TryDeserialize(text, read), ChartFileParseResult::Success);
    const auto natal = std::get<NatalChartWindowState>(ChartDocumentMapper::ToState(*read, {}, nullptr));
    EXPECT_EQ(natal.Params().ZodiacSystem(), static_cast<ZodiacSystem>(7));
}

// ---- Opening: directions -----------------------------------------------------------------------------------

TEST(ChartDocumentMapperDirections, OneSenseTechniquesDropConverseDirectionsAndLogOnce) {
    // Promissors 4, 5 and 6 mark the three entries, and only 5 is converse. A correct filter
    // leaves 4 and 6 in that order.
    const std::vector<DirectionTuple> mixed = {Direction(DirectionMode::Direct, 90, 4),
                                               Direction(DirectionMode::Converse, 120, 5),
                                               Direction(DirectionMode::Direct, 60, 6)};
    {
        auto document = SecondaryProgressionsDocument();
        document.SecondaryProgressions->Directions = mixed;
        // Each block makes its own logger, so the entry counts start from zero and belong to one
        // call of ToState.
        const auto logger = std::make_shared<TestSupport::RecordingLogger>();
        const auto state = std::get<SecondaryProgressionsChartWindowState>(
            ChartDocumentMapper::ToState(document, ChartSettings(), logger));
        ASSERT_EQ(state.Directions()->size(), 2u);
        EXPECT_EQ((*state.Directions())[0].Promissor().Nbr, 4);
        EXPECT_EQ((*state.Directions())[1].Promissor().Nbr, 6);
        const auto entries = logger->Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Level, Lumo::Logging::LogLevel::Information);
        // Template and message are checked apart: the first shows that the count and chart type
        // are passed as named values, the second that they are filled in as 1 and
        // SecondaryProgressions.
        EXPECT_EQ(entries[0].Template, DroppedTemplate);
        EXPECT_EQ(entries[0].Message, "1 converse direction(s) dropped from a saved SecondaryProgressions chart: the "
                                      "technique has one sense.");
    }
    {
        auto document = SolarArcDirectionsDocument();
        // Every entry is converse here, so the result is a present but empty list. The two drops
        // must still give a single log entry, with the count 2 in its text.
        document.SolarArcDirections->Directions =
            std::vector<DirectionTuple>{Direction(DirectionMode::Converse), Direction(DirectionMode::Converse)};
        const auto logger = std::make_shared<TestSupport::RecordingLogger>();
        const auto state = std::get<SolarArcDirectionsChartWindowState>(
            ChartDocumentMapper::ToState(document, ChartSettings(), logger));
        EXPECT_TRUE(state.Directions()->empty());
        ASSERT_EQ(logger->Entries().size(), 1u);
        EXPECT_EQ(logger->Entries()[0].Message,
                  "2 converse direction(s) dropped from a saved SolarArcDirections chart: the technique has one sense.");
        // No logger: the same repair, silently.
        EXPECT_TRUE(std::get<SolarArcDirectionsChartWindowState>(
                        ChartDocumentMapper::ToState(document, ChartSettings(), nullptr))
                        .Directions()
                        ->empty());
    }
    {
        // Primary directions know both senses, so the same mixed list passes unchanged and nothing
        // is logged. A filter applied to every directed kind would lose entry 5 here.
        auto document = PrimaryDirectionsDocument();
        document.PrimaryDirections->Directions = mixed;
        const auto logger = std::make_shared<TestSupport::RecordingLogger>();
        const auto state = std::get<PrimaryDirectionsChartWindowState>(
            ChartDocumentMapper::ToState(document, ChartSettings(), logger));
        EXPECT_EQ(state.Directions(), std::optional<std::vector<DirectionTuple>>(mixed));
        EXPECT_TRUE(logger->Entries().empty());
    }
}

TEST(ChartDocumentMapperDirections, UnusableDirectionsAreDroppedSilentlyInEveryDirectedKind) {
    // Two modes outside the enumeration (2 and -1), a NaN aspect and an infinite one make
    // promissors 5 to 8 unusable. Entry 9 has aspect 0, a valid conjunction, and must stay: a
    // filter that took zero for a missing angle would drop it. What remains is 4 and 9.
    const std::vector<DirectionTuple> list = {
        Direction(DirectionMode::Direct, 90, 4), Direction(static_cast<DirectionMode>(2), 90, 5),
        Direction(DirectionMode::Direct, std::nan(""), 6),
        Direction(DirectionMode::Direct, std::numeric_limits<double>::infinity(), 7),
        Direction(static_cast<DirectionMode>(-1), 90, 8), Direction(DirectionMode::Direct, 0, 9)};
    // One logger serves all three calls, so the single check at the end covers every kind.
    const auto logger = std::make_shared<TestSupport::RecordingLogger>();
    // Dereferences the optional without a check, relying on ToState to give a present list for
    // directed charts.
    const auto numbers = [](const ChartDirectionList& directions) {
        std::vector<std::int32_t> result;
        for (const auto& d : *directions)
            result.push_back(d.Promissor().Nbr);
        return result;
    };
    auto primary = PrimaryDirectionsDocument();
    primary.PrimaryDirections->Directions = list;
    auto solarArc = SolarArcDirectionsDocument();
    solarArc.SolarArcDirections->Directions = list;
    auto progressions = SecondaryProgressionsDocument();
    progressions.SecondaryProgressions->Directions = list;
    EXPECT_EQ(numbers(std::get<PrimaryDirectionsChartWindowState>(ChartDocumentMapper::ToState(primary, {}, logger))
                          .Directions()),
              (std::vector<std::int32_t>{4, 9}));
    EXPECT_EQ(numbers(std::get<SolarArcDirectionsChartWindowState>(ChartDocumentMapper::ToState(solarArc, {}, logger))
                          .Directions()),
              (std::vector<std::int32_t>{4, 9}));
    EXPECT_EQ(numbers(std::get<SecondaryProgressionsChartWindowState>(
                          ChartDocumentMapper::ToState(progressions, {}, logger))
                          .Directions()),
              (std::vector<std::int32_t>{4, 9}));
    // The log entry is for valid converse directions only. Mode 2 is neither direct nor converse,
    // so counting it as converse would produce an entry here.
    EXPECT_TRUE(logger->Entries().empty());
}

TEST(ChartDocumentMapperDirections, AbsentDirectionsGiveAnEmptyList) {
    auto primary = PrimaryDirectionsDocument();
    primary.PrimaryDirections->Directions.reset();
    auto solarArc = SolarArcDirectionsDocument();
    solarArc.SolarArcDirections->Directions.reset();
    auto progressions = SecondaryProgressionsDocument();
    progressions.SecondaryProgressions->Directions.reset();
    // The states are kept in named variables because the loop below takes the addresses of their
    // direction lists, which must outlive the statement that made them.
    const auto p = std::get<PrimaryDirectionsChartWindowState>(ChartDocumentMapper::ToState(primary, {}, nullptr));
    const auto s = std::get<SolarArcDirectionsChartWindowState>(ChartDocumentMapper::ToState(solarArc, {}, nullptr));
    const auto g =
        std::get<SecondaryProgressionsChartWindowState>(ChartDocumentMapper::ToState(progressions, {}, nullptr));
    for (const auto* directions : {&p.Directions(), &s.Directions(), &g.Directions()}) {
        ASSERT_TRUE(directions->has_value());
        EXPECT_TRUE((*directions)->empty());
    }
}

// ---- Opening: year spans -----------------------------------------------------------------------------------

TEST(ChartDocumentMapperYears, PresentValuesAreClampedAndAbsentOnesTakeTheTechniquesDefault) {
    struct Case {
        std::optional<std::int32_t> Stored;
        std::int32_t Expected;
    };
    // The bounds are 1 and 360, both included. 0 and -5 rise to 1, 361 falls to 360, and the
    // smallest and largest 32-bit values check that the comparison does not overflow.
    const Case clamped[] = {{0, 1},     {-5, 1},   {1, 1},     {90, 90},
                            {360, 360}, {361, 360}, {std::numeric_limits<std::int32_t>::min(), 1},
                            {std::numeric_limits<std::int32_t>::max(), 360}};
    const ChartSettings settings = DistinctSettings();
    // The settings passed here hold 70, 80 and 500, none of which is expected: a value that is
    // present is clamped and never replaced by the default, however far out it is.
    for (const auto& c : clamped) {
        EXPECT_EQ(ChartDocumentMapper::SanitizeMaxYears(c.Stored, settings), c.Expected);
        EXPECT_EQ(ChartDocumentMapper::SanitizeSolarArcMaxYears(c.Stored, settings), c.Expected);
        EXPECT_EQ(ChartDocumentMapper::SanitizeProgressionMaxYears(c.Stored, settings), c.Expected);
    }
    EXPECT_EQ(ChartDocumentMapper::SanitizeMaxYears(std::nullopt, ChartSettings()), 90);
    EXPECT_EQ(ChartDocumentMapper::SanitizeMaxYears(std::nullopt, settings), 70);
    EXPECT_EQ(ChartDocumentMapper::SanitizeSolarArcMaxYears(std::nullopt, settings), 80);
    EXPECT_EQ(ChartDocumentMapper::SanitizeProgressionMaxYears(std::nullopt, settings), 500); // not clamped

    // The same rules seen through ToState, to show that each kind calls its own technique's
    // function. The absent primary span becomes 70, the stored 361 becomes 360 and not the default
    // 80, and the absent progression span becomes 500.
    auto primary = PrimaryDirectionsDocument();
    primary.PrimaryDirections->MaxYears.reset();
    auto solarArc = SolarArcDirectionsDocument();
    solarArc.SolarArcDirections->MaxYears = 361;
    auto progressions = SecondaryProgressionsDocument();
    progressions.SecondaryProgressions->MaxYears.reset();
    EXPECT_EQ(std::get<PrimaryDirectionsChartWindowState>(ChartDocumentMapper::ToState(primary, settings, nullptr))
                  .MaxYears(),
              70);
    EXPECT_EQ(std::get<SolarArcDirectionsChartWindowState>(ChartDocumentMapper::ToState(solarArc, settings, nullptr))
                  .MaxYears(),
              360);
    EXPECT_EQ(std::get<SecondaryProgressionsChartWindowState>(
                  ChartDocumentMapper::ToState(progressions, settings, nullptr))
                  .MaxYears(),
              500);
}

// ---- Opening: display --------------------------------------------------------------------------------------

TEST(ChartDocumentMapperDisplay, AbsentDisplayTakesTheSettingsAndDays) {
    const ChartSettings settings = DistinctSettings();
    // The last value, Days, has no counterpart in the settings: the time step falls back to a
    // fixed unit, while the other six values come from DistinctSettings.
    const ChartDisplayState expected(ChartOrientation::Zodiac, HouseSystem::Koch, CoordinateDisplayFormat::CycleAngles,
                                     true, true, ParallelAspectDisplay::Contraparallels, TimeStepUnit::Days);
    EXPECT_EQ(ChartDocumentMapper::SanitizeDisplay(std::nullopt, settings, ChartKind::Transit), expected);
    // The chart kind affects only which orientation default is looked up, so mundane gives Horizon
    // from the same settings that gave Zodiac for transit.
    const auto mundane = ChartDocumentMapper::SanitizeDisplay(std::nullopt, settings, ChartKind::Mundane);
    EXPECT_EQ(mundane.Orientation(), ChartOrientation::Horizon);
    const auto factory = ChartDocumentMapper::SanitizeDisplay(std::nullopt, ChartSettings(), ChartKind::Mundane);
    EXPECT_EQ(factory, ChartDisplayState(ChartOrientation::Zodiac, HouseSystem::WholeSign,
                                         CoordinateDisplayFormat::SignCoordinates, false, false,
                                         ParallelAspectDisplay::None, TimeStepUnit::Days));

    auto document = NatalDocument();
    // Checks that ToState hands the absent display on to the same repair. The expected value made
    // for transit fits, because natal and transit have the same orientation in these settings.
    document.Natal->Display.reset();
    EXPECT_EQ(std::get<NatalChartWindowState>(ChartDocumentMapper::ToState(document, settings, nullptr)).Display(),
              expected);
}

TEST(ChartDocumentMapperDisplay, EachValueOutsideItsEnumerationIsReplacedByItself) {
    const ChartSettings settings = DistinctSettings();
    // All five enumerated values are out of range, while the two flags are fine. The first flag is
    // false where the settings say true, so replacing the whole display by the defaults, and not
    // just the bad values, would be noticed.
    const ChartDisplayState bad(static_cast<ChartOrientation>(2), static_cast<HouseSystem>(90),
                                static_cast<CoordinateDisplayFormat>(5), false, true,
                                static_cast<ParallelAspectDisplay>(4), static_cast<TimeStepUnit>(7));
    const auto repaired = ChartDocumentMapper::SanitizeDisplay(bad, settings, ChartKind::Transit);
    EXPECT_EQ(repaired, ChartDisplayState(ChartOrientation::Zodiac, HouseSystem::Koch,
                                          CoordinateDisplayFormat::CycleAngles, false, true,
                                          ParallelAspectDisplay::Contraparallels, TimeStepUnit::Days));

    // An absent house system is a valid choice and must not be filled with Koch from the settings.
    // Only a present value outside the enumeration is replaced.
    const ChartDisplayState good(ChartOrientation::Horizon, std::nullopt, CoordinateDisplayFormat::SignCoordinates,
                                 true, false, ParallelAspectDisplay::All, TimeStepUnit::Years);
    EXPECT_EQ(ChartDocumentMapper::SanitizeDisplay(good, settings, ChartKind::Transit), good);

    ChartSettings noHouses = settings;
    // When the default itself is no house system, a bad value is repaired to absent. Code that
    // uses the repaired display cannot count on a house system being there.
    noHouses.DefaultHouseSystem.reset();
    const ChartDisplayState badHouse(ChartOrientation::Zodiac, static_cast<HouseSystem>(-1),
                                     CoordinateDisplayFormat::SignCoordinates, false, false,
                                     ParallelAspectDisplay::None, static_cast<TimeStepUnit>(-1));
    const auto repairedHouse = ChartDocumentMapper::SanitizeDisplay(badHouse, noHouses, ChartKind::Natal);
    EXPECT_FALSE(repairedHouse.HouseSystem().has_value());
    EXPECT_EQ(repairedHouse.TimeStepUnit(), TimeStepUnit::Days);

    // Every kind takes its own orientation default.
    ChartSettings orientations;
    orientations.NatalOrientation = ChartOrientation::Zodiac;
    orientations.MundaneOrientation = ChartOrientation::Horizon;
    orientations.SecondaryProgressionsOrientation = ChartOrientation::Zodiac;
    // The bad display is used again because its orientation, 2, is outside the enumeration and so
    // forces the lookup of the default for each kind.
    EXPECT_EQ(ChartDocumentMapper::SanitizeDisplay(bad, orientations, ChartKind::Natal).Orientation(),
              ChartOrientation::Zodiac);
    EXPECT_EQ(ChartDocumentMapper::SanitizeDisplay(bad, orientations, ChartKind::Mundane).Orientation(),
              ChartOrientation::Horizon);
    EXPECT_EQ(ChartDocumentMapper::SanitizeDisplay(bad, orientations, ChartKind::SecondaryProgressions).Orientation(),
              ChartOrientation::Zodiac);
    // The primary directions orientation was not set above, so this is the factory value, Horizon,
    // which differs from the Zodiac set for natal.
    EXPECT_EQ(ChartDocumentMapper::SanitizeDisplay(bad, orientations, ChartKind::PrimaryDirections).Orientation(),
              ChartOrientation::Horizon);
}

// A chart opened from a repaired file counts as unchanged: repairing the state it captures again
// changes nothing, so the saved state and the first capture agree.
TEST(ChartDocumentMapperRoundTrip, RepairsAreSettledAfterOneOpening) {
    std::string text = ChartFileSerializer::Serialize(SecondaryProgressionsDocument());
    // Both searched texts are 15 characters long, matching the lengths given to replace. The span
    // 999 is to be cut to 360, and the new display object has an orientation and a time step
    // outside their enumerations and lacks several keys.
    text.replace(text.find("\"MaxYears\": 360"), 15, "\"MaxYears\": 999");
    text.replace(text.find("\"Display\": null"), 15,
                 R"("Display": {"Orientation": 9, "HouseSystem": 1, "TimeStepUnit": 70})");
    std::optional<ChartDocument> read;
    ASSERT_EQ(ChartFileSerializer::TryDeserialize(text, read), ChartFileParseResult::Success);
    const auto logger = std::make_shared<TestSupport::RecordingLogger>();
    const auto opened = ChartDocumentMapper::ToState(*read, ChartSettings(), logger);
    EXPECT_EQ(logger->Entries().size(), 1u);
    // No file lies between the two openings, so the places remain the same objects and the states
    // can be compared directly.
    const auto reopened = ChartDocumentMapper::ToState(ChartDocumentMapper::ToDocument(opened), ChartSettings(), logger);
    EXPECT_EQ(reopened, opened);
    // The logger is shared by both openings, and the count staying at one means that the second
    // found nothing left to report.
    EXPECT_EQ(logger->Entries().size(), 1u);
}

} // namespace
