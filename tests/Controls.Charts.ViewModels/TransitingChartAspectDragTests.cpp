// Aspect drags of the transiting charts: the course the view model discovers with station searches,
// following the pointer with snapping to exact aspects inside the snap window, and the landing and
// restoring at the end of a drag.
#include "ChartTestEnvironment.h"

#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "FakeTransitSearch.h"
#include "SwissEphemeris/EphemerisRangeException.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"

#include <gtest/gtest.h>

#include <map>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;
using CC::Interaction::ChartBodyAspectDragRequest;
using CC::Interaction::TransitSearchDirection;
using Base = VM::TransitingChartViewModelBase;

// The fake calculator's chart (body i of the list at 10·i degrees) with some bodies put elsewhere.
class PlacingCalculator final : public CE::IChartCalculator {
public:
    // Degrees by body number. A body without an entry keeps its place, and a change takes effect
    // with the next calculation.
    std::map<std::int32_t, double> Longitudes;
    QCoro::Task<CE::ChartData> CalculateAsync(CE::ChartCalculationRequest request, std::stop_token) const override {
        CE::ChartData data = FakeCalculator::ResultFor(request, false);
        // Works on a copy and wraps it in a new list afterwards, so the list the fake handed out
        // is not altered.
        std::vector<CE::ChartPoint> points = *data.Points;
        for (auto& point : points)
            if (const auto it = Longitudes.find(point.Body.Nbr); it != Longitudes.end()) point.Longitude = it->second;
        data.Points = CE::MakeList(std::move(points));
        co_return data;
    }
};

// Holds the services, the scripted search and everything the chart reports. Charts are locals of
// the tests, so they are gone before this fixture, whose members their subscriptions write to.
class AspectDragTest : public ::testing::Test {
protected:
    ChartEnvironment env;
    std::shared_ptr<FakeSearch> search = std::make_shared<FakeSearch>();
    std::shared_ptr<PlacingCalculator> calculator = std::make_shared<PlacingCalculator>();
    std::shared_ptr<SE::Location> newYork =
        std::make_shared<SE::Location>("New York", "America/New_York", 40.7, -74.0, 10.0);
    const SE::WallClockDateTime start{2024, 1, 15, 12, 0, 0};
    // Noon in New York in January is five hours behind UTC, hence 17:00. The day number must name
    // the same instant as the wall clock above.
    const double startDay = SE::DateTimeUTC(2024, 1, 15, 17, 0, 0.0).JulianDayNbr();
    // Where the pointer's degree is reached, and the exact aspects around it.
    const double followedDay = startDay + 2.25;
    // Every course published during the test, the oldest first.
    std::vector<CC::Interaction::AspectDragCoursePtr> courses;
    std::vector<CC::Interaction::AspectDragJudgement> judgements;

    // Work the ended charts left waiting resumes on the next event processing and finishes there.
    void TearDown() override { ChartEnvironment::Process(); }

    void SetUp() override { TestSupport::EnsureEphemerisPool(2); }

