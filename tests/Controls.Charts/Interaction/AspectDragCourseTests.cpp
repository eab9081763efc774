/*
 * Drives a drag course step by step and checks where a rotation of the wheel leads: to a moment,
 * to new ground, or to a stretch not yet covered. A course is a chain of legs on either side of
 * the start, alternating between new ground and holds. NextQuery names the search that would end
 * the open leg, and Extend takes its answer and returns a longer course, leaving the old one
 * unchanged. Locate and the ghost methods then read the known legs. A last test covers the limits
 * on how far apart certain pairs can get.
 */
#include "Common/Exceptions.h"
#include "Controls.Charts/Interaction/AspectDragCourse.h"
#include "Controls.Charts/Interaction/AspectReachability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Lumo::Controls::Charts::Interaction;
using Lumo::SwissEphemeris::CoordinateOrigin;
using Lumo::SwissEphemeris::ReferencePlane;

namespace {

constexpr auto Next = TransitSearchDirection::Next;
constexpr auto Previous = TransitSearchDirection::Previous;

// A planet at 50 degrees moving forward at one degree a day from Julian day 100, mean rate 1.
AspectDragCoursePtr ForwardPlanet() { return AspectDragCourse::Begin(100.0, 50.0, 1.0, true, 1.0, false); }

// Plays the part of the search: asks the course what it needs at this rotation and hands back the
// scripted answer. An empty answer means that no such event was found. If the course has no
// question, the test fails and the unchanged course is returned, so the missing query is never
// dereferenced.
AspectDragCoursePtr Answer(const AspectDragCoursePtr& course, TransitSearchDirection side, double rotation,
                           std::optional<AspectDragAnswer> answer, int lookAhead = 0) {
    const auto query = course->NextQuery(side, rotation, lookAhead);
    EXPECT_TRUE(query.has_value());
    return query ? course->Extend(*query, answer) : course;
}

} // namespace

TEST(AspectDragCourse, BeginRefusesAMeanRateThatIsNotAPositiveNumber) {
    // Zero, negative, NaN and infinite rates are all refused, since a hold turns rotation into
    // days by dividing by this rate.
    for (double rate : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        try {
            (void)AspectDragCourse::Begin(100.0, 50.0, 1.0, true, rate, false);
            ADD_FAILURE() << rate;
        } catch (const Lumo::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "meanRate");
            EXPECT_NE(std::string(e.what()).find("The mean rate must be a positive number of degrees a day."),
                      std::string::npos);
            EXPECT_TRUE(e.ActualValue().has_value());
        }
    }
}

TEST(AspectDragCourse, RotationZeroIsTheStartWhateverTheLegs) {
    // A forward body, one moving backwards and one that never turns: the start must not depend on
    // which kind of leg opens the course.
    for (const auto& course : {ForwardPlanet(), AspectDragCourse::Begin(100.0, 50.0, -1.0, true, 1.0, false),
                               AspectDragCourse::Begin(100.0, 50.0, 1.0, true, 1.0, true)}) {
        EXPECT_EQ(course->Locate(0.0), AspectDragLocation(AtMoment{100.0, true}));
        EXPECT_EQ(course->GhostDegree(0.0), 50.0);
    }
}

TEST(AspectDragCourse, ANeverTurningBodyKnowsItsWholeCourseAtOnce) {
    const auto course = AspectDragCourse::Begin(100.0, 50.0, 1.0, true, 1.0, true);
    // A body that never turns has no station to search for, so one endless leg covers either side
    // and no query is ever needed, even with look-ahead.
    ASSERT_EQ(course->NextLegs().size(), 1u);
    EXPECT_TRUE(course->NextLegs()[0].IsUnbounded());
    EXPECT_EQ(course->NextLegs(), course->PreviousLegs());
    EXPECT_FALSE(course->NextQuery(Next, 0.0, 0).has_value());
    EXPECT_FALSE(course->NextQuery(Previous, 500.0, 3).has_value());

    struct Case {
        double rotation;
        double degree;
        TransitSearchDirection direction;
        int occurrence;
    };
    // The occurrence counts how often the degree has been reached. A full turn of 360 is still the
    // first time, with a tolerance of about 1e-7, so 360 + 2e-7 is the second. Backwards, -400
    // leads to 50 - 400 = -350, which is 10 degrees, and being past one turn it is the second
    // occurrence.
    const Case cases[] = {
        {10.0, 60.0, Next, 1},     {360.0, 50.0, Next, 1},      {360.0 + 1e-7, 50.0, Next, 1},
        {360.0 + 2e-7, 50.0, Next, 2}, {720.0, 50.0, Next, 2},  {-30.0, 20.0, Previous, 1},
        {-400.0, 10.0, Previous, 2},
    };
    for (const Case& c : cases) {
        const auto location = course->Locate(c.rotation);
        const auto* onNewGround = std::get_if<OnNewGround>(&location);
        ASSERT_NE(onNewGround, nullptr) << c.rotation;
        EXPECT_EQ(onNewGround->AnchorJulianDay, 100.0);
        EXPECT_TRUE(onNewGround->AnchorIsStart);
        EXPECT_NEAR(onNewGround->Degree, c.degree, 1e-6) << c.rotation;
        EXPECT_EQ(onNewGround->Direction, c.direction) << c.rotation;
        EXPECT_EQ(onNewGround->Occurrence, c.occurrence) << c.rotation;
        // The remainder compares the angles across the 0/360 seam, where two close degrees can
        // differ by almost a full turn as numbers.
        EXPECT_NEAR(std::remainder(course->GhostDegree(c.rotation) - c.degree, 360.0), 0.0, 1e-6) << c.rotation;
    }
}

