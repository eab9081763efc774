// Jumps of the transiting charts: the Next and Previous menus, aspect-jump candidates, the nearest of
// concurrent candidate searches, occurrences of a body drop, the notices, the highlight after an aspect
// jump, and the races a newer jump or a change of location must win.
#include "ChartTestEnvironment.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Charts/Interaction/DragSnapResolver.h"
#include "SwissEphemeris/EphemerisRangeException.h"
#include "FakeTransitSearch.h"
#include "TestSupport/Await.h"

#include <gtest/gtest.h>

#include <variant>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;
namespace CC = Lumo::Controls::Charts;
using CC::Interaction::TransitSearchDirection;
using Base = VM::TransitingChartViewModelBase;
using Candidate = Base::AspectJumpCandidate;
using LocationPtr = std::shared_ptr<SE::Location>;

// Both locations built here share the same coordinates and differ in name and time zone alone, so
// a test that swaps one for the other sees the effect of the zone and nothing else.
LocationPtr MakeLocation(std::string name, std::string zone) {
    return std::make_shared<SE::Location>(std::move(name), std::move(zone), 40.7, -74.0, 10.0);
}

// Fixture with one fake search per test. A test either sets search->Answer, which replies as each
// search is made, or leaves it unset and ends a pending search itself with Complete or Fail,
// giving the index of the call in search->Calls. The second way is what lets the race tests choose
// the order in which results arrive.
class JumpTest : public ::testing::Test {
protected:
    ChartEnvironment env;
    std::shared_ptr<FakeSearch> search = std::make_shared<FakeSearch>();
    LocationPtr newYork = MakeLocation("New York", "America/New_York");
    LocationPtr london = MakeLocation("London", "Europe/London");
    // Noon in New York in January is 17:00 UTC, five hours ahead. The location-change test relies
    // on this when it expects 17:00 on the London clock.
    const SE::WallClockDateTime start{2024, 1, 15, 12, 0, 0};

    // Work the ended charts left waiting resumes on the next event processing and finishes there.
    void TearDown() override { ChartEnvironment::Process(); }

    // With false the search service is left as the environment supplies it, which is how the test
    // without a search service gets its chart.
    VM::ChartWindowServices Services(bool withSearch = true) const {
        auto services = env.Services();
        if (withSearch) services.TransitSearchService = search;
        return services;
    }
    // Settles the environment before returning, because callers read ChartData() straight away.
    // The angles are the aspects the chart knows: conjunction and square unless a test passes
    // others.
    std::unique_ptr<VM::MundaneChartViewModel> Mundane(SE::CoordinateOrigin origin = SE::CoordinateOrigin::Geocentric,
                                                       std::vector<double> angles = {0, 90}) {
        auto chart = VM::MundaneChartViewModel::Create(
            Services(), Lumo::ChartContracts::MundaneChartParams(start, newYork, SE::ZodiacSystem::Tropical, origin,
                                                                 SE::ReferencePlane::Ecliptic),
            std::nullopt, angles);
        env.Settle();
        return chart;
    }
    // The same body list goes in twice, for the transiting and the natal points, so a body added
    // by a test shows up in both groups. Without a list the chart picks its own bodies.
    std::unique_ptr<VM::TransitChartViewModel> Transit(std::optional<std::vector<SE::Body>> bodies = std::nullopt) {
        auto chart = VM::TransitChartViewModel::Create(
            Services(), Lumo::ChartContracts::TransitChartParams(start, newYork, SE::ZodiacSystem::Tropical,
                                                                 SE::CoordinateOrigin::Geocentric,
                                                                 SE::ReferencePlane::Ecliptic, env.Record,
                                                                 env.Record->NatalDateTime()),
            bodies, bodies, std::vector<double>{0, 90});
        env.Settle();
        return chart;
    }
    // Returns a reference into the chart's own point list, so it lasts no longer than that list.
    // It needs a calculated chart, and throws when no point matches, which fails the test at once.
    static const CE::ChartPoint& PointOf(const Base& chart, CE::ChartPointGroup group, std::int32_t nbr) {
        for (const auto& point : *chart.ChartData()->Points)
            if (point.Group == group && point.Body.Nbr == nbr) return point;
        throw std::runtime_error("no such point");
    }
    // Drops search forward in time; occurrence is how many times the body should reach the degree,
    // counted from the chart's moment.
    static CC::Interaction::ChartBodyDropRequest Drop(const CE::ChartPoint& point, double degree, int occurrence) {
        return CC::Interaction::ChartBodyDropRequest{point, degree, TransitSearchDirection::Next, occurrence};
    }
};

// ------------------------------------------------------------------------------------------------
// Candidates