    // A chart of the Sun (0°), the Moon (10°), Mercury (20°) and Mars (30°) with the conjunction alone.
    std::unique_ptr<VM::MundaneChartViewModel> Chart(bool withSearch = true) {
        auto services = env.Services();
        services.ChartCalculator = calculator;
        // Without the service the chart can still start a drag but has nothing to search with; one
        // test relies on that.
        if (withSearch) services.TransitSearchService = search;
        const Lumo::ChartContracts::MundaneChartParams params(start, newYork, SE::ZodiacSystem::Tropical,
                                                              SE::CoordinateOrigin::Geocentric,
                                                              SE::ReferencePlane::Ecliptic);
        // This first chart exists just to list the available bodies; the chart under test is
        // created afterwards from the chosen ones.
        auto probe = VM::MundaneChartViewModel::Create(services, params);
        std::vector<SE::Body> bodies;
        // The outer loop runs over the numbers, so the bodies keep this order whatever order the
        // available list has. The fake calculator places by position, so Mars, number 4 but fourth
        // in the list, stands at 30° and not at 40°.
        for (std::int32_t nbr : {0, 1, 2, 4})
            for (const auto& body : probe->AvailableBodies())
                if (body.Nbr == nbr) bodies.push_back(body);
        probe->Dispose();
        auto chart = VM::MundaneChartViewModel::Create(services, params, bodies, std::vector<double>{0});
        // The first calculation has to finish here, because PointOf reads the chart's data without
        // checking that there is any.
        env.Settle();
        chart->AspectDragCourseResolved().Subscribe(
            [this](const CC::Interaction::IAspectDragHost*, CC::Interaction::AspectDragCoursePtr course) {
                courses.push_back(std::move(course));
            });
        chart->AspectDragTargetsResolved().Subscribe(
            [this](const CC::Interaction::IAspectDragHost*, CC::Interaction::AspectDragJudgement judgement) {
                judgements.push_back(std::move(judgement));
            });
        return chart;
    }
    // The body must be among the four of the chart, since the result of the lookup is dereferenced
    // unchecked.
    static CE::ChartPoint PointOf(const Base& chart, std::int32_t nbr) {
        return *chart.ChartData()->FindPoint(CE::ChartPointGroup::Primary, nbr);
    }
    // The pointer's degree is reached at followedDay; exact conjunctions lie `next` days after and
    // `previous` days before it; the snap window's edge is crossed `edge` days from the exact one.
    void Answer(std::optional<double> next, std::optional<double> previous, std::optional<double> edge,
                bool transitFound = true) {
        // Captures the offsets by value, because the script runs long after this call has
        // returned.
        search->Answer = [=, this](const FakeSearch::Call& call) -> std::optional<CC::TransitSearchResult> {
            if (std::holds_alternative<CC::TransitSearchRequest>(call.Query))
                return transitFound ? std::optional(ResultAt(followedDay)) : std::nullopt;
            const auto& aspect = std::get<CC::AspectSearchRequest>(call.Query);
            if (aspect.CycleAngle != 0.0) { // the window's edge, searched from the exact moment
                if (!edge) return std::nullopt;
                // The edge is counted from the exact moment the search is anchored at, not from
                // the pointer's. With the exact aspect at +0.3 and an edge of -0.1, the crossing
                // lies at +0.2.
                return ResultAt(aspect.AnchorInstant->JulianDayNbr() + *edge);
            }
            // A missing offset means the search ran and found nothing, which differs from a search
            // that has not been answered yet.
            const auto& offset = aspect.Direction == TransitSearchDirection::Next ? next : previous;
            if (!offset) return std::nullopt;
            return ResultAt(followedDay + *offset);
        };
    }
    // Counts the searches for exact aspects and for window edges, but not those for the pointer's
    // degree. Each test result adds as 0 or 1.
    std::size_t AspectSearches() const {
        std::size_t count = 0;
        for (const auto& call : search->Calls) count += std::holds_alternative<CC::AspectSearchRequest>(call.Query);
        return count;
    }
    // Drags the Moon, body 1. Its point is read from the chart at the moment of the call, so a
    // request built after a move carries the moved position.
    ChartBodyAspectDragRequest Request(const Base& chart, double rotation, std::optional<std::int32_t> target) const {
        ChartBodyAspectDragRequest request;
        request.Point = PointOf(chart, 1);
        request.Rotation = rotation;
        if (target) request.TargetPoint = PointOf(chart, *target);
        return request;
    }
};

// ------------------------------------------------------------------------------------------------
// Beginning and discovering the course

TEST_F(AspectDragTest, BodyThatNeverTurnsNeedsNoStationSearches) {
    // The Moon has no retrograde motion, so its course has no turning points to look for and is
    // complete at the start.
    auto chart = Chart();
    chart->BeginAspectDrag(PointOf(*chart, 1));
    env.Process();
    EXPECT_EQ(search->StationCalls, 0);
    EXPECT_TRUE(search->Calls.empty());
    ASSERT_EQ(courses.size(), 1u);
    // The wheel gets the same course object that the session works with, not a rebuilt one.
    EXPECT_EQ(courses[0], chart->ActiveAspectDrag()->Course);
    // The houses of the start are held while the drag lasts.
    EXPECT_TRUE(chart->Held().has_value());
}