TEST(AspectDragCourse, NewGroundHoldAndNewGroundAgainAsTheSearchesAnswer) {
    auto course = ForwardPlanet();
    // A query carries the kind of event wanted, the side, the Julian day to search from and the
    // index of the leg it will end.
    EXPECT_EQ(course->NextQuery(Next, 0.0, 0), (AspectDragQuery{AspectDragQueryKind::Station, Next, 100.0, 0}));
    EXPECT_EQ(course->Locate(10.0), AspectDragLocation(Uncovered{}));
    EXPECT_EQ(course->GhostTravel(10.0), 0.0);  // waits at the leg's start until the station is known
    EXPECT_TRUE(course->IsOnOpeningLeg(10.0));

    // The station comes 30 degrees on, at Julian day 130.
    course = Answer(course, Next, 0.0, AspectDragAnswer{130.0, 30.0});
    ASSERT_EQ(course->NextLegs().size(), 2u);
    // An ended leg lists its start and then its end, both as rotation, day and travel. The hold
    // after it has a start only, because the body's return is still unknown.
    EXPECT_EQ(course->NextLegs()[0], (AspectDragLeg{AspectDragLegKind::NewGround, 0, 100, 0, 30.0, 130.0, 30.0}));
    EXPECT_EQ(course->NextLegs()[1], (AspectDragLeg{AspectDragLegKind::Hold, 30, 130, 30, {}, {}, {}}));
    EXPECT_EQ(course->PreviousLegs().size(), 1u);
    EXPECT_EQ(course->Locate(10.0), AspectDragLocation(OnNewGround{100.0, true, 60.0, Next, 1}));
    // Within a tiny distance of a known leg end the location snaps to that end's moment, so the
    // station itself is hit and not a degree just short of it.
    EXPECT_EQ(course->Locate(30.0 - 5e-8), AspectDragLocation(AtMoment{130.0, false}));
    EXPECT_EQ(course->Locate(30.0), AspectDragLocation(Uncovered{}));  // the boundary belongs to the open hold
    EXPECT_TRUE(course->IsHeld(30.0));
    EXPECT_FALSE(course->IsOnOpeningLeg(30.0));
    // During a hold the ghost stays at the station's degree, 50 + 30 = 80, however far the wheel
    // is turned.
    EXPECT_EQ(course->GhostDegree(45.0), 80.0);
    EXPECT_FALSE(course->NextQuery(Next, 0.0, 0).has_value());
    // The leg at rotation 0 is complete, so without look-ahead there is nothing to ask. Looking
    // one leg further finds the open hold.
    EXPECT_EQ(course->NextQuery(Next, 0.0, 1), (AspectDragQuery{AspectDragQueryKind::Return, Next, 130.0, 1}));
    // Rotation 35 is already on the hold, and a negative look-ahead does not step back from it.
    EXPECT_EQ(course->NextQuery(Next, 35.0, -2), (AspectDragQuery{AspectDragQueryKind::Return, Next, 130.0, 1}));

    // The body is back at the station's degree 20 days later: the hold covers 20 degrees of rotation.
    course = Answer(course, Next, 35.0, AspectDragAnswer{150.0, 0.0});
    ASSERT_EQ(course->NextLegs().size(), 3u);
    // The hold lasts 20 days at a mean rate of 1 degree a day, so it runs from rotation 30 to 50,
    // while the travel stays at 30.
    EXPECT_EQ(course->NextLegs()[1].EndRotation, 50.0);
    EXPECT_EQ(course->NextLegs()[1].EndTravel, 30.0);
    // Inside the hold the wheel moves time: 10 degrees past its start is 10 days after day 130.
    EXPECT_EQ(course->Locate(40.0), AspectDragLocation(AtMoment{140.0, false}));
    EXPECT_EQ(course->GhostDegree(40.0), 80.0);
    EXPECT_EQ(course->Locate(60.0), AspectDragLocation(Uncovered{}));
    EXPECT_EQ(course->GhostTravel(60.0), 30.0);
    EXPECT_EQ(course->NextQuery(Next, 60.0, 0), (AspectDragQuery{AspectDragQueryKind::Station, Next, 150.0, 2}));

    // No further station within the ephemeris: the side is complete.
    course = Answer(course, Next, 60.0, std::nullopt);
    EXPECT_TRUE(course->NextLegs()[2].IsUnbounded());
    // New ground resumes at rotation 50 with a travel of 30, so rotation 60 means a travel of 40
    // and degree 90. The anchor is now the return on day 150 and no longer the start.
    EXPECT_EQ(course->Locate(60.0), AspectDragLocation(OnNewGround{150.0, false, 90.0, Next, 1}));
    EXPECT_EQ(course->GhostTravel(60.0), 40.0);
    EXPECT_FALSE(course->NextQuery(Next, 60.0, 5).has_value());
}