TEST_F(JumpTest, NatalPointWithPairingGetsOneCandidatePerTransitingBodyAndAspect) {
    // The expected list is built by hand in the order of the chart's points, with conjunction
    // before square for each mover. Comparing whole vectors therefore checks the order of the
    // candidates as well as their content.
    auto chart = Transit();
    const auto& data = *chart->ChartData();
    ASSERT_TRUE(data.TransitPairing);
    const auto& natalSun = PointOf(*chart, CE::ChartPointGroup::Natal, 0);
    std::vector<Candidate> expected;
    for (const auto& mover : *data.Points) {
        // What remains are the transiting bodies: natal points stand still and cannot be movers,
        // and the diurnal angles are left out on purpose.
        if (mover.Group != CE::ChartPointGroup::Primary || mover.IsDiurnalAngle()) continue;
        // The target is the zodiac degree the mover has to reach. For a natal Sun at 300° the
        // square gives 390, which fmod brings back to 30°. There is no moving partner, since the
        // natal point is fixed.
        for (double aspect : {0.0, 90.0})
            expected.push_back(Candidate{natalSun, mover, aspect, std::fmod(natalSun.Longitude + aspect, 360.0),
                                         mover.Body, std::nullopt});
    }
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(chart->BuildAspectJumpCandidates(natalSun), expected);
}

// An angle can be aspected but cannot be the mover: a clicked transiting angle yields no
// candidates, while a clicked natal angle yields candidates whose partners are bodies.
TEST_F(JumpTest, AnglesAsMoversAreSkippedButNatalAnglesHaveCandidates) {
    std::vector<SE::Body> bodies = Transit()->ChartBodies();
    // Held by value because the chart is a temporary that ends with this statement.
    const auto available = Transit()->AvailableBodies();
    const auto angle = std::find_if(available.begin(), available.end(),
                                    [](const SE::Body& b) { return b.BodyType == SE::BodyType::DiurnalAngle; });
    ASSERT_NE(angle, available.end());
    bodies.push_back(*angle);
    auto chart = Transit(bodies);
    const CE::ChartPoint* transitingAngle = nullptr;
    const CE::ChartPoint* natalAngle = nullptr;
    for (const auto& point : *chart->ChartData()->Points) {
        // Sorts the angles found by group, keeping the last of each, so the assertion below proves
        // that the added body appears on both sides of the chart.
        if (!point.IsDiurnalAngle()) continue;
        (point.Group == CE::ChartPointGroup::Primary ? transitingAngle : natalAngle) = &point;
    }
    ASSERT_TRUE(transitingAngle && natalAngle);
    EXPECT_TRUE(chart->BuildAspectJumpCandidates(*transitingAngle).empty());
    const auto candidates = chart->BuildAspectJumpCandidates(*natalAngle);
    ASSERT_FALSE(candidates.empty());
    for (const auto& candidate : candidates) {
        EXPECT_FALSE(candidate.Partner.IsDiurnalAngle());
        // The clicked point is natal and fixed, so the body that travels is the partner's.
        EXPECT_EQ(candidate.Mover, candidate.Partner.Body);
    }
}

// In a chart without a natal side both points move. The clicked body is then the mover, the other
// body is recorded as MovingPartner as well, and the search has to follow the two together instead
// of waiting for one to reach a fixed degree.
TEST_F(JumpTest, MovingBodyWithoutPairingAspectsTheOtherMovingBodies) {
    auto chart = Mundane();
    const auto& sun = PointOf(*chart, CE::ChartPointGroup::Primary, 0);
    const auto candidates = chart->BuildAspectJumpCandidates(sun);
    ASSERT_FALSE(candidates.empty());
    const auto targets = CC::Interaction::DragSnapResolver::BuildAspectTargets(*chart->ChartData(), sun);
    for (const auto& candidate : candidates) {
        EXPECT_EQ(candidate.Point, sun);
        EXPECT_NE(candidate.Partner.Body.Nbr, sun.Body.Nbr);
        ASSERT_TRUE(candidate.MovingPartner.has_value());
        EXPECT_EQ(*candidate.MovingPartner, candidate.Partner.Body);
        EXPECT_EQ(candidate.Mover, sun.Body);
        // Here the target is the cycle angle of a drag-snap target, not a zodiac degree as for
        // natal points. Requiring a match in partner, angle and aspect keeps the menu's jumps in
        // step with what dragging the body offers.
        const bool fromTarget = std::any_of(targets.begin(), targets.end(), [&](const auto& t) {
            return t.Point && *t.Point == candidate.Partner && t.CycleAngle == candidate.Target && t.Aspect == candidate.Aspect;
        });
        EXPECT_TRUE(fromTarget) << candidate.ToString();
    }
    // The Sun and Mercury never stand 90 degrees apart: no such candidate.
    for (const auto& candidate : candidates)
        EXPECT_FALSE(candidate.Partner.Body.Nbr == 2 && candidate.Aspect == 90.0) << candidate.ToString();
}