// A search that runs out of the ephemeris blocks its side, while one that finds no station does
// not. The script throws for the next direction and returns nothing for the previous one, so the
// two can be told apart.
TEST_F(AspectDragTest, BlockedSideIsReportedToTheWheel) {
    auto chart = Chart();
    search->StationAnswer = [](const CC::MotionSearchRequest& request) -> std::optional<CC::StationSearchResult> {
        if (request.Direction == TransitSearchDirection::Next) throw SE::EphemerisRangeException("Mars leaves the ephemeris.");
        return std::nullopt;
    };
    chart->BeginAspectDrag(PointOf(*chart, 4));
    env.Process();
    // Both directions have to be searched, because the body can be dragged either way from the
    // start.
    EXPECT_GE(search->StationCalls, 2);
    const auto& session = chart->ActiveAspectDrag();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->Course->NextBlocked());
    EXPECT_FALSE(session->Course->PreviousBlocked());
    ASSERT_TRUE(session->BlockedBy);
    // The start course is shown at once and further ones follow as the searches answer, so the
    // wheel need not wait. The last one published must be the one the session holds.
    ASSERT_GE(courses.size(), 3u);
    EXPECT_EQ(courses.back(), session->Course);
    // The searches set out from the wall-clock start of the drag and concern the dragged body,
    // here Mars.
    const auto& first = std::get<CC::MotionSearchRequest>(search->Calls[0].Query);
    EXPECT_EQ(first.AnchorLocalDateTime, start);
    EXPECT_EQ(first.Body.Nbr, 4);
}

// Mars does turn, so its course would need searches. Without them the rotation of 30 cannot be
// matched to a moment, and the chart stays at the start.
TEST_F(AspectDragTest, WithoutASearchServiceOnlyTheStartCourseIsShown) {
    auto chart = Chart(false);
    chart->BeginAspectDrag(PointOf(*chart, 4));
    chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
    env.Process();
    EXPECT_EQ(courses.size(), 1u);
    EXPECT_EQ(chart->ChartDateTime(), start);
    // Its drop returns to the start.
    TestSupport::Await(chart->DropAspectDragAsync(Request(*chart, 30, std::nullopt)));
    EXPECT_EQ(chart->ChartDateTime(), start);
    EXPECT_FALSE(chart->Held().has_value());
}

// A jump and a drag would both move the chart. The drag asks the jump to stop, and a result that
// arrives all the same must not be applied.
TEST_F(AspectDragTest, BeginningADragCancelsARunningJump) {
    auto chart = Chart();
    auto jump = chart->ExecuteDropDraggedBodyCmdAsync(
        CC::Interaction::ChartBodyDropRequest{PointOf(*chart, 4), 100.0, TransitSearchDirection::Next, 1});
    // The search has no script here, so the jump stays pending until the test completes it by
    // hand.
    ASSERT_EQ(search->Calls.size(), 1u);
    chart->BeginAspectDrag(PointOf(*chart, 1));
    EXPECT_TRUE(search->Calls[0].Token.stop_requested());
    // An answer 40 days ahead, given after the cancellation; if it were used, the chart would no
    // longer stand at the start.
    search->Complete(0, ResultAt(startDay + 40));
    TestSupport::Await(std::move(jump));
    EXPECT_EQ(chart->ChartDateTime(), start);
}

// ------------------------------------------------------------------------------------------------
// Following

TEST_F(AspectDragTest, RotationZeroFollowsTheStartMoment) {
    // Shows that going back to rotation zero restores the original wall-clock moment without a
    // search for it.
    auto chart = Chart();
    // No exact aspects, so the chart follows the pointer's moment itself.
    Answer(std::nullopt, std::nullopt, std::nullopt);
    chart->BeginAspectDrag(PointOf(*chart, 1));
    chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
    env.Process();
    EXPECT_EQ(chart->PinnedDateTimeUtc()->JulianDayNbr(), followedDay);
    EXPECT_TRUE(chart->ActiveAspectDrag()->HasMoved);
    chart->FollowAspectDrag(Request(*chart, 0, std::nullopt));
    env.Process();
    EXPECT_EQ(chart->ChartDateTime(), start);
    // The start was a plain wall-clock moment with no pinned instant, so coming back must clear
    // the instant the move had pinned.
    EXPECT_FALSE(chart->PinnedDateTimeUtc().has_value());
}

// With an orb of zero at the start there is no aspect to look for. The script offers exact moments
// at +0.3 and -0.5, so a needless search would show in the count and in a shifted moment.
TEST_F(AspectDragTest, BodyExactlyOnTargetSearchesNothing) {
    calculator->Longitudes[1] = 20.0; // the Moon on Mercury
    auto chart = Chart();
    Answer(0.3, -0.5, std::nullopt);
    chart->BeginAspectDrag(PointOf(*chart, 1));
    chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
    env.Process();
    EXPECT_EQ(AspectSearches(), 0u);
    // The chart shows the pointer's own moment, not followedDay + 0.3.
    EXPECT_EQ(chart->PinnedDateTimeUtc()->JulianDayNbr(), followedDay);
    ASSERT_FALSE(judgements.empty());
    EXPECT_EQ(judgements.back().BodyDegree, 20.0);
}