TEST(AspectDragCourse, AStationAgainstTheForwardSenseGainsNoGround) {
    // The answer's travel of -5 runs against the forward sense and is cut to zero. The first leg
    // is then empty and the hold begins at rotation 0, with the ghost at the starting degree.
    const auto course = Answer(ForwardPlanet(), Next, 0.0, AspectDragAnswer{101.0, -5.0});
    EXPECT_EQ(course->NextLegs()[0].EndRotation, 0.0);
    EXPECT_EQ(course->NextLegs()[1].StartRotation, 0.0);
    EXPECT_TRUE(course->IsHeld(10.0));
    EXPECT_EQ(course->GhostDegree(10.0), 50.0);
}

TEST(AspectDragCourse, ABodyMovingBackwardsAtTheStartHoldsOnBothSides) {
    // The rate of -0.5 opposes the forward sense, so the course opens with a hold and first asks
    // for the body's return in both directions.
    auto course = AspectDragCourse::Begin(100.0, 50.0, -0.5, true, 2.0, false);
    EXPECT_TRUE(course->OpeningHeld());
    EXPECT_EQ(course->NextLegs()[0].Kind, AspectDragLegKind::Hold);
    EXPECT_EQ(course->PreviousLegs()[0].Kind, AspectDragLegKind::Hold);
    EXPECT_EQ(course->NextQuery(Next, 0.0, 0), (AspectDragQuery{AspectDragQueryKind::Return, Next, 100.0, 0}));
    EXPECT_EQ(course->Locate(20.0), AspectDragLocation(Uncovered{}));

    // At 2 degrees a day, the 40 days to day 140 make a hold of 80 degrees, and the 20 days back
    // to day 80 make one of 40.
    course = Answer(course, Next, 0.0, AspectDragAnswer{140.0, 0.0});
    course = Answer(course, Previous, 0.0, AspectDragAnswer{80.0, 0.0});
    for (double rotation : {20.0, -20.0}) {
        EXPECT_TRUE(course->IsHeld(rotation));
        EXPECT_FALSE(course->IsOnOpeningLeg(rotation));
        EXPECT_EQ(course->GhostDegree(rotation), 50.0);
    }
    // The moment runs at the mean rate, two degrees a day, in the rotation's direction.
    EXPECT_EQ(course->Locate(20.0), AspectDragLocation(AtMoment{110.0, false}));
    EXPECT_EQ(course->Locate(-20.0), AspectDragLocation(AtMoment{90.0, false}));
    // New ground begins once the body is back: 80 and 40 degrees of rotation on.
    EXPECT_FALSE(course->IsHeld(80.0));
    EXPECT_FALSE(course->IsHeld(-40.0));
    EXPECT_EQ(course->Locate(80.0), AspectDragLocation(AtMoment{140.0, false}));
}

TEST(AspectDragCourse, ForTheLunarNodesPositiveTravelIsDecreasingLongitude) {
    // The false argument makes decreasing longitude the forward sense. The negative rate agrees
    // with it, so this course opens on new ground and not with a hold.
    auto course = AspectDragCourse::Begin(100.0, 50.0, -0.05, false, 0.053, false);
    EXPECT_EQ(course->Sense(), -1);
    EXPECT_FALSE(course->OpeningHeld());
    // The answer gives the change in longitude, -10, which the sense of -1 turns into a travel of
    // 10. Rotation 5 then lands on 50 - 5 = 45.
    course = Answer(course, Next, 0.0, AspectDragAnswer{200.0, -10.0});
    EXPECT_EQ(course->NextLegs()[0].EndTravel, 10.0);
    EXPECT_EQ(course->Locate(5.0), AspectDragLocation(OnNewGround{100.0, true, 45.0, Next, 1}));
    EXPECT_EQ(course->GhostDegree(5.0), 45.0);
}

