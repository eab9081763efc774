/*
 * Checks which places on the wheel a drag can snap to and which one a given degree snaps to. The
 * builders turn a chart and a dragged point into an ordered list of targets for transit, aspect or
 * direction drags, and Resolve picks from such a list. The order matters beyond display, since the
 * earlier target wins when two are equally near. The tests therefore compare whole lists with
 * their order, besides the degrees and angles of the targets.
 */
#include "Controls.Charts/Interaction/DragSnapResolver.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "../Layout/HandBuiltCharts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo::Controls::Charts::Interaction;
using namespace HandBuilt;

namespace {

// A point of a real catalogue body, so that aspect ranks decide pair orientation.
ChartPoint Real(int nbr, double longitude, ChartPointGroup group = ChartPointGroup::Primary) {
    // The catalogue is built once and shared by later calls. The whole body is replaced, not just
    // its name, because the rank is looked up from it.
    static const Lumo::SwissEphemeris::GeoEphemerisBodies catalogue;
    ChartPoint point = Point(nbr, longitude, group);
    point.Body = catalogue.GetBody(nbr);
    return point;
}

std::vector<std::string> Descriptions(const std::vector<SnapTarget>& targets) {
    std::vector<std::string> texts;
    for (const auto& target : targets) texts.push_back(target.Description);
    return texts;
}

} // namespace

TEST(DragSnapResolver, SnapsWithinOneAndAHalfDegreesAndPrefersTheEarlierOfEqualDistances) {
    const std::vector<SnapTarget> targets{{10.0, "a", {}, 0, 0}, {13.0, "b", {}, 0, 0}, {359.5, "c", {}, 0, 0}};
    struct Case {
        double degree;
        const char* snapped;  // nullptr: no target
        double result;
    };
    // Distance is measured round the circle and the window of 1.5 includes its edge. 11.6 is 1.6
    // from a and 1.4 from b, so it goes to b; 0.5 is 1 away from 359.5. Without a target the
    // degree itself comes back, brought into range, so 400 gives 40.
    const Case cases[] = {
        {11.5, "a", 10.0},          // exactly at the window's edge: both a and b are 1.5 away, a is earlier
        {8.5, "a", 10.0},
        {8.4999999, nullptr, 8.4999999},
        {11.6, "b", 13.0},
        {14.5000001, nullptr, 14.5000001},
        {0.5, "c", 359.5},          // across 0/360
        {-0.5, "c", 359.5},
        {360.0, "c", 359.5},
        {200.0, nullptr, 200.0},
        {400.0, nullptr, 40.0},
    };
    for (const Case& c : cases) {
        const auto result = DragSnapResolver::Resolve(c.degree, targets);
        if (c.snapped == nullptr) {
            EXPECT_EQ(result.Target, nullptr) << c.degree;
        } else {
            ASSERT_NE(result.Target, nullptr) << c.degree;
            EXPECT_EQ(result.Target->Description, c.snapped) << c.degree;
        }
        EXPECT_NEAR(result.Degree, c.result, 1e-9) << c.degree;
    }
    // A lone target shows the edge of the window with no neighbour that could take over the
    // degree.
    const std::vector<SnapTarget> edge{{0.0, "x", {}, 0, 0}};
    EXPECT_NE(DragSnapResolver::Resolve(1.5, edge).Target, nullptr);
    EXPECT_EQ(DragSnapResolver::Resolve(1.5000001, edge).Target, nullptr);
}

TEST(DragSnapResolver, NormalizeNeverGivesThreeHundredSixty) {
    // The range is half open. Adding 360 to -1e-20 rounds to exactly 360 in a double, so a plain
    // wrap would leave the range. The last literal is itself read as 360, since doubles just below
    // it lie about 5.7e-14 apart.
    for (double degree : {360.0, 720.0, -360.0, 0.0, -0.0, -1e-20, 359.99999999999999}) {
        const double n = DragSnapResolver::Normalize(degree);
        EXPECT_GE(n, 0.0) << degree;
        EXPECT_LT(n, 360.0) << degree;
    }
    EXPECT_EQ(DragSnapResolver::Normalize(-10.0), 350.0);
    EXPECT_EQ(DragSnapResolver::Normalize(370.0), 10.0);
}