// Offsets are in days: next and previous from the pointer's moment, the edge from the exact one.
// An empty value means that the search finds nothing.
struct SnapCase {
    const char* name;
    std::optional<double> next, previous, edge;
    double expectedOffset; // from followedDay
    bool mercuryStillInPlay;
};

class FollowSnapTest : public AspectDragTest, public ::testing::WithParamInterface<SnapCase> {};

// The calculator keeps the Moon at 20.5° at any moment, so Mercury at 20° is always half a degree
// away. What decides between snapping and following is therefore the scripted times alone.
TEST_P(FollowSnapTest, ShowsTheExactMomentOnlyInsideTheSnapWindow) {
    const SnapCase& c = GetParam();
    calculator->Longitudes[1] = 20.5; // the Moon half a degree past Mercury
    auto chart = Chart();
    Answer(c.next, c.previous, c.edge);
    chart->BeginAspectDrag(PointOf(*chart, 1));
    chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
    env.Process();
    ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
    // A day number of this size is stored in steps of about 5e-10 days, so the tolerance allows
    // for little more than rounding.
    EXPECT_NEAR(chart->PinnedDateTimeUtc()->JulianDayNbr(), followedDay + c.expectedOffset, 1e-9);
    ASSERT_FALSE(judgements.empty());
    EXPECT_EQ(judgements.back().BodyDegree, 20.5);
    const auto& targets = judgements.back().Targets;
    const bool mercury = std::any_of(targets.begin(), targets.end(),
                                     [](const auto& t) { return t.Point && t.Point->Body.Nbr == 2; });
    // Mercury drops out of the targets when its exact aspect cannot be reached without leaving the
    // window, so the wheel does not offer it.
    EXPECT_EQ(mercury, c.mercuryStillInPlay);
}