// The chart is given the square as its sole aspect, so a conjunction among the candidates would
// mean it had been added without being defined.
TEST_F(JumpTest, NoConjunctionDefinitionMeansNoConjunctionCandidates) {
    auto chart = Mundane(SE::CoordinateOrigin::Geocentric, {90});
    const auto& sun = PointOf(*chart, CE::ChartPointGroup::Primary, 0);
    const auto candidates = chart->BuildAspectJumpCandidates(sun);
    ASSERT_FALSE(candidates.empty());
    for (const auto& candidate : candidates) EXPECT_EQ(candidate.Aspect, 90.0);
}

// A plain comparison of doubles would make a candidate with a NaN target unequal to itself. The
// two unequal cases each change one other field, the moving partner and then the aspect, to show
// that a shared NaN does not hide a real difference.
TEST_F(JumpTest, CandidateEqualityAndText) {
    const CE::ChartPoint a = MakePoint(MakeBody(0, "Sun"));
    const CE::ChartPoint b = MakePoint(MakeBody(1, "Moon"));
    const Candidate one{a, b, 90, std::nan(""), a.Body, std::nullopt};
    EXPECT_EQ(one, one); // NaN equals NaN here
    EXPECT_NE(one, (Candidate{a, b, 90, std::nan(""), a.Body, b.Body}));
    EXPECT_NE(one, (Candidate{a, b, 120, std::nan(""), a.Body, std::nullopt}));
    const std::string text = Candidate{a, b, 90, 100, a.Body, std::nullopt}.ToString();
    // The text does not follow the order of the initializer: Mover comes right after Aspect, and
    // Target comes last. A missing moving partner prints as nothing between the equals sign and
    // the comma.
    EXPECT_NE(text.find("Aspect = 90, Mover = Body {"), std::string::npos) << text;
    EXPECT_NE(text.find("MovingPartner = , Target = 100 }"), std::string::npos) << text;
}

// ------------------------------------------------------------------------------------------------
// The menu

TEST_F(JumpTest, MenuOffersNextAndPreviousBeforeTheBaseItems) {
    auto chart = Mundane();
    const auto& mars = PointOf(*chart, CE::ChartPointGroup::Primary, 4);
    // Executing the context request is what fills EntityMenuItems(), so it has to come before the
    // items are read.
    chart->EntityContextRequestedCmd()->Execute(CC::ChartEntity(CC::BodyEntity{mars}));
    const auto& items = chart->EntityMenuItems();
    // Next, Previous, a separator and at least one base item; the assertion stops the test before
    // the indexing below could run past the end.
    ASSERT_GE(items.Count(), 4u);
    EXPECT_EQ(items[0].Header, "Next");
    EXPECT_EQ(items[0].AutomationId, "ChartEntityMenuItem_Next");
    EXPECT_EQ(items[1].Header, "Previous");
    EXPECT_TRUE(items[2].IsSeparator);
    EXPECT_EQ(items[3].Header, "Copy Position");

    const auto& next = *items[0].Items;
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[0].AutomationId, "ChartEntityMenuItem_NextAspect");
    EXPECT_TRUE(next[0].IsEnabled);
    EXPECT_EQ(next[0].Command, chart->JumpToAspectCmd());
    // The parameter carries the whole request, point and direction, so Next and Previous can share
    // one command and differ in the parameter.
    EXPECT_EQ(next[0].CommandParameter, CC::ChartMenuCommandParameter(CC::AspectJumpRequest{mars, TransitSearchDirection::Next}));
    EXPECT_EQ(next[1].Header, "Retrograde Station");
    EXPECT_EQ(next[1].AutomationId, "ChartEntityMenuItem_NextRetrogradeStation");
    EXPECT_EQ(next[1].CommandParameter, CC::ChartMenuCommandParameter(CC::StationJumpRequest{
                                            mars.Body, TransitSearchDirection::Next, SE::MotionState::Retrograde}));
    EXPECT_EQ(next[2].Header, "Direct Station");
    EXPECT_EQ((*items[1].Items)[2].AutomationId, "ChartEntityMenuItem_PreviousDirectStation");
}

