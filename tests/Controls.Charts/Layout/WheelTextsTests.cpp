/*
 * Pins the wording of the texts that go with a chart: coordinates, directions, body metrics,
 * entity descriptions and the info block. Small helpers build bodies, moments and points with just
 * the fields a case needs, and the tests pass these to static formatters and compare the strings
 * whole or in part. The longer texts are put together from the shorter forms, so a change in
 * coordinate format shows up in several tests. Degrees are cut to their decimals, while ages are
 * rounded.
 */
#include "ChartEngine/ChartMoment.h"
#include "Controls.Charts/Layout/BodyMetricsFormatter.h"
#include "Controls.Charts/Layout/ChartEntityDescriber.h"
#include "Controls.Charts/Layout/ChartInfoComposer.h"
#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "Controls.Charts/Layout/CultureDateText.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "Library/Localization.h"
#include "SwissEphemeris/Location.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using Lumo::ChartContracts::CoordinateDisplayFormat;
using Lumo::ChartContracts::DirectionTuple;
using Lumo::ChartEngine::AspectHit;
using Lumo::ChartEngine::ChartAspectKind;
using Lumo::ChartEngine::ChartFrame;
using Lumo::ChartEngine::ChartMoment;
using Lumo::ChartEngine::ChartPoint;
using Lumo::ChartEngine::ChartPointGroup;
using namespace Lumo::SwissEphemeris;

namespace {

// Sign writes degrees, sign and minutes, as in 3°Leo27'; Cycle writes decimal degrees, as in
// 123.456°. The short names keep the case tables readable.
constexpr auto Sign = CoordinateDisplayFormat::SignCoordinates;
constexpr auto Cycle = CoordinateDisplayFormat::CycleAngles;

// The name must not be null, since it goes into a std::string. The short name is its first three
// characters, so "North Node" becomes "Nor".
Body TypedBody(int nbr, const char* name, BodyType type) {
    Body body;
    body.Nbr = nbr;
    body.Name = name;
    body.ShortName = std::string(name).substr(0, 3);
    body.BodyType = type;
    return body;
}

// The coordinates are the same for every zone, as the offset tests depend on the zone name and the
// optional UTC value. Without a UTC value the offset has to come from the zone's rules.
ChartMoment MomentAt(WallClockDateTime local, const char* zone, std::optional<DateTimeUTC> utc = std::nullopt) {
    return ChartMoment(local, std::make_shared<Location>("Somewhere", zone, 40, -74, 0), utc);
}

// Distance is not among the parameters. A test that needs one sets it afterwards, which also lets
// it check the point without a distance first.
ChartPoint PointOf(Body body, ChartPointGroup group = ChartPointGroup::Primary, double longitude = 0,
                   double latitude = 0, double speed = 0, bool retrograde = false) {
    ChartPoint point;
    point.Body = std::move(body);
    point.Group = group;
    point.Longitude = longitude;
    point.Latitude = latitude;
    point.LongitudeSpeed = speed;
    point.IsRetrograde = retrograde;
    return point;
}

// Writes the expected date with the pattern currently in force, so the expectations hold whatever
// the regional settings of the machine.
std::string Culture(const WallClockDateTime& t) {
    return CultureDateText::Format(t, Lumo::Library::Localization::DateTimePattern());
}

} // namespace