TEST(DragSnapResolver, TransitTargetsListPointsAnglesCuspsStartsAndNatalAspectPointsInOrder) {
    const ChartPoint dragged = Point(0, 100.0);
    const ChartPoint other = Point(1, 200.0);
    const ChartPoint natal = Point(4, 40.0, ChartPointGroup::Natal);
    ChartData data = WithEqualHouses({dragged, other, natal}, 15.0);
    data.Angles->Descendant = 195.0;
    data.Angles->ImumCoeli = 285.0;
    data.AspectDefinitions = MakeList<AspectDefinition>({{0, 8}, {90, 7}, {360, 1}});
    const auto targets = DragSnapResolver::BuildTargets(data, dragged);

    // The dragged point comes first, then other points, angles, cusps and sign starts, with aspect
    // points last. The Moon at 200 belongs to the primary group and gets no aspect point; the
    // natal body at 40 gets one at 130.
    std::vector<std::string> expected{"Sun's own place", "Moon", "Body 4", "Ascendant", "Midheaven", "Descendant",
                                      "Imum Coeli"};
    for (int i = 1; i <= 12; ++i) expected.push_back("House " + std::to_string(i) + " cusp");
    for (const char* sign : {"Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio", "Sagittarius",
                             "Capricorn", "Aquarius", "Pisces"}) {
        expected.push_back(std::string("0° ") + sign);
    }
    expected.push_back("Body 4 at 90°");  // 0 and 360 add no aspect points
    EXPECT_EQ(Descriptions(targets), expected);

    EXPECT_EQ(targets.front().Point, dragged);
    EXPECT_EQ(targets.front().Degree, 100.0);
    EXPECT_EQ(targets[1].Point, other);
    EXPECT_FALSE(targets[3].Point.has_value());
    EXPECT_EQ(targets[7].Degree, 15.0);
    const SnapTarget& aspectPoint = targets.back();
    EXPECT_EQ(aspectPoint.Degree, 130.0);
    EXPECT_EQ(aspectPoint.Point, natal);
    EXPECT_EQ(aspectPoint.Aspect, 90.0);
    EXPECT_EQ(aspectPoint.CycleAngle, 90.0);
}

TEST(DragSnapResolver, OwnPlaceIsLeftOutWhenAnotherTargetIsAlreadyThereAndWinsTiesWhenInserted) {
    const ChartPoint dragged = Point(0, 30.0);
    const auto onStart = DragSnapResolver::BuildTargets(Chart({dragged}), dragged);
    // The own place at 30 would fall on the start of Taurus, so it is dropped and the twelve sign
    // starts remain.
    EXPECT_EQ(onStart.front().Description, "0° Aries");
    EXPECT_EQ(onStart.size(), 12u);

    const ChartPoint moved = Point(0, 45.0);
    const ChartPoint twin = Point(1, 45.0 + 2e-7);
    const auto targets = DragSnapResolver::BuildTargets(Chart({moved, twin}), moved);
    EXPECT_EQ(targets.front().Description, "Sun's own place");
    // The degree lies midway between the own place and the twin, and the first in the list wins. A
    // distance of 2e-7 is already enough for the own place to be kept.
    EXPECT_EQ(DragSnapResolver::Resolve(45.0 + 1e-7, targets).Target, &targets.front());
}

TEST(DragSnapResolver, CuspTargetsNeedExactlyTwelveCuspsAndEquatorialStartsAreSegments) {
    const ChartPoint dragged = Point(0, 100.0);
    for (std::size_t count : {11u, 13u}) {
        std::vector<double> cusps(count, 0.0);
        // The cusps are distinct and valid degrees, so their number is the reason they are left
        // out.
        for (std::size_t i = 0; i < count; ++i) cusps[i] = 5.0 + 25.0 * i;
        const auto targets = DragSnapResolver::BuildTargets(Chart({dragged}, {}, cusps), dragged);
        for (const auto& target : targets) EXPECT_EQ(target.Description.find("cusp"), std::string::npos) << count;
    }
    ChartData equatorial = Chart({dragged});
    equatorial.Frame.ReferencePlane = Lumo::SwissEphemeris::ReferencePlane::Equatorial;
    const auto targets = DragSnapResolver::BuildTargets(equatorial, dragged);
    // One own place and twelve segment starts, 30 degrees apart, which puts the twelfth at 330.
    ASSERT_EQ(targets.size(), 13u);
    EXPECT_EQ(targets[1].Description, "0° of segment 1");
    EXPECT_EQ(targets[12].Description, "0° of segment 12");
    EXPECT_EQ(targets[12].Degree, 330.0);
}

TEST(DragSnapResolver, AspectTargetsFollowTheMatchersPairOrientation) {
    // Ranks: Moon 5 < Venus 7 < Sun 8 < Mars 9. Dragging Venus: the Moon is paired first (Moon, Venus),
    // Mars second (Venus, Mars). The natal point and the Ascendant are no partners.
    const ChartPoint venus = Real(3, 100.0);
    const ChartPoint moon = Real(1, 10.0);
    const ChartPoint mars = Real(4, 200.0);
    const ChartPoint natal = Real(0, 50.0, ChartPointGroup::Natal);
    const ChartPoint ascendant = Real(1000, 80.0);
    ChartData data = Chart({natal, moon, venus, ascendant, mars});
    data.AspectDefinitions = MakeList<AspectDefinition>({{0, 8}, {90, 7}});

    const auto partners = DragSnapResolver::AspectPartners(data, venus);
    ASSERT_EQ(partners.size(), 2u);
    EXPECT_EQ(partners[0], moon);
    EXPECT_EQ(partners[1], mars);

    // The partners' own places come before the aspect points, and the aspect of 0 adds no second
    // target there. The side depends on who is first in the pair: 10 minus 90 gives 280 for the
    // Moon, 200 plus 90 gives 290 for Mars.
    const auto targets = DragSnapResolver::BuildAspectTargets(data, venus);
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0], (SnapTarget{10.0, "Moon", moon, 0, 0}));
    EXPECT_EQ(targets[1], (SnapTarget{200.0, "Mars", mars, 0, 0}));
    // Moon first: the dragged Venus stands 90 behind, its cycle angle is 360 - 90.
    EXPECT_EQ(targets[2], (SnapTarget{280.0, "Moon at 90°", moon, 90, 270}));
    // Venus first: Venus stands 90 ahead of Mars.
    EXPECT_EQ(targets[3], (SnapTarget{290.0, "Mars at 90°", mars, 90, 90}));
}