// Both charts end up with the aspect item alone. The Sun has no stations in any chart, whereas
// body 4 gets two station items in the geocentric chart of the menu test and loses them here
// because of the topocentric origin.
TEST_F(JumpTest, StationsAreNotOfferedTopocentricallyNorForBodiesThatNeverStation) {
    auto sunChart = Mundane();
    sunChart->EntityContextRequestedCmd()->Execute(
        CC::ChartEntity(CC::BodyEntity{PointOf(*sunChart, CE::ChartPointGroup::Primary, 0)}));
    EXPECT_EQ(sunChart->EntityMenuItems()[0].Items->size(), 1u);

    auto topocentric = Mundane(SE::CoordinateOrigin::Topocentric);
    topocentric->EntityContextRequestedCmd()->Execute(
        CC::ChartEntity(CC::BodyEntity{PointOf(*topocentric, CE::ChartPointGroup::Primary, 4)}));
    EXPECT_EQ(topocentric->EntityMenuItems()[0].Items->size(), 1u);
}

// A copy of a transiting point is relabelled as natal, which gives a natal point in a chart that
// has no transit pairing. The aspect item then stays in the menu but is disabled, since there is
// nothing to pair the point with.
TEST_F(JumpTest, NatalPointWithoutPairingHasADisabledAspectItem) {
    auto chart = Mundane();
    CE::ChartPoint natal = PointOf(*chart, CE::ChartPointGroup::Primary, 4);
    natal.Group = CE::ChartPointGroup::Natal;
    chart->EntityContextRequestedCmd()->Execute(CC::ChartEntity(CC::BodyEntity{natal}));
    const auto& next = *chart->EntityMenuItems()[0].Items;
    ASSERT_EQ(next.size(), 1u); // no stations for a natal point
    EXPECT_FALSE(next[0].IsEnabled);
}

// Without the service the jump items and their separator are gone, so the base item that otherwise
// stands at index 3 comes first. Calling the station jump directly must still complete, and
// without a notice.
TEST_F(JumpTest, WithoutASearchServiceOnlyTheBaseItemsAppear) {
    auto chart = VM::MundaneChartViewModel::Create(
        Services(false), Lumo::ChartContracts::MundaneChartParams(start, newYork, SE::ZodiacSystem::Tropical,
                                                                  SE::CoordinateOrigin::Geocentric,
                                                                  SE::ReferencePlane::Ecliptic));
    env.Settle();
    EXPECT_FALSE(chart->SupportsBodyDrag());
    chart->EntityContextRequestedCmd()->Execute(
        CC::ChartEntity(CC::BodyEntity{PointOf(*chart, CE::ChartPointGroup::Primary, 4)}));
    EXPECT_EQ(chart->EntityMenuItems()[0].Header, "Copy Position");
    TestSupport::Await(chart->ExecuteJumpToStationCmdAsync(
        CC::StationJumpRequest{MakeBody(4), TransitSearchDirection::Next, SE::MotionState::Direct}));
    EXPECT_FALSE(chart->CalculationNotice().has_value());
}

// ------------------------------------------------------------------------------------------------
// The nearest candidate

struct NearestCase {
    // One row of the table below. The vectors days and rangeFailures run parallel, one entry per
    // candidate, and must have the same length because the test indexes both with the number of
    // the call.
    const char* name;
    TransitSearchDirection direction;
    std::vector<std::optional<double>> days; // per candidate; none = nothing found
    std::vector<bool> rangeFailures;         // per candidate
    std::optional<std::size_t> expected;     // winning candidate; none = nothing
    bool expectRangeFailure;
};

class NearestTest : public JumpTest, public ::testing::WithParamInterface<NearestCase> {};

// Calls the static search function directly, without a chart. The searches must be started in
// candidate order, because the fake recognises a candidate by the number of its call.
TEST_P(NearestTest, PicksTheNearestInTheDirection) {
    const NearestCase& c = GetParam();
    std::vector<Candidate> candidates;
    // Candidate i has body number i and target 10·i, so each differs from the others and the
    // winner can be told by comparison. Odd ones get a moving partner: of three candidates, the
    // middle one is a pair search and the outer two are transits to a fixed degree.
    for (std::size_t i = 0; i < c.days.size(); ++i) {
        const CE::ChartPoint p = MakePoint(MakeBody(static_cast<std::int32_t>(i)));
        candidates.push_back(Candidate{p, p, 0, 10.0 * static_cast<double>(i), p.Body,
                                       i % 2 ? std::optional<SE::Body>(MakeBody(99)) : std::nullopt});
    }
    search->Answer = [&](const FakeSearch::Call& call) -> std::optional<CC::TransitSearchResult> {
        // The fake has already recorded this call when it asks for the answer, so the last index
        // is that of the current candidate.
        const std::size_t i = search->Calls.size() - 1;
        // Odd candidates have a moving partner: an aspect search; even ones a transit search.
        EXPECT_EQ(std::holds_alternative<CC::AspectSearchRequest>(call.Query), i % 2 == 1);
        // The index in the message shows later which of several failures reached the caller.
        if (c.rangeFailures[i]) throw SE::EphemerisRangeException("Out of range " + std::to_string(i));
        if (!c.days[i]) return std::nullopt;
        return ResultAt(*c.days[i]);
    };
    Lumo::Controls::Charts::SearchRequestBase anchor;
    try {
        auto [result, candidate] = TestSupport::Await(
            Base::FindNearestAspectJumpAsync(search, candidates, c.direction, anchor, std::stop_token()));
        // Getting this far means nothing was thrown, which is wrong for a case that expects a
        // range failure.
        EXPECT_FALSE(c.expectRangeFailure);
        // One search per candidate, even if an earlier one failed or found nothing: a later
        // candidate may still hold the nearest moment.
        ASSERT_EQ(search->Calls.size(), candidates.size());
        if (!c.expected) {
            EXPECT_FALSE(result.has_value());
            EXPECT_FALSE(candidate.has_value());
        } else {
            ASSERT_TRUE(result && candidate);
            EXPECT_EQ(*candidate, candidates[*c.expected]);
            EXPECT_EQ(result->Instant.JulianDayNbr(), *c.days[*c.expected]);
        }
    } catch (const SE::EphemerisRangeException& error) {
        // Candidates 1 and 2 both fail in the case that leads here, and the exception that
        // surfaces must be that of candidate 1.
        EXPECT_TRUE(c.expectRangeFailure);
        EXPECT_STREQ(error.what(), "Out of range 1"); // the first failure in candidate order
    }
}