TEST(CoordinateFormatter, LongitudesSettleThenCut) {
    struct Case {
        double value;
        CoordinateDisplayFormat format;
        bool seconds;
        const char* expected;
    };
    // A value within a hair of the next step settles on it before the digits are cut: 359.99999996
    // becomes 360 and wraps to 0. 29.9999999 is further off and stays at 29°59'59". Cutting turns
    // 123.4567891 into 123.456, where rounding would give 123.457. Values outside the circle are
    // wrapped first: -30 is 330, the start of Pisces, and 720.5 is 0.5.
    const Case cases[] = {
        {359.99999996, Cycle, false, "0.000\u00B0"},
        {359.99999996, Sign, false, "0\u00B0Ari00'"},
        {123.4567891, Cycle, false, "123.456\u00B0"},
        {123.4567891, Cycle, true, "123.45678\u00B0"},
        {123.4567891, Sign, false, "3\u00B0Leo27'"},
        {123.4567891, Sign, true, "3\u00B0Leo27'24\""},
        {29.9999999, Sign, true, "29\u00B0Ari59'59\""},
        {-30, Sign, false, "0\u00B0Pis00'"},
        {720.5, Cycle, false, "0.500\u00B0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoordinateFormatter::Format(c.value, c.format, c.seconds), c.expected) << c.value;
}

TEST(CoordinateFormatter, LatitudesCarryTheirSignAndAZeroReadsPlus) {
    struct Case {
        double value;
        CoordinateDisplayFormat format;
        bool seconds;
        const char* expected;
    };
    // The sign follows the digits that are shown: -0.000001 cut to three decimals is zero, so it
    // reads plus. For -1.2345678 the cut works on the size, 0.2345678 * 60 giving 14 minutes and
    // the remaining 0.074 minutes giving 4 seconds, written as 04.
    const Case cases[] = {
        {-0.000001, Cycle, false, "+0.000\u00B0"},
        {-1.2345678, Cycle, false, "-1.234\u00B0"},
        {-1.2345678, Cycle, true, "-1.23456\u00B0"},
        {-1.2345678, Sign, false, "-1\u00B014'"},
        {-1.2345678, Sign, true, "-1\u00B014'04\""},
        {5.5, Sign, false, "+5\u00B030'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoordinateFormatter::FormatLatitude(c.value, c.format, c.seconds), c.expected) << c.value;
    EXPECT_EQ(CoordinateFormatter::FiveDecimals(0.5), "0.50000");
}

TEST(DirectionText, AnglesDegreesPairsAndRows) {
    // FormatAngle writes up to three decimals and drops the unneeded ones, and it cuts: 51.4285714
    // gives 51.428, not 51.429. FormatDegrees keeps all three decimals even for 90.
    EXPECT_EQ(DirectionText::FormatAngle(90), "90\u00B0");
    EXPECT_EQ(DirectionText::FormatAngle(22.5), "22.5\u00B0");
    EXPECT_EQ(DirectionText::FormatAngle(51.4285714), "51.428\u00B0");
    EXPECT_EQ(DirectionText::FormatDegrees(90), "90.000\u00B0");
    const Body sun = TypedBody(0, "Sun", BodyType::Planet), moon = TypedBody(1, "Moon", BodyType::Planet);
    EXPECT_EQ(DirectionText::FormatPair(sun, moon, 90), "Sun to Moon at 90\u00B0");
    const DirectionTuple converse(sun, moon, 90, DirectionMode::Converse);
    // The flag, not the tuple, decides whether the mode is written: the same converse tuple reads
    // without it when the flag is false.
    EXPECT_EQ(DirectionText::RowPair(converse, true), "Sun to Moon at 90.000\u00B0 (converse)");
    EXPECT_EQ(DirectionText::RowPair(converse, false), "Sun to Moon at 90.000\u00B0");

    using namespace DirectionSolveOutcomes;
    const std::string row = "Sun to Moon at 90.000\u00B0";
    // A pending outcome without a detail shows an ellipsis. Once it carries a detail, as in the
    // arc case below, the detail takes that place.
    EXPECT_EQ(DirectionText::FormatRow(converse, DirectionSolveOutcome(Pending{}), false), row + " \u00B7 \u2026");
    // A missing outcome reads the same as an unavailable one, so the caller need not tell the two
    // apart.
    EXPECT_EQ(DirectionText::FormatRow(converse, std::nullopt, false),
              row + " \u00B7 no direction: point not available in this frame");
    EXPECT_EQ(DirectionText::FormatRow(converse, DirectionSolveOutcome(Unavailable{}), false),
              row + " \u00B7 no direction: point not available in this frame");
    EXPECT_EQ(DirectionText::FormatRow(converse, DirectionSolveOutcome(Omitted{DirectionOmissionReason::BeyondSpan}), false),
              row + " \u00B7 no direction: no perfection within 360 years");
    EXPECT_EQ(DirectionText::FormatRow(converse,
                                       DirectionSolveOutcome(Pending{DirectionSolutionDetail(DirectionSolutionDetails::Arc{34.5129})}),
                                       false),
              row + " \u00B7 arc 34.512\u00B0");

    // The label writes the angle without decimals, the row with three.
    EXPECT_EQ(DirectionText::FormatLabel(converse, std::optional<DirectionSolutionDetail>(DirectionSolutionDetails::Arc{34.512}),
                                         std::string("Mar 04, 2031 10:15:00"), true),
              "Converse \u00B7 Sun to Moon at 90\u00B0 \u00B7 arc 34.512\u00B0 \u00B7 Mar 04, 2031 10:15:00");
    // This form takes an outcome where the one above takes a detail and a date text. In a label
    // the converse mark leads and depends on the flag; in a row it trails in brackets.
    EXPECT_EQ(DirectionText::FormatLabel(converse, DirectionSolveOutcome(Pending{}), false),
              "Sun to Moon at 90\u00B0 \u00B7 \u2026");
    EXPECT_EQ(DirectionText::FormatLabel(converse, std::nullopt, true),
              "Converse \u00B7 Sun to Moon at 90\u00B0 \u00B7 no direction: point not available in this frame");
    EXPECT_EQ(DirectionText::FormatMotion(MotionState::Stationary), "stationary");
    EXPECT_EQ(DirectionText::FormatOmission(DirectionOmissionReason::CircumpolarPromissorRay), "circumpolar promissor ray");
}

TEST(BodyMetricsFormatter, RowsFollowTheBodyType) {
    EXPECT_EQ(BodyMetricsFormatter::FormatSpeed(0.9856473), "0.98564\u00B0/day");
    EXPECT_EQ(BodyMetricsFormatter::FormatSpeed(-0.1), "-0.10000\u00B0/day");
    EXPECT_EQ(BodyMetricsFormatter::FormatDistance(1.0167234), "1.01672 AU");
    // The retrograde flag adds an R straight after the position, with no space.
    EXPECT_EQ(BodyMetricsFormatter::FormatPosition(123.4567891, true, Sign), "3\u00B0Leo27'24\"R");
    // The point has a speed of 0, yet the row shows a dash and not 0.00000, because the body type
    // decides that an angle has no speed row.
    ChartPoint ascendant = PointOf(TypedBody(1000, "Ascendant", BodyType::DiurnalAngle));
    EXPECT_EQ(BodyMetricsFormatter::SpeedRow(ascendant), "\u2014");
    ChartPoint node = PointOf(TypedBody(11, "North Node", BodyType::LunarAxis));
    // The node is given a distance and the row still shows a dash, so here too the type decides.
    // Its speed is written as usual.
    node.Distance = 0.0025;
    node.LongitudeSpeed = -0.05;
    EXPECT_EQ(BodyMetricsFormatter::DistanceRow(node), "\u2014");
    EXPECT_EQ(BodyMetricsFormatter::SpeedRow(node), "-0.05000\u00B0/day");
    ChartPoint mars = PointOf(TypedBody(4, "Mars", BodyType::Planet));
    // For a planet it is the value that counts: a dash while no distance is set, the number once
    // it is.
    EXPECT_EQ(BodyMetricsFormatter::DistanceRow(mars), "\u2014");
    mars.Distance = 1.5;
    EXPECT_EQ(BodyMetricsFormatter::DistanceRow(mars), "1.50000 AU");
}

TEST(BodyMetricsPlacement, AnchorsBesideTheMarkAndClampsIntoTheWorkingArea) {
    // The mark's right edge is 10 + 30 = 40 and its bottom 20 + 40 = 60; the anchor lies 8 further
    // on both ways.
    EXPECT_EQ(BodyMetricsPlacement::AnchorBeside(QRectF(10, 20, 30, 40)), QPointF(48, 68));
    const QRect area(0, 0, 1920, 1040);
    // The window would stick out on both sides, so it moves back to 1920 - 300 = 1620 and 1040 -
    // 200 = 840. The sums use the width and height, as QRect::right() would give 1919.
    EXPECT_EQ(BodyMetricsPlacement::ClampToWorkingArea({1900, 1000}, {300, 200}, area), QPoint(1620, 840));
    // A window wider than the area would come out at 1920 - 2000 = -80. The left limit has the
    // last word, so the window starts at 0 and runs over on the right.
    EXPECT_EQ(BodyMetricsPlacement::ClampToWorkingArea({500, 10}, {2000, 200}, area).x(), 0);
}

TEST(ChartEntityDescriber, BodiesAndAspectsReadAsOneLine) {
    ChartEntityDescriptionContext context;
    context.PrimaryMoment = WallClockDateTime(2024, 1, 15, 12, 0, 0);
    context.NatalMoment = WallClockDateTime(1990, 6, 15, 14, 30, 0);
    context.ShowBodyLatitude = true;
    ChartPoint mars =
        PointOf(TypedBody(4, "Mars", BodyType::Planet), ChartPointGroup::Primary, 123.4567891, 1.2345678, -0.2, true);
    EXPECT_EQ(ChartEntityDescriber::Describe(BodyEntity{mars}, context),
              Culture(context.PrimaryMoment) + " Mars is at 3\u00B0Leo27'R +1\u00B014'");
    // A natal point takes its date from NatalMoment and gets "(natal)" after its name, whereas the
    // primary point above uses PrimaryMoment and has no suffix.
    ChartPoint moon = PointOf(TypedBody(1, "Moon", BodyType::Planet), ChartPointGroup::Natal, 10.0);
    EXPECT_EQ(ChartEntityDescriber::PointName(moon, context), "Moon (natal)");
    EXPECT_EQ(ChartEntityDescriber::DescribeBody(moon, context),
              Culture(*context.NatalMoment) + " Moon (natal) is at 10\u00B0Ari00' +0\u00B000'");
    context.PrimaryQualifier = "directed";
    ChartPoint sun = PointOf(TypedBody(0, "Sun", BodyType::Planet), ChartPointGroup::Primary, 251.75, 0, 1.0);
    EXPECT_EQ(ChartEntityDescriber::PointName(sun, context), "Sun (directed)");
    // Cleared so that the aspect lines below are expected with bare names and without latitudes.
    context.PrimaryQualifier.reset();
    context.ShowBodyLatitude = false;

    // Sun applying to a trine of the faster Moon, one named and one unnamed angle.
    ChartPoint transitMoon = PointOf(TypedBody(1, "Moon", BodyType::Planet), ChartPointGroup::Primary, 10.0, 0, 13.0);
    // The numbers belong together: 251.75 - 10 = 241.75 is the separation, the short way round is
    // 360 - 241.75 = 118.25, and 118.25 - 120 gives the orb of -1.75.
    AspectHit trine{sun, transitMoon, 120.0, 118.25, -1.75, ChartAspectKind::Longitude, 241.75};
    context.AspectNamesByAngle = EquatableDictionary<double, std::string>(std::map<double, std::string>{{120.0, "Trine"}});
    const std::string expected = Culture(context.PrimaryMoment) + " Sun Trine Moon (241.750\u00B0)";
    // The text is checked at its start and for its orb, so the wording between the two may change
    // without breaking this test.
    const std::string text = ChartEntityDescriber::Describe(AspectEntity{trine}, context);
    EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
    EXPECT_NE(text.find(" (orb -1.750\u00B0)"), std::string::npos) << text;
    AspectHit septile = trine;
    // This angle has no entry in the name dictionary, so the description falls back to the number,
    // cut to three decimals.
    septile.AspectAngle = 51.4285714;
    EXPECT_NE(ChartEntityDescriber::DescribeAspect(septile, context).find(" Sun 51.428\u00B0 Moon "), std::string::npos);
    // A contraparallel has neither an aspect angle nor a separation, so its name comes from the
    // kind and no bracketed separation is expected after the names.
    AspectHit parallel{sun, transitMoon, std::nullopt, 0.2, 0.2, ChartAspectKind::Contraparallel, std::nullopt};
    const std::string p = ChartEntityDescriber::DescribeAspect(parallel, context);
    EXPECT_NE(p.find(" Sun Contraparallel Moon"), std::string::npos) << p;
    EXPECT_NE(p.find(" (orb 0.200\u00B0)"), std::string::npos) << p;
    // A sign has no description, and the result is an empty string, not an error.
    EXPECT_EQ(ChartEntityDescriber::Describe(SignEntity{3}, context), "");
}

TEST(ChartInfoComposer, OffsetsComeFromTheUtcValueOrTheZoneRules) {
    struct Case {
        const char* name;
        ChartMoment moment;
        const char* expected;
    };
    // With a UTC value the offset is local time minus UTC and the zone is not consulted: 11:30
    // against 12:00 gives half an hour behind even in the zone "UTC". Without one the zone rules
    // decide. 2:30 on 10 March does not exist in New York and gets the summer offset that follows
    // the gap; 1:30 on 3 November happens twice and gets the first, summer one.
    const Case cases[] = {
        {"five and a half hours ahead", MomentAt({2024, 1, 1, 17, 30, 0}, "Asia/Kolkata", DateTimeUTC(2024, 1, 1, 12, 0, 0)),
         "+5:30:00"},
        {"half an hour behind", MomentAt({2024, 1, 1, 11, 30, 0}, "UTC", DateTimeUTC(2024, 1, 1, 12, 0, 0)), "-0:30:00"},
        {"zero", MomentAt({2024, 1, 1, 12, 0, 0}, "UTC", DateTimeUTC(2024, 1, 1, 12, 0, 0)), "+0:00:00"},
        {"Kiribati", MomentAt({2024, 6, 1, 12, 0, 0}, "Pacific/Kiritimati"), "+14:00:00"},
        {"New York summer", MomentAt({2024, 7, 4, 9, 30, 0}, "America/New_York"), "-4:00:00"},
        {"spring-forward gap", MomentAt({2024, 3, 10, 2, 30, 0}, "America/New_York"), "-4:00:00"},
        {"repeated hour", MomentAt({2024, 11, 3, 1, 30, 0}, "America/New_York"), "-4:00:00"},
        {"after the repeated hour", MomentAt({2024, 11, 3, 2, 30, 0}, "America/New_York"), "-5:00:00"},
        {"Tehran", MomentAt({2024, 1, 1, 12, 0, 0}, "Asia/Tehran"), "+3:30:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartInfoComposer::FormatUtcOffset(ChartInfoComposer::UtcOffsetOf(c.moment)), c.expected) << c.name;
    // -12600 seconds. The sign is written once and the parts come from the size, so the result is
    // neither -4:30 nor a minus before the minutes. It also keeps the sign when the hours are 0,
    // as in -0:30:00.
    EXPECT_EQ(ChartInfoComposer::FormatUtcOffset(-3 * 3600 - 1800), "-3:30:00");
}

TEST(ChartInfoComposer, EachKindHasItsBlocksInOrder) {
    // The two moments lie on either side of the clock change, standard time in March 1990 and
    // summer time in July 2024, so a line that used the wrong moment's offset would show.
    const ChartMoment natal = MomentAt({1990, 3, 14, 6, 45, 0}, "America/New_York");
    const ChartMoment later = MomentAt({2024, 7, 4, 9, 30, 0}, "America/New_York");
    const ChartFrame frame;
    const std::string natalLine = Culture(natal.LocalDateTime()) + " -5:00:00";
    const std::string laterLine = Culture(later.LocalDateTime()) + " -4:00:00";
    const std::string frameBlock = "Zodiac: Tropical\nCoord Origin: Geocentric\nRef. Plane: Ecliptic";

    // Without a house system the block ends after the reference plane, with no empty house line.
    EXPECT_EQ(ChartInfoComposer::ComposeMundane("Here", later, frame, std::nullopt),
              "Here\n" + laterLine + "\n\n" + frameBlock);
    const std::string natalText = ChartInfoComposer::ComposeNatal("Ann", "Town", natal, frame, HouseSystem::Placidus);
    // Checked up to the label of the house system, so the name written for Placidus is left open.
    EXPECT_EQ(natalText.rfind("Ann\nTown\n" + natalLine + "\n\n" + frameBlock + "\nHouse System: ", 0), 0u) << natalText;
    EXPECT_EQ(ChartInfoComposer::ComposeTransit("Here", later, "Ann", "Town", natal, frame, std::nullopt),
              "Here\n" + laterLine + "\n\nAnn\nTown\n" + natalLine + "\n\n" + frameBlock);

    const SolarArcDirectionSettings arc(SolarArcRate::TrueSolarArc, 1.0, ProgressionDayType::Q2Standard,
                                        ArcMultiple::Whole, YearReckoning::Tropical);
    const std::string solar =
        ChartInfoComposer::ComposeSolarArcDirections("Ann", "Town", natal, later, frame, std::nullopt, arc, 12.3456789, 34.56);
    // The second block pairs the natal town with the later moment, as these params bring no place
    // of their own.
    EXPECT_NE(solar.find("\n\nDirected to\nTown\n" + laterLine + "\n\n" + frameBlock + "\n\nRate: "), std::string::npos)
        << solar;
    // The arc is cut, 12.3456789 to 12.345, but the age is rounded, 34.56 to 34.6.
    EXPECT_NE(solar.find("\nSolar Arc: 12.345\u00B0\nAge: 34.6"), std::string::npos) << solar;
    // The age is the end of the text, with no line break after it.
    EXPECT_EQ(solar.back(), '6');

    for (const auto rate : {SecondaryProgressionRate::Secondary, SecondaryProgressionRate::Tertiary,
                            SecondaryProgressionRate::Minor, SecondaryProgressionRate::UserDefined}) {
        // Each of the four rates runs with and without the angle method, which shows that the two
        // optional lines appear independently of each other.
        for (const bool angleMethod : {false, true}) {
            const SecondaryProgressionSettings settings(rate, 1.0, ProgressionDayType::Q2Standard,
                                                        ProgressedAngleMethod::SolarArcLongitude, YearReckoning::Tropical);
            const std::string text = ChartInfoComposer::ComposeSecondaryProgressions(
                "Ann", "Town", natal, later, frame, std::nullopt, settings, DateTimeUTC(1990, 4, 20, 3, 4, 5.5), 34.25,
                angleMethod);
            // The day type is written for the secondary and tertiary rates and left out for the
            // minor and user-defined ones.
            const bool dayType = rate == SecondaryProgressionRate::Secondary || rate == SecondaryProgressionRate::Tertiary;
            EXPECT_EQ(text.find("\nDay Type: ") != std::string::npos, dayType) << text;
            EXPECT_EQ(text.find("\nAngle Method: ") != std::string::npos, angleMethod) << text;
            // Seconds are padded to two digits and three decimals, 5.5 becoming 05.500. An age of
            // 34.25 is an exact half and goes up to 34.3; rounding half to even would give 34.2.
            EXPECT_NE(text.find("\nProgressed Instant: 1990-04-20T03:04:05.500 UT\nAge: 34.3"), std::string::npos) << text;
            EXPECT_NE(text.find("\n\nProgressed to\nTown\n"), std::string::npos) << text;
        }
    }
}