TEST(DragSnapResolver, APartnerOfEqualRankOffersOnlyItsOwnPlace) {
    // Bodies the catalogue does not know share rank 0 and never pair.
    const ChartPoint dragged = Point(900, 100.0);
    const ChartPoint unknown = Point(901, 10.0);
    const ChartPoint moon = Real(1, 20.0);
    ChartData data = Chart({dragged, unknown, moon});
    data.AspectDefinitions = MakeList<AspectDefinition>({{120, 7}});
    const std::vector<ChartPoint> partners{unknown, moon};
    EXPECT_EQ(DragSnapResolver::AspectPartners(data, dragged), partners);
    // AspectPartners still lists the unknown body, but PartnerSides drops it, because equal ranks
    // leave open who is first. The flag for the Moon is true since the dragged body's rank 0 is
    // below the Moon's 5, which makes it the first of the pair.
    const auto sides =
        DragSnapResolver::PartnerSides(Lumo::SwissEphemeris::CoordinateOrigin::Geocentric, dragged, partners);
    ASSERT_EQ(sides.size(), 1u);
    EXPECT_EQ(sides[0].first, moon);
    EXPECT_TRUE(sides[0].second);
    EXPECT_EQ(Descriptions(DragSnapResolver::BuildAspectTargets(data, dragged)),
              (std::vector<std::string>{"Body 901", "Moon", "Moon at 120°"}));
}

TEST(DragSnapResolver, DirectionTargetsOfferSignificatorsAndTheirAspectPointsBySense) {
    const ChartPoint promissor = Point(0, 100.0);
    const ChartPoint natalSun = Point(0, 40.0, ChartPointGroup::Natal);
    const ChartPoint natalMoon = Point(1, 70.0, ChartPointGroup::Natal);
    const ChartPoint natalMars = Point(4, 250.0, ChartPointGroup::Natal);
    const ChartPoint primaryMoon = Point(1, 300.0);
    const ChartData data = Chart({natalSun, natalMoon, natalMars, promissor, primaryMoon});
    // Natal Mars is not among the significators and the primary Moon is in the wrong group, so
    // neither may turn up. The Sun is promissor and significator at once, which is what the own
    // place switch is about.
    const ChartDirectionDragRoles roles{MakeBodyNbrSet({0}), MakeBodyNbrSet({0, 1}), ChartPointGroup::Natal};
    const std::vector<double> angles{0.0, 90.0, 360.0};

    struct Case {
        bool aspects;
        int sense;
        bool ownPlace;
        std::vector<std::pair<std::string, double>> expected;
    };
    // The switch leaves out the natal Sun's place but not its aspect points, so the Sun at 90
    // stays in the list. Sense 0 adds the angle, 40 to 130 and 70 to 160; sense 1 subtracts it,
    // giving 310 and 340. The angles 0 and 360 add nothing.
    const Case cases[] = {
        {false, 0, false, {{"Moon", 70.0}}},
        {false, 0, true, {{"Sun", 40.0}, {"Moon", 70.0}}},
        {true, 0, false, {{"Moon", 70.0}, {"Sun at 90°", 130.0}, {"Moon at 90°", 160.0}}},
        {true, 1, false, {{"Moon", 70.0}, {"Sun at 90°", 310.0}, {"Moon at 90°", 340.0}}},
    };
    for (const Case& c : cases) {
        const auto targets =
            DragSnapResolver::BuildDirectionTargets(data, promissor, roles, angles, c.aspects, c.sense, c.ownPlace);
        std::vector<std::pair<std::string, double>> actual;
        for (const auto& target : targets) {
            actual.emplace_back(target.Description, target.Degree);
            EXPECT_EQ(target.CycleAngle, 0.0);
            ASSERT_TRUE(target.Point.has_value());
            EXPECT_EQ(target.Point->Group, ChartPointGroup::Natal);
        }
        EXPECT_EQ(actual, c.expected) << c.aspects << c.sense << c.ownPlace;
    }
}