// The exact moment closer to the pointer wins, and the next one on a tie. Then the edge is
// weighed: with the exact at +0.3, an edge of -0.1 lies at +0.2, between exact and pointer, so
// nothing snaps. An edge of -0.4 lies at -0.1, past the pointer, so the pointer is still inside
// and the chart snaps. No edge found counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowSnapTest,
    ::testing::Values(SnapCase{"NearerExactAfter", 0.3, -0.5, std::nullopt, 0.3, true},
                      SnapCase{"NearerExactBefore", 0.5, -0.3, std::nullopt, -0.3, true},
                      SnapCase{"EqualDistanceTakesTheNextOne", 0.3, -0.3, std::nullopt, 0.3, true},
                      // The separation leaves the window between the exact aspect and the pointer.
                      SnapCase{"ExactBeyondAStationLoopIsNotSnapped", 0.3, -0.5, -0.1, 0.0, false},
                      // The edge lies farther out than the pointer's moment: still inside.
                      SnapCase{"EdgeBeyondThePointerStillSnaps", 0.3, -0.5, -0.4, 0.3, true},
                      SnapCase{"NoExactAspectFollowsThePointer", std::nullopt, std::nullopt, std::nullopt, 0.0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------------------
// Landing

struct LandingCase {
    const char* name;
    double moonDegree;
    std::optional<std::int32_t> target;
    std::optional<double> next, previous, edge;
    bool transitFound;
    // The expected end: an offset from followedDay, or the start moment with a notice.
    std::optional<double> landsAt;
    std::optional<std::string> notice;
    bool aspectSearched;
};

class LandingTest : public AspectDragTest, public ::testing::WithParamInterface<LandingCase> {};

// Drops without a follow before it, so the landing has to do its own searches and cannot lean on a
// moment already shown.
TEST_P(LandingTest, LandsOrRestores) {
    const LandingCase& c = GetParam();
    calculator->Longitudes[1] = c.moonDegree;
    auto chart = Chart();
    Answer(c.next, c.previous, c.edge, c.transitFound);
    chart->BeginAspectDrag(PointOf(*chart, 1));
    ChartBodyAspectDragRequest request = Request(*chart, 30, c.target);
    TestSupport::Await(chart->DropAspectDragAsync(request));
    env.Settle();
    // Session and held houses must be gone on both ways out, landing and restoring, or later
    // charts would keep the houses of the drag's start.
    EXPECT_EQ(chart->ActiveAspectDrag(), nullptr);
    EXPECT_FALSE(chart->Held().has_value());
    if (c.landsAt) {
        ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
        // 0.0011 seconds as a fraction of a day: landings may be off by a millisecond, because the
        // landed moment passes through clock time.
        EXPECT_NEAR(chart->PinnedDateTimeUtc()->JulianDayNbr(), followedDay + *c.landsAt, 0.0011 / 86400) << "to the millisecond";
    } else {
        EXPECT_EQ(chart->ChartDateTime(), start);
        EXPECT_FALSE(chart->PinnedDateTimeUtc().has_value());
    }
    EXPECT_EQ(chart->CalculationNotice(), c.notice);
    // Without a target no aspect is searched, even with Mercury half a degree away; a drop on the
    // bare wheel lands under the pointer.
    EXPECT_EQ(AspectSearches() > 0, c.aspectSearched);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LandingTest,
    ::testing::Values(
        LandingCase{"NotSnappedLandsUnderThePointer", 20.5, std::nullopt, 0.3, -0.5, std::nullopt, true, 0.0,
                    std::nullopt, false},
        LandingCase{"OrbWithinATenMillionthLandsWithoutSearching", 20.0, 2, 0.3, -0.5, std::nullopt, true, 0.0,
                    std::nullopt, false},
        LandingCase{"InsideTheWindowLandsOnTheExactAspect", 20.5, 2, 0.3, -0.5, std::nullopt, true, 0.3, std::nullopt,
                    true},
        LandingCase{"BeyondAStationLoopLandsUnderThePointer", 20.5, 2, 0.3, -0.5, -0.1, true, 0.0, std::nullopt, true},
        LandingCase{"NoExactAspectRestoresWithTheConjunctionNotice", 20.5, 2, std::nullopt, std::nullopt, std::nullopt,
                    true, std::nullopt, "No Moon\u2013Mercury conjunction within the ephemeris range.", true},
        LandingCase{"NoTransitOfTheDegreeRestoresWithItsNotice", 20.5, std::nullopt, 0.3, -0.5, std::nullopt, false,
                    std::nullopt, "No next Moon transit of 50° within the ephemeris range.", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The order under test: the drop returns to the start, the start chart is calculated and
// published, and the notice appears after that.
TEST_F(AspectDragTest, RestoredNoticeWaitsForTheStartChart) {
    calculator->Longitudes[1] = 20.5;
    auto chart = Chart();
    Answer(std::nullopt, std::nullopt, std::nullopt);
    chart->BeginAspectDrag(PointOf(*chart, 1));
    chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
    env.Process();
    // Makes sure the chart really left the start, since otherwise no new start chart would have to
    // be published.
    ASSERT_TRUE(chart->ActiveAspectDrag()->HasMoved);
    ChartBodyAspectDragRequest request = Request(*chart, 30, 2);
    // The script takes any angle other than zero for the window's edge, and the edge is empty
    // here, so this search finds nothing either. The notice then names the angle, where zero would
    // give the word conjunction.
    request.CycleAngle = 120;
    request.Aspect = 120;
    TestSupport::Await(chart->DropAspectDragAsync(request));
    EXPECT_EQ(chart->ChartDateTime(), start);
    env.Settle();
    // The chart of the start moment was published after the notice was given; a notice posted at
    // once would have been cleared by that publication.
    ASSERT_TRUE(chart->DisplayedMoments().has_value());
    EXPECT_EQ(chart->DisplayedMoments()->Primary, start);
    EXPECT_EQ(chart->CalculationNotice().value_or(""), "No Moon\u2013Mercury aspect at 120° within the ephemeris range.");
}

// When the drop lies on a side that ran out of the ephemeris, the message of the range exception
// itself becomes the notice.
TEST_F(AspectDragTest, BlockedSideDropRestoresWithTheRangeMessage) {
    auto chart = Chart();
    search->StationAnswer = [](const CC::MotionSearchRequest& request) -> std::optional<CC::StationSearchResult> {
        if (request.Direction == TransitSearchDirection::Next) throw SE::EphemerisRangeException("Mars leaves the ephemeris.");
        return std::nullopt;
    };
    chart->BeginAspectDrag(PointOf(*chart, 4));
    // Both station searches answer here, so the course already knows its blocked side when the
    // drop arrives.
    env.Process();
    ChartBodyAspectDragRequest request;
    request.Point = PointOf(*chart, 4);
    // More than a full turn, so it cannot fall within the known part of the course.
    request.Rotation = 400; // past any first leg
    TestSupport::Await(chart->DropAspectDragAsync(request));
    env.Settle();
    EXPECT_EQ(chart->ChartDateTime(), start);
    EXPECT_EQ(chart->CalculationNotice().value_or(""), "Mars leaves the ephemeris.");
}

// The houses are held as soon as the drag begins, so even a drag without movement has to release
// them when it is cancelled. The moment has not changed and there is nothing to tell the user.
TEST_F(AspectDragTest, EscapeBeforeAnyMoveOnlyReleasesTheHouses) {
    auto chart = Chart();
    chart->BeginAspectDrag(PointOf(*chart, 1));
    ASSERT_TRUE(chart->Held().has_value());
    const std::size_t calls = env.Calculator->CallCount();
    chart->CancelAspectDrag();
    EXPECT_FALSE(chart->Held().has_value());
    EXPECT_EQ(chart->ActiveAspectDrag(), nullptr);
    EXPECT_EQ(chart->ChartDateTime(), start);
    EXPECT_FALSE(chart->CalculationNotice().has_value());
    env.Settle();
    EXPECT_EQ(env.Calculator->CallCount(), calls);
}

// The start includes its pinned instant. The chart is given one beforehand, and cancelling must
// bring that one back and not merely the wall-clock time.
TEST_F(AspectDragTest, EscapeAfterAMoveReturnsToTheStartAsItWas) {
    auto chart = Chart();
    const SE::DateTimeUTC pinned(2024, 1, 15, 17, 0, 0.0);
    chart->MoveTo(start, pinned);
    env.Settle();
    Answer(std::nullopt, std::nullopt, std::nullopt);
    chart->BeginAspectDrag(PointOf(*chart, 1));
    chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
    env.Process();
    // Guards the test itself: without a real move, the return to the start would prove nothing.
    ASSERT_NE(chart->ChartDateTime(), start);
    chart->CancelAspectDrag();
    EXPECT_EQ(chart->ChartDateTime(), start);
    ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
    EXPECT_EQ(chart->PinnedDateTimeUtc()->JulianDayNbr(), pinned.JulianDayNbr());
    EXPECT_FALSE(chart->Held().has_value());
    env.Settle();
    // A cancelled drag is the user's own choice, so no notice explains the return.
    EXPECT_FALSE(chart->CalculationNotice().has_value());
}

// The start cannot be turned into an instant when the zone is unknown. The failure goes to the log
// and not to the caller, and it must leave neither a session nor held houses behind.
TEST_F(AspectDragTest, DragInAnUnknownZoneIsLoggedAndNotStarted) {
    auto chart = Chart();
    chart->SetSelectedLocation(std::make_shared<SE::Location>("Nowhere", "Nowhere/Unknown_Zone", 0.0, 0.0, 0.0));
    chart->BeginAspectDrag(PointOf(*chart, 1));
    EXPECT_EQ(chart->ActiveAspectDrag(), nullptr);
    EXPECT_FALSE(chart->Held().has_value());
    EXPECT_TRUE(env.Logger->Contains("Beginning an aspect drag failed"));
}

// Both the follow and the drop wait for a search when the chart goes away, so both must notice on
// resuming that it is gone.
TEST_F(AspectDragTest, ChartDestroyedWhileFollowingIsNotTouchedAgain) {
    calculator->Longitudes[1] = 20.5;
    auto chart = Chart();
    chart->BeginAspectDrag(PointOf(*chart, 1));
    chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
    env.Process();
    ASSERT_EQ(search->Calls.size(), 1u); // the transit of the pointer's degree, unanswered
    auto drop = chart->DropAspectDragAsync(Request(*chart, 30, 2));
    // The drop starts its own search for the degree instead of waiting for the one of the follow.
    ASSERT_EQ(search->Calls.size(), 2u);
    chart.reset(); // gone without Dispose, as a window torn down in a hurry
    // Both answers arrive after the chart's end. A continuation that went on would touch freed
    // memory or ask for Mercury's exact aspect, which the count at the end would show.
    search->Complete(0, ResultAt(followedDay));
    search->Complete(1, ResultAt(followedDay));
    TestSupport::Await(std::move(drop));
    EXPECT_EQ(AspectSearches(), 0u);
}

// The same without a drop: no task is left for the caller to await, so the follow's work has to
// stop by itself.
TEST_F(AspectDragTest, ChartDestroyedWhileAFollowedSearchRunsIsNotTouchedAgain) {
    auto chart = Chart();
    chart->BeginAspectDrag(PointOf(*chart, 1));
    chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
    env.Process();
    ASSERT_EQ(search->Calls.size(), 1u);
    chart.reset();
    search->Complete(0, ResultAt(followedDay));
    // Gives the resumed work its chance to run; without this the unchanged count would prove
    // nothing.
    env.Process();
    EXPECT_EQ(search->Calls.size(), 1u);
}

// Two ways to interrupt a landing, a typed date and a new place, are crossed with two kinds of
// failure. The landing has been cancelled when its search fails, yet it still has to end the
// session and release the houses.
TEST_F(AspectDragTest, ACancelledLandingWhoseSearchFailsReleasesTheHouses) {
    struct Case {
        const char* cancel;
        std::function<void(VM::MundaneChartViewModel&)> Cancel;
        const char* failure;
        std::exception_ptr Failure;
    };
    const std::function<void(VM::MundaneChartViewModel&)> typedDate = [](VM::MundaneChartViewModel& chart) {
        chart.SetChartDate(SE::WallClockDateTime(2024, 2, 1));
    };
    const std::function<void(VM::MundaneChartViewModel&)> newPlace = [](VM::MundaneChartViewModel& chart) {
        chart.SetSelectedLocation(std::make_shared<SE::Location>("Boston", "America/New_York", 42.36, -71.06, 5.0));
    };
    // The exceptions are kept as pointers because each is used in two of the four cases.
    const auto outOfRange = std::make_exception_ptr(SE::EphemerisRangeException("The Moon leaves the ephemeris."));
    const auto broken = std::make_exception_ptr(std::runtime_error("The search broke."));
    const std::vector<Case> cases{{"typed date", typedDate, "range", outOfRange},
                                  {"typed date", typedDate, "other", broken},
                                  {"location change", newPlace, "range", outOfRange},
                                  {"location change", newPlace, "other", broken}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cancel) + ", " + c.failure);
        // The searches are addressed by position, 0 for the follow and 1 for the landing, so those
        // of the previous case must go first.
        search->Calls.clear();
        calculator->Longitudes[1] = 20.5;
        auto chart = Chart();
        chart->BeginAspectDrag(PointOf(*chart, 1));
        chart->FollowAspectDrag(Request(*chart, 30, std::nullopt));
        env.Process();
        auto drop = chart->DropAspectDragAsync(Request(*chart, 30, 2));
        ASSERT_EQ(search->Calls.size(), 2u) << "the landing's search waits";
        ASSERT_TRUE(chart->Held().has_value());

        // The interruption comes while the landing still waits, so the failure below meets a drag
        // that is already called off.
        c.Cancel(*chart);
        search->Complete(0, ResultAt(followedDay));
        // Fails the landing's own search; the follow's search above succeeds, so what is tested is
        // the error path of the drop.
        search->Fail(1, c.Failure);
        TestSupport::Await(std::move(drop));
        env.Settle();
        EXPECT_EQ(chart->ActiveAspectDrag(), nullptr);
        EXPECT_FALSE(chart->Held().has_value()) << "later charts show their own houses";
        chart->Dispose();
    }
}

// Builds the texts directly from a request and a target, with no chart or search needed.
TEST_F(AspectDragTest, NoticeTexts) {
    ChartBodyAspectDragRequest request;
    request.Point.Body.Name = "Venus";
    CE::ChartPoint target;
    target.Body.Name = "Mars";
    request.CycleAngle = 0;
    EXPECT_EQ(Base::BuildNoAspectNotice(request, target), "No Venus\u2013Mars conjunction within the ephemeris range.");
    // The cycle angle of 240 does not appear in the text: it just tells a conjunction (0) from
    // other aspects. The angle shown is the aspect's own, with three decimals, so 120.12345 reads
    // 120.123.
    request.CycleAngle = 240;
    request.Aspect = 120.12345;
    EXPECT_EQ(Base::BuildNoAspectNotice(request, target), "No Venus\u2013Mars aspect at 120.123° within the ephemeris range.");
}

} // namespace
} // namespace ChartTests