// The winners of the first two cases stand in the middle of the list, so taking the first or the
// last answer would not pass. In the tie, candidates 1 and 2 both find 2460300.5 and the earlier
// one is kept. A range failure counts only if no candidate finds anything: with a failure at 1 and
// a day at 2, candidate 2 wins and nothing is thrown.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestTest,
    ::testing::Values(
        NearestCase{"NextTakesTheSmallestDay", TransitSearchDirection::Next, {2460400.5, 2460300.5, 2460350.5},
                    {false, false, false}, 1, false},
        NearestCase{"PreviousTakesTheLargestDay", TransitSearchDirection::Previous, {2460200.5, 2460300.5, 2460250.5},
                    {false, false, false}, 1, false},
        NearestCase{"EqualDaysKeepTheFirstCandidate", TransitSearchDirection::Next, {2460400.5, 2460300.5, 2460300.5},
                    {false, false, false}, 1, false},
        NearestCase{"NothingFound", TransitSearchDirection::Next, {std::nullopt, std::nullopt}, {false, false},
                    std::nullopt, false},
        NearestCase{"RangeFailureBeatsNothingFound", TransitSearchDirection::Next,
                    {std::nullopt, std::nullopt, std::nullopt}, {false, true, true}, std::nullopt, true},
        NearestCase{"AFindBeatsARangeFailure", TransitSearchDirection::Next, {std::nullopt, std::nullopt, 2460300.5},
                    {false, true, false}, 2, false},
        NearestCase{"NoCandidates", TransitSearchDirection::Next, {}, {}, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------------------
// Jumps, drops and their notices

TEST_F(JumpTest, DropSearchesEachOccurrenceFromThePreviousResult) {
    auto chart = Mundane();
    const auto& mars = PointOf(*chart, CE::ChartPointGroup::Primary, 4);
    // Not awaited yet: the first search is already pending when the call returns, and the test
    // completes the three passes by hand. Only the third result moves the chart; the first two
    // serve as starting points for the next pass.
    auto run = chart->ExecuteDropDraggedBodyCmdAsync(Drop(mars, 123.5, 3));
    ASSERT_EQ(search->Calls.size(), 1u);
    const auto& first = std::get<CC::TransitSearchRequest>(search->Calls[0].Query);
    EXPECT_EQ(first.Body, mars.Body);
    EXPECT_EQ(first.TargetDegree, 123.5);
    EXPECT_EQ(first.AnchorLocalDateTime, start);
    EXPECT_EQ(first.Location, newYork);
    // The first pass starts from the chart's wall clock and location, with no exact instant, as
    // the chart has not been pinned by a jump.
    EXPECT_FALSE(first.AnchorInstant.has_value());

    // Completing a pass starts the next one before this call returns, which the check of the call
    // count right below depends on.
    search->Complete(0, ResultAt(2460400.5));
    ASSERT_EQ(search->Calls.size(), 2u);
    const auto& second = std::get<CC::TransitSearchRequest>(search->Calls[1].Query);
    // The next pass starts from the exact instant just found, together with its local time, so
    // that it looks for the following occurrence and not for the same one again.
    EXPECT_EQ(second.AnchorInstant->JulianDayNbr(), 2460400.5);
    EXPECT_EQ(second.AnchorLocalDateTime, ResultAt(2460400.5).LocalDateTime);
    search->Complete(1, ResultAt(2460500.5));
    search->Complete(2, ResultAt(2460600.5));
    TestSupport::Await(std::move(run));

    ExpectLandedOn(*chart, 2460600.5);
}

TEST_F(JumpTest, DropWhoseSecondPassFindsNothingKeepsTheMomentAndNamesTheOriginalRequest) {
    auto chart = Mundane();
    const auto& mars = PointOf(*chart, CE::ChartPointGroup::Primary, 4);
    // Three occurrences are asked for and the second is not found. The third pass is then not
    // started, and the first find is discarded instead of being used as a partial landing.
    auto run = chart->ExecuteDropDraggedBodyCmdAsync(Drop(mars, 123.5, 3));
    search->Complete(0, ResultAt(2460400.5));
    search->Complete(1, std::nullopt);
    TestSupport::Await(std::move(run));
    EXPECT_EQ(search->Calls.size(), 2u);
    EXPECT_EQ(chart->ChartDateTime(), start);
    EXPECT_FALSE(chart->PinnedDateTimeUtc().has_value());
    ASSERT_TRUE(chart->CalculationNotice().has_value());
    // The fake formatter writes the whole degrees the first search asked for.
    EXPECT_EQ(*chart->CalculationNotice(), "No next Mars transit of 123° within the ephemeris range.");
}

TEST_F(JumpTest, OccurrenceBelowOneMakesOnePass) {
    auto chart = Mundane();
    search->Answer = [](const FakeSearch::Call&) { return std::optional(ResultAt(2460400.5)); };
    // An occurrence of 0 still means one search, and its result is applied as for 1.
    TestSupport::Await(chart->ExecuteDropDraggedBodyCmdAsync(Drop(PointOf(*chart, CE::ChartPointGroup::Primary, 4), 10, 0)));
    EXPECT_EQ(search->Calls.size(), 1u);
    ExpectLandedOn(*chart, 2460400.5);
}

TEST_F(JumpTest, StationJumpSearchesTheTurnAndNamesItWhenNothingIsFound) {
    auto chart = Mundane();
    search->Answer = [](const FakeSearch::Call&) { return std::optional<CC::TransitSearchResult>(); };
    // Goes through the command, which gives nothing to await, so the events are processed before
    // the outcome is checked.
    chart->JumpToStationCmd()->Execute(CC::ChartMenuCommandParameter(
        CC::StationJumpRequest{MakeBody(4, "Mars"), TransitSearchDirection::Previous,
                               SE::MotionState::Retrograde}));
    env.Process();
    ASSERT_EQ(search->Calls.size(), 1u);
    // The kind of station is handed to the search beside the query, and the fake records it
    // separately as Turn.
    EXPECT_EQ(search->Calls[0].Turn, SE::MotionState::Retrograde);
    EXPECT_EQ(std::get<CC::MotionSearchRequest>(search->Calls[0].Query).Direction, TransitSearchDirection::Previous);
    ASSERT_TRUE(chart->CalculationNotice().has_value());
    EXPECT_EQ(*chart->CalculationNotice(), "No previous Mars retrograde station within the ephemeris range.");
}

TEST_F(JumpTest, AspectJumpNoticeAndRangeFailureMessage) {
    auto chart = Mundane();
    const auto& mars = PointOf(*chart, CE::ChartPointGroup::Primary, 4);
    search->Answer = [](const FakeSearch::Call&) { return std::optional<CC::TransitSearchResult>(); };
    TestSupport::Await(chart->ExecuteJumpToAspectCmdAsync(CC::AspectJumpRequest{mars, TransitSearchDirection::Next}));
    // The notice names the body but no aspect or degree, as the jump tried several candidates at
    // once.
    EXPECT_EQ(chart->CalculationNotice().value_or(""), "No next Mars aspect within the ephemeris range.");

    search->Answer = [](const FakeSearch::Call&) -> std::optional<CC::TransitSearchResult> {
        throw SE::EphemerisRangeException("Chiron is outside its ephemeris.");
    };
    TestSupport::Await(chart->ExecuteJumpToAspectCmdAsync(CC::AspectJumpRequest{mars, TransitSearchDirection::Next}));
    // The message of a range failure is shown as it is, without a prefix, and replaces the earlier
    // notice. The chart stays at its moment.
    EXPECT_EQ(chart->CalculationNotice().value_or(""), "Chiron is outside its ephemeris.");
    EXPECT_EQ(chart->ChartDateTime(), start);
}

// In contrast to a range failure, an unexpected exception is written to the log and its message is
// shown after a fixed prefix.
TEST_F(JumpTest, OtherFailuresAreLoggedAndShownWithTheirMessage) {
    auto chart = Mundane();
    search->Answer = [](const FakeSearch::Call&) -> std::optional<CC::TransitSearchResult> {
        throw Lumo::InvalidOperationException("The pool is gone.");
    };
    TestSupport::Await(chart->ExecuteDropDraggedBodyCmdAsync(Drop(PointOf(*chart, CE::ChartPointGroup::Primary, 4), 10, 1)));
    EXPECT_EQ(chart->CalculationNotice().value_or(""), "Jumping the chart failed: The pool is gone.");
    EXPECT_TRUE(env.Logger->Contains("Jumping the chart failed"));
}

// ------------------------------------------------------------------------------------------------
// The highlight after an aspect jump

TEST_F(JumpTest, HighlightOnlyForAPublishedLongitudeHit) {
    auto chart = Transit();
    const auto& aspects = *chart->ChartData()->Aspects;
    const CE::AspectHit* published = nullptr;
    for (const auto& hit : aspects)
        if (hit.Kind == CE::ChartAspectKind::Longitude && hit.AspectAngle) published = &hit;
    ASSERT_NE(published, nullptr) << "the fake chart should show a longitude aspect";
    // The natal point may be on either side of the hit, so the two are sorted by group before one
    // is clicked and the other is expected as the mover.
    const CE::ChartPoint natal = published->A.Group == CE::ChartPointGroup::Natal ? published->A : published->B;
    const CE::ChartPoint moving = published->A.Group == CE::ChartPointGroup::Natal ? published->B : published->A;
    const double aspect = CC::Interaction::DragSnapResolver::Normalize(*published->AspectAngle);

    // Only the search of the published pair's candidate finds something.
    const auto candidates = chart->BuildAspectJumpCandidates(natal);
    // With a single candidate that can find anything, the winner of the jump is known in advance.
    // The degree is compared exactly, so it has to be computed from the natal longitude and the
    // aspect as the candidate's target is.
    search->Answer = [&](const FakeSearch::Call& call) -> std::optional<CC::TransitSearchResult> {
        const auto& request = std::get<CC::TransitSearchRequest>(call.Query);
        if (request.Body == moving.Body && request.TargetDegree == CC::Interaction::DragSnapResolver::Normalize(natal.Longitude + aspect))
            return ResultAt(2460400.5);
        return std::nullopt;
    };
    TestSupport::Await(chart->ExecuteJumpToAspectCmdAsync(CC::AspectJumpRequest{natal, TransitSearchDirection::Next}));
    // The other candidates were searched too and found nothing.
    EXPECT_EQ(search->Calls.size(), candidates.size());
    EXPECT_EQ(chart->AspectHighlight(), nullptr); // not before the chart for that moment is published
    env.Settle();
    ASSERT_NE(chart->AspectHighlight(), nullptr);
    EXPECT_EQ(chart->AspectHighlight()->Hit(), *published);

    // The same jump again highlights with a new object.
    const auto first = chart->AspectHighlight();
    TestSupport::Await(chart->ExecuteJumpToAspectCmdAsync(CC::AspectJumpRequest{natal, TransitSearchDirection::Next}));
    env.Settle();
    ASSERT_NE(chart->AspectHighlight(), nullptr);
    // The hit is the same as before, so it is the object that is compared: a new one lets an
    // observer notice the repeated jump.
    EXPECT_NE(chart->AspectHighlight(), first);

    // Any other recalculation clears it.
    chart->SetChartTime(VM::IEditableChartMoment::TimeOfDay(3h));
    env.Settle();
    EXPECT_EQ(chart->AspectHighlight(), nullptr);
}

TEST_F(JumpTest, NoHighlightWhenThePublishedChartLacksTheAspect) {
    auto chart = Transit();
    const auto& natalSun = PointOf(*chart, CE::ChartPointGroup::Natal, 0);
    std::optional<Candidate> missing;
    // Candidates cover each pairing of mover and aspect, whether or not the chart shows it;
    // FindHit tells which ones have no hit. The last of those is used.
    for (const auto& candidate : chart->BuildAspectJumpCandidates(natalSun))
        if (!chart->FindHit(candidate)) missing = candidate;
    ASSERT_TRUE(missing.has_value());
    search->Answer = [&](const FakeSearch::Call& call) -> std::optional<CC::TransitSearchResult> {
        const auto& request = std::get<CC::TransitSearchRequest>(call.Query);
        // Lets the missing aspect's search alone succeed. The jump must still land on its moment,
        // but with no hit to point at there is no highlight.
        if (request.Body == missing->Mover && request.TargetDegree == missing->Target) return ResultAt(2460400.5);
        return std::nullopt;
    };
    TestSupport::Await(chart->ExecuteJumpToAspectCmdAsync(CC::AspectJumpRequest{natalSun, TransitSearchDirection::Next}));
    env.Settle();
    ExpectLandedOn(*chart, 2460400.5);
    EXPECT_EQ(chart->AspectHighlight(), nullptr);
}

// ------------------------------------------------------------------------------------------------
// Races (each named after the fault it guards against)

TEST_F(JumpTest, CancelledJumpPostsNoNoticeOnItsRangeFailure) {
    auto chart = Mundane();
    const auto& mars = PointOf(*chart, CE::ChartPointGroup::Primary, 4);
    // The second drop starts while the first is still searching and requests its stop. The first
    // search then fails anyway, late, and that failure must stay silent because the user has
    // already moved on to the second jump.
    auto first = chart->ExecuteDropDraggedBodyCmdAsync(Drop(mars, 10, 1));
    auto second = chart->ExecuteDropDraggedBodyCmdAsync(Drop(mars, 20, 1));
    EXPECT_TRUE(search->Calls[0].Token.stop_requested());
    search->Fail(0, std::make_exception_ptr(SE::EphemerisRangeException("late range failure")));
    TestSupport::Await(std::move(first));
    EXPECT_FALSE(chart->CalculationNotice().has_value());
    search->Complete(1, ResultAt(2460400.5));
    TestSupport::Await(std::move(second));
    ExpectLandedOn(*chart, 2460400.5);
}

// A search result carries a wall clock time read in the zone the search was started with. Once the
// location has changed, applying it would put a New York time on a London chart, so the late
// result is dropped without a notice.
TEST_F(JumpTest, LocationChangeDuringAJumpDropsTheLateResult) {
    auto chart = Mundane();
    auto run = chart->ExecuteDropDraggedBodyCmdAsync(Drop(PointOf(*chart, CE::ChartPointGroup::Primary, 4), 10, 1));
    chart->SetSelectedLocation(london);
    const auto londonClock = chart->ChartDateTime();
    // Changing the location keeps the instant and rereads the clock: 12:00 in New York is 17:00 in
    // London.
    EXPECT_EQ(londonClock, SE::WallClockDateTime(2024, 1, 15, 17, 0, 0));
    search->Complete(0, ResultAt(2460400.5)); // a wall clock read in New York's zone
    TestSupport::Await(std::move(run));
    EXPECT_EQ(chart->ChartDateTime(), londonClock);
    EXPECT_FALSE(chart->CalculationNotice().has_value());
}

TEST_F(JumpTest, EditingTheTimeCancelsARunningJump) {
    auto chart = Mundane();
    auto run = chart->ExecuteDropDraggedBodyCmdAsync(Drop(PointOf(*chart, CE::ChartPointGroup::Primary, 4), 10, 1));
    // The edit replaces the time of day and keeps the date. The result that arrives afterwards
    // must not overwrite what the user has just entered.
    chart->SetChartTime(VM::IEditableChartMoment::TimeOfDay(8h));
    search->Complete(0, ResultAt(2460400.5));
    TestSupport::Await(std::move(run));
    EXPECT_EQ(chart->ChartDateTime(), SE::WallClockDateTime(2024, 1, 15, 8, 0, 0));
}

TEST_F(JumpTest, AFailureOutsideTheSearchIsAFailedJumpWithItsNotice) {
    auto chart = Mundane();
    // The search itself succeeds in finding nothing; the failure comes while the notice is put
    // together, when the degree is formatted. It must end as a failed jump and not escape from the
    // command.
    env.Presentation->ThrowOnFormatCoordinate = true;
    search->Answer = [](const FakeSearch::Call&) { return std::optional<CC::TransitSearchResult>(); };
    const auto before = chart->ChartDateTime();
    chart->DropDraggedBodyCmd()->Execute(Drop(PointOf(*chart, CE::ChartPointGroup::Primary, 4), 10, 1));
    env.Process();
    EXPECT_EQ(chart->CalculationNotice().value_or(""), "Jumping the chart failed: The glyph font is missing.");
    EXPECT_EQ(chart->ChartDateTime(), before);
    bool logged = false;
    // The log entry must have level Error and exactly this message; the exception's own text
    // belongs to the notice, not to the message.
    for (const auto& entry : env.Logger->Entries())
        logged = logged || (entry.Level == Lumo::Logging::LogLevel::Error && entry.Message == "Jumping the chart failed");
    EXPECT_TRUE(logged);
}

TEST_F(JumpTest, CommandsIgnoreAMissingOrForeignArgument) {
    auto chart = Mundane();
    // One command gets an empty parameter and the other a value of a foreign type. Events are
    // processed before the check, so that a search started late would still be seen.
    chart->JumpToAspectCmd()->Execute(CC::ChartMenuCommandParameter());
    chart->JumpToStationCmd()->Execute(CC::ChartMenuCommandParameter(std::string("text")));
    env.Process();
    EXPECT_TRUE(search->Calls.empty());
}

} // namespace
} // namespace ChartTests
