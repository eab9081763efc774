// The search requests, results and jump parameters: identity of the location, the optional anchor
// instant, NaN members, body equality by number, hashes that agree with equality, and text forms.
#include "Controls.Charts/Search/AspectJumpRequest.h"
#include "Controls.Charts/Search/AspectSearchRequest.h"
#include "Controls.Charts/Search/MotionSearchRequest.h"
#include "Controls.Charts/Search/StationJumpRequest.h"
#include "Controls.Charts/Search/StationSearchResult.h"
#include "Controls.Charts/Search/TransitSearchRequest.h"
#include "Controls.Charts/Search/TransitSearchResult.h"
#include "RecordTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace Lumo::Controls::Charts {
namespace {

using Interaction::TransitSearchDirection;
using SwissEphemeris::Body;
using SwissEphemeris::DateTimeUTC;
using SwissEphemeris::Location;
using SwissEphemeris::MotionState;
using SwissEphemeris::WallClockDateTime;

using RecordTestValues::NaN;

using RecordTestValues::MakeBody;

// Each call makes a new object. Since requests compare the location by identity, a test that
// expects equality must keep one pointer and reuse it.
std::shared_ptr<Location> Place() { return std::make_shared<Location>("Paris", "Europe/Paris", 48.8566, 2.3522, 100); }

// The instant is passed on as given and not derived from the wall-clock time, so a test can vary
// either one alone. Place and instant may both be absent.
SearchRequestBase Anchor(std::shared_ptr<Location> place, std::optional<DateTimeUTC> instant = std::nullopt) {
    return SearchRequestBase{ChartEngine::ChartFrame{}, std::move(place), WallClockDateTime(2024, 5, 1, 12, 30),
                             std::move(instant)};
}

// One request of each kind from the same first members.
TransitSearchRequest TransitRequest(const SearchRequestBase& base) {
    return TransitSearchRequest{base, MakeBody(4, "Mars"), 90.0, TransitSearchDirection::Next};
}
AspectSearchRequest Aspect(const SearchRequestBase& base) {
    return AspectSearchRequest{base, MakeBody(1, "Moon"), MakeBody(0, "Sun"), 90.0, TransitSearchDirection::Previous};
}
MotionSearchRequest Motion(const SearchRequestBase& base) {
    return MotionSearchRequest{base, MakeBody(2, "Mercury"), TransitSearchDirection::Next};
}

// Checks both halves of the hash contract: the records are equal, and equal records hash alike.
// Unequal records get no hash check in these tests, since collisions are allowed.
template <class Record>
void ExpectEqualWithEqualHashes(const Record& a, const Record& b) {
    EXPECT_TRUE(a == b) << a.ToString();
    EXPECT_EQ(std::hash<Record>{}(a), std::hash<Record>{}(b)) << a.ToString();
}

// Runs the same check on the three request kinds.
template <class Check>
void ForEachRequestKind(const Check& check) {
    // The wrappers give the three makers one call shape. A generic lambda is instantiated once for
    // each, so the comparisons inside run on the concrete request type.
    check(std::function<TransitSearchRequest(const SearchRequestBase&)>(TransitRequest));
    check(std::function<AspectSearchRequest(const SearchRequestBase&)>(Aspect));
    check(std::function<MotionSearchRequest(const SearchRequestBase&)>(Motion));
}

TEST(SearchRequestTest, TheLocationIsComparedByIdentity) {
    ForEachRequestKind([](const auto& make) {
        const auto place = Place();
        const auto twin = std::make_shared<Location>(*place); // equal values, another object
        ExpectEqualWithEqualHashes(make(Anchor(place)), make(Anchor(place)));
        EXPECT_FALSE(make(Anchor(place)) == make(Anchor(twin)));
        // A missing location differs from a present one, yet two missing ones are equal, so both
        // comparison and hash must cope with a null pointer.
        EXPECT_FALSE(make(Anchor(place)) == make(Anchor(nullptr)));
        ExpectEqualWithEqualHashes(make(Anchor(nullptr)), make(Anchor(nullptr)));
    });
}

TEST(SearchRequestTest, AnAnchorInstantIsNeverEqualToNone) {
    ForEachRequestKind([](const auto& make) {
        const auto place = Place();
        // 10:30 UTC is 12:30 in Paris in May, the wall-clock time that the anchor carries.
        const DateTimeUTC instant(2024, 5, 1, 10, 30, 0.0);
        const auto withInstant = make(Anchor(place, instant));
        EXPECT_FALSE(withInstant == make(Anchor(place)));
        // Asked in both orders, because a comparison that looks only at its left side's instant
        // could pass one and fail the other.
        EXPECT_FALSE(make(Anchor(place)) == withInstant);
        // Same wall-clock anchor and the instant it stands for: still not equal.
        ExpectEqualWithEqualHashes(withInstant, make(Anchor(place, DateTimeUTC(instant.JulianDayNbr()))));
        // A millionth of a day is about 0.086 seconds, so even a shift below a second makes
        // another instant.
        EXPECT_FALSE(withInstant == make(Anchor(place, DateTimeUTC(instant.JulianDayNbr() + 1e-6))));
        auto otherClock = Anchor(place, instant);
        otherClock.AnchorLocalDateTime = WallClockDateTime(1999, 1, 1);
        EXPECT_FALSE(withInstant == make(otherClock)); // the wall-clock member still counts
    });
}

// Each case changes one member of a copy and states whether the result still equals the original.
TEST(SearchRequestTest, MembersAfterTheAnchorAreCompared) {
    const auto base = Anchor(Place());
    const auto transit = TransitRequest(base);

    struct Case {
        const char* Name;
        std::function<void(TransitSearchRequest&)> Change;
        bool Equal;
    };
    // The first two cases belong together: number 4 under another name stays equal, while number 5
    // under the old name does not. The number decides, not the name.
    const Case cases[] = {
        {"body renamed", [](auto& r) { r.Body.Name = "Ares"; }, true},
        {"other body", [](auto& r) { r.Body = MakeBody(5, "Mars"); }, false},
        {"degree", [](auto& r) { r.TargetDegree = 90.5; }, false},
        {"direction", [](auto& r) { r.Direction = TransitSearchDirection::Previous; }, false},
        {"frame", [](auto& r) { r.Frame.ReferencePlane = SwissEphemeris::ReferencePlane::Equatorial; }, false},
    };
    for (const auto& c : cases) {
        auto changed = transit;
        c.Change(changed);
        EXPECT_EQ(changed == transit, c.Equal) << c.Name;
        // Unequal requests may share a hash by chance, so only the equal case can demand the same
        // one.
        if (c.Equal) {
            EXPECT_EQ(changed.Hash(), transit.Hash()) << c.Name;
        }
    }

    // 0.0 and -0.0 compare equal but differ in their sign bit, so a hash taken from the raw bits
    // would break the contract.
    auto zero = transit;
    zero.TargetDegree = 0.0;
    auto negativeZero = transit;
    negativeZero.TargetDegree = -0.0;
    ExpectEqualWithEqualHashes(zero, negativeZero);
    // Plain floating-point comparison never finds NaN equal to anything. The records must treat it
    // as equal to itself, whatever its sign, and hash both forms alike.
    auto nanA = transit;
    nanA.TargetDegree = NaN;
    auto nanB = transit;
    nanB.TargetDegree = -NaN;
    ExpectEqualWithEqualHashes(nanA, nanB);

    auto aspect = Aspect(base);
    // The order of the bodies counts: Moon to Sun is another request than Sun to Moon.
    auto swapped = aspect;
    std::swap(swapped.BodyA, swapped.BodyB);
    EXPECT_FALSE(aspect == swapped);
    // 270 is the same separation as 90 seen from the other side of the circle, and it must not be
    // folded onto it.
    auto angle = aspect;
    angle.CycleAngle = 270.0;
    EXPECT_FALSE(aspect == angle);
}

// An absent instant and a null location keep their member name and print nothing after the equals
// sign. Whole degrees print without decimals, 90.0 as 90.
TEST(SearchRequestTest, TextFormListsEveryMemberAndLeavesAnAbsentInstantEmpty) {
    const auto request = TransitRequest(Anchor(Place()));
    EXPECT_EQ(request.ToString(),
              "TransitSearchRequest { Frame = ChartFrame { ZodiacSystem = Tropical, CoordinateOrigin = Geocentric, "
              "ReferencePlane = Ecliptic }, Location = Paris, AnchorLocalDateTime = 2024-05-01 12:30:00, "
              "AnchorInstant = , Body = " + MakeBody(4, "Mars").ToString() + ", TargetDegree = 90, Direction = Next }");
    // Instants print with a T and milliseconds, unlike the wall-clock form with its space and
    // whole seconds.
    const auto motion = Motion(Anchor(Place(), DateTimeUTC(2024, 5, 1, 10, 30, 0.0)));
    EXPECT_NE(motion.ToString().find("AnchorInstant = 2024-05-01T10:30:00.000, Body = "), std::string::npos)
        << motion.ToString();
    EXPECT_NE(motion.ToString().find(", Direction = Next }"), std::string::npos);
    const auto aspect = Aspect(Anchor(nullptr));
    EXPECT_NE(aspect.ToString().find("Location = , AnchorLocalDateTime"), std::string::npos) << aspect.ToString();
    EXPECT_NE(aspect.ToString().find("CycleAngle = 90, Direction = Previous }"), std::string::npos);
}

TEST(SearchResultTest, StationResultsCompareEveryMemberWithNaNEqualToNaN) {
    const StationSearchResult station{WallClockDateTime(2024, 4, 1, 23, 14), DateTimeUTC(2024, 4, 1, 22, 14, 0.0),
                                      27.2, -3.5, MotionState::Retrograde};
    ExpectEqualWithEqualHashes(station, station);

    // -3.5 + 360 = 356.5, so both end at the same place on the circle. The travel must therefore
    // be compared as it is, not reduced to one turn.
    auto travel = station;
    travel.Travel = 356.5; // the same direction on the circle, another distance travelled
    EXPECT_FALSE(station == travel);
    auto turn = station;
    turn.Turn = MotionState::Direct;
    EXPECT_FALSE(station == turn);
    auto local = station;
    local.LocalDateTime = WallClockDateTime(2024, 4, 1, 23, 14, 0, 1); // one tick later
    EXPECT_FALSE(station == local);

    auto nanA = station;
    nanA.Degree = NaN;
    auto nanB = station;
    nanB.Degree = NaN;
    ExpectEqualWithEqualHashes(nanA, nanB);
    // NaN equals only NaN, not a real degree such as 27.2.
    EXPECT_FALSE(nanA == station);

    EXPECT_EQ(station.ToString(), "StationSearchResult { LocalDateTime = 2024-04-01 23:14:00, Instant = "
                                  "2024-04-01T22:14:00.000, Degree = 27.2, Travel = -3.5, Turn = Retrograde }");

    const TransitSearchResult transit{WallClockDateTime(2024, 3, 20, 4, 6, 21), DateTimeUTC(2024, 3, 20, 3, 6, 21.5)};
    // The instant is rebuilt from its Julian day number, so half a second must survive the round
    // trip. One second later, at 22.5, is already another result.
    ExpectEqualWithEqualHashes(transit, TransitSearchResult{transit.LocalDateTime, DateTimeUTC(transit.Instant.JulianDayNbr())});
    EXPECT_FALSE(transit == (TransitSearchResult{transit.LocalDateTime, DateTimeUTC(2024, 3, 20, 3, 6, 22.5)}));
    EXPECT_EQ(transit.ToString(),
              "TransitSearchResult { LocalDateTime = 2024-03-20 04:06:21, Instant = 2024-03-20T03:06:21.500 }");
}

// Name and retrograde flag differ between the two bodies, but both carry number 2. Direction and
// turn still tell the requests apart.
TEST(JumpRequestTest, BodiesCompareByNumberAlone) {
    Body retro = MakeBody(2, "Mercury");
    retro.GoesRetrograde = true;
    const StationJumpRequest a{retro, TransitSearchDirection::Next, MotionState::Retrograde};
    const StationJumpRequest b{MakeBody(2, "Hermes"), TransitSearchDirection::Next, MotionState::Retrograde};
    ExpectEqualWithEqualHashes(a, b);
    EXPECT_FALSE(a == (StationJumpRequest{retro, TransitSearchDirection::Previous, MotionState::Retrograde}));
    EXPECT_FALSE(a == (StationJumpRequest{retro, TransitSearchDirection::Next, MotionState::Direct}));
    EXPECT_EQ(b.ToString(), "StationJumpRequest { Body = " + b.Body.ToString() + ", Direction = Next, Turn = Retrograde }");

    ChartEngine::ChartPoint point;
    point.Body = MakeBody(3, "Venus");
    point.Longitude = 123.25;
    // Both points carry this NaN, so they can be equal only if the point's own comparison also
    // takes NaN as equal to NaN.
    point.Distance = NaN;
    ChartEngine::ChartPoint renamed = point;
    renamed.Body.Name = "Aphrodite";
    ExpectEqualWithEqualHashes(AspectJumpRequest{point, TransitSearchDirection::Previous},
                               AspectJumpRequest{renamed, TransitSearchDirection::Previous});
    // The same body at the same longitude in another group is another point, so the jump must not
    // be taken for the same one.
    ChartEngine::ChartPoint natal = point;
    natal.Group = ChartEngine::ChartPointGroup::Natal;
    EXPECT_FALSE((AspectJumpRequest{point, TransitSearchDirection::Next}) ==
                 (AspectJumpRequest{natal, TransitSearchDirection::Next}));
    EXPECT_EQ((AspectJumpRequest{point, TransitSearchDirection::Next}).ToString(),
              "AspectJumpRequest { Point = " + point.ToString() + ", Direction = Next }");
}

} // namespace
} // namespace Lumo::Controls::Charts