TEST(AspectDragCourse, StaleAnswersReturnTheSameCourse) {
    const auto course = Answer(ForwardPlanet(), Next, 0.0, AspectDragAnswer{130.0, 30.0});
    const AspectDragAnswer answer{150.0, 0.0};
    // An answer counts only if its query matches the open last leg exactly in kind, start moment
    // and index. Anything else leaves the course as it is, so a search that finishes late cannot
    // add a wrong leg.
    const AspectDragQuery stale[] = {
        {AspectDragQueryKind::Return, Next, 130.0 + 1e-9, 1},   // another start moment
        {AspectDragQueryKind::Station, Next, 130.0, 1},         // another kind
        {AspectDragQueryKind::Station, Next, 100.0, 0},         // a leg already ended
        {AspectDragQueryKind::Return, Next, 130.0, 2},          // no such leg
        {AspectDragQueryKind::Return, Next, 130.0, -1},
    };
    for (const auto& query : stale) {
        EXPECT_EQ(course->Extend(query, answer), course) << query.ToString();
        EXPECT_EQ(course->Extend(query, std::nullopt), course) << query.ToString();
    }
}

TEST(AspectDragCourse, ABlockedSideAsksNothingMoreButItsKnownLegsStillLocate) {
    auto course = Answer(ForwardPlanet(), Next, 0.0, AspectDragAnswer{130.0, 30.0});
    // Blocking stops the questions on one side only. The known legs there keep locating, and
    // rotation 40 on the open hold simply stays uncovered.
    course = course->Block(Next);
    EXPECT_TRUE(course->NextBlocked());
    EXPECT_FALSE(course->PreviousBlocked());
    EXPECT_FALSE(course->NextQuery(Next, 40.0, 1).has_value());
    EXPECT_TRUE(course->NextQuery(Previous, 0.0, 0).has_value());
    EXPECT_EQ(course->Locate(10.0), AspectDragLocation(OnNewGround{100.0, true, 60.0, Next, 1}));
    EXPECT_EQ(course->Locate(40.0), AspectDragLocation(Uncovered{}));
    // Blocking a side a second time changes nothing.
    course = course->Block(Previous)->Block(Next);
    EXPECT_TRUE(course->NextBlocked());
    EXPECT_TRUE(course->PreviousBlocked());
}

TEST(AspectReachability, PairsThatStayCloseCannotReachWideAspects) {
    const auto geo = CoordinateOrigin::Geocentric;
    const auto ecliptic = ReferencePlane::Ecliptic;
    // The pair can be given in either order, as 0 and 3 are here and in the next line, while the
    // bound depends on the reference plane.
    EXPECT_NEAR(*AspectReachability::MaxSeparation(0, 3, geo, ecliptic), 48.41, 1e-12);
    EXPECT_NEAR(*AspectReachability::MaxSeparation(3, 0, geo, ReferencePlane::Equatorial), 52.57, 1e-12);
    EXPECT_NEAR(*AspectReachability::MaxSeparation(11, 10, CoordinateOrigin::Topocentric, ecliptic), 3.01, 1e-12);
    // No value means that no bound is known, as for a heliocentric origin or a pair without a
    // listed limit; any angle then counts as reachable.
    EXPECT_FALSE(AspectReachability::MaxSeparation(0, 3, CoordinateOrigin::Heliocentric, ecliptic).has_value());
    EXPECT_FALSE(AspectReachability::MaxSeparation(0, 4, geo, ecliptic).has_value());

    struct Case {
        int a, b;
        double angle;
        CoordinateOrigin origin;
        bool reachable;
    };
    // Angles above 180 are folded back before the comparison: 300 is a separation of 60, beyond
    // the limit of 48.41, while 315 is one of 45 and within it.
    const Case cases[] = {
        {0, 3, 45.0, geo, true},   {3, 0, 60.0, geo, false},  {0, 3, 300.0, geo, false}, {0, 3, 315.0, geo, true},
        {0, 3, 60.0, CoordinateOrigin::Heliocentric, true}, {0, 4, 180.0, geo, true},   {2, 3, 72.0, geo, true},
        {12, 13, 45.0, geo, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AspectReachability::IsReachable(c.a, c.b, c.angle, c.origin, ecliptic), c.reachable)
            << c.a << "-" << c.b << " at " << c.angle;
    }
}
