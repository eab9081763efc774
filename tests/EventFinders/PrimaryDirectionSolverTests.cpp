// The primary-direction solver on real births: every arc of both methods in both frames against the
// independent spherical computation, the omission reasons, converse definitions, time keys and the
// sampled true-solar-arc key with its memo.
#include "EventFinders/PrimaryDirectionSolver.h"
#include "EventFinders/PrimaryDirectionMath.h"
#include "NatalFixtures.h"
#include "SphericalReference.h"

#include "Common/Exceptions.h"
#include "SwissEphemerisLibrary/Compute.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace Lumo::EventFinders {
namespace {

using namespace TestFixtures;
using M = PrimaryDirectionMath;
using SwissEphemeris::ConverseDefinition;
using SwissEphemeris::DirectionFrame;
using SwissEphemeris::DirectionKey;
using SwissEphemeris::DirectionLatitudeMode;
using SwissEphemeris::DirectionMethod;
using SwissEphemeris::DirectionMode;
using SwissEphemeris::DirectionOmissionReason;
using SwissEphemeris::PrimaryDirectionSettings;
using SwissEphemeris::YearReckoning;
namespace Ref = TestReference;

// Settings and a birth go into a solver, whose frame and natal points are fixed at build time.
// TrySolveArc then turns a promissor, a significator and an aspect into an arc or an omission
// reason, TimeArc gives the size by which that arc is timed, and the resolve calls turn it into
// years. The tests follow that order, and hold each stage against figures worked out beside the
// solver from the library's positions or from spherical formulas. Each test builds its own
// solvers, so a memo count starts from nothing and no test depends on another having run.
PrimaryDirectionSettings DirectionSettings(DirectionMethod method, DirectionFrame frame,
                                           DirectionLatitudeMode latitude = DirectionLatitudeMode::None,
                                           ConverseDefinition converse = ConverseDefinition::Classical,
                                           DirectionKey key = DirectionKey::Naibod,
                                           YearReckoning reckoning = YearReckoning::Tropical, double userRate = 1.0) {
    // The constructor takes the user rate before the reckoning, the reverse of this helper's own
    // parameter order.
    return PrimaryDirectionSettings(method, frame, latitude, converse, key, userRate, reckoning);
}

// The year length is handed over as 365.24219 days whatever reckoning the settings name. A test
// that depends on another year length must call Build itself with the days that Validate returned,
// as the prophetic year test does.
std::shared_ptr<PrimaryDirectionSolver> BuildDirectionSolver(const Birth& birth,
                                                             const PrimaryDirectionSettings& settings) {
    auto ephemeris = MakeEphemeris();
    return PrimaryDirectionSolver::Build(ephemeris, RecordOf(birth)->Snapshot(), InstantOf(birth), settings,
                                         365.24219, Points());
}

// The reference arc of one direction, from the equatorial positions the test derives itself.
std::optional<double> ReferenceArc(DirectionMethod method, const EquatorialPosition& moving,
                                   const EquatorialPosition& fixed, double offset, double armc, double latitude) {
    // Both references take the moving point first, so the caller decides which body plays that
    // part. An empty result means that no arc exists, and the solver must then refuse the same
    // direction.
    return method == DirectionMethod::SemiArc
               ? Ref::SemiArcArc(moving.RightAscension, moving.Declination, fixed.RightAscension, fixed.Declination,
                                 offset, armc, latitude)
               : Ref::PositionCircleArc(moving.RightAscension, moving.Declination, fixed.RightAscension,
                                        fixed.Declination, offset, armc, latitude);
}

// Ecliptic to equatorial by rotating the unit vector: the test's own conversion.
EquatorialPosition Rotate(double longitude, double latitude, double obliquity) {
    // The rotation is about the axis through 0 degrees of longitude, so v[0] stays as it is. With
    // an obliquity of 23.4, longitude 90 and latitude 0 give y = cos 23.4 and z = sin 23.4, hence
    // right ascension 90 and declination 23.4; longitude 270 gives declination -23.4.
    const auto v = Ref::Unit(longitude, latitude);
    const double e = Ref::Rad(obliquity);
    const double y = v[1] * std::cos(e) - v[2] * std::sin(e), z = v[1] * std::sin(e) + v[2] * std::cos(e);
    // atan2 answers between -180 and 180, so the right ascension is wrapped into the full circle
    // before it is returned.
    return {Ref::Wrap360(Ref::Deg(std::atan2(y, v[0]))), Ref::Deg(std::asin(z))};
}

// One row of the agreement test. Latitude enters the expected arc in the zodiacal frame only, and
// Converse matters to it only when Mode is Converse.
struct ArcCase {
    DirectionMethod Method;
    DirectionFrame Frame;
    DirectionLatitudeMode Latitude;
    DirectionMode Mode;
    ConverseDefinition Converse;
};

// Forms the tail of a test name behind the birth's name. GoogleTest wants such names unique and
// made of letters, digits and underscores, so the latitude mode goes in as its number, and a new
// field in ArcCase must show up here if two rows differ in nothing else.
std::string CaseName(const ArcCase& c) {
    return fmt::format("{}{}Lat{}{}{}", c.Method == DirectionMethod::SemiArc ? "SemiArc" : "PositionCircle",
                       c.Frame == DirectionFrame::Mundane ? "Mundane" : "Zodiacal", static_cast<int>(c.Latitude),
                       c.Mode == DirectionMode::Direct ? "Direct" : "Converse",
                       c.Converse == ConverseDefinition::Classical ? "Classical" : "Modern");
}

class PrimaryArcAgreementTest : public EphemerisTest,
                                public ::testing::WithParamInterface<std::tuple<Birth, ArcCase>> {};

// Takes every ordered pair of the solver's points, a point with itself included, at four aspects.
// The frame's sidereal time, latitude and obliquity and the points' positions come from the
// solver; what is computed independently is the arc that follows from them.
TEST_P(PrimaryArcAgreementTest, EveryArcMatchesTheIndependentComputation) {
    const auto& [birth, c] = GetParam();
    auto solver = BuildDirectionSolver(birth, DirectionSettings(c.Method, c.Frame, c.Latitude, c.Converse));
    const auto& frame = solver->Frame();
    // The two converse definitions need separate handling: the classical one exchanges the moving
    // and the fixed point, while the modern one keeps them and turns the sphere the other way.
    const bool classicalConverse = c.Mode == DirectionMode::Converse && c.Converse == ConverseDefinition::Classical;
    const bool modernConverse = c.Mode == DirectionMode::Converse && c.Converse == ConverseDefinition::Modern;
    int solved = 0, omitted = 0;
    for (const auto& p : solver->Points()) {
        for (const auto& s : solver->Points()) {
            // 225 lies beyond the half circle, so a solver that folded an aspect to its shorter
            // equivalent of 135 would give a different arc here.
            for (double aspect : {0.0, 90.0, 120.0, 225.0}) {
                EquatorialPosition promissor, significator;
                double offset = 0;
                if (c.Frame == DirectionFrame::Mundane) {
                    promissor = p.Equatorial;
                    significator = s.Equatorial;
                    // In the mundane frame the aspect is an offset between the two places. If the
                    // significator stands 90 beyond the promissor, the promissor stands -90 from
                    // the significator, so the sign turns when classical converse exchanges the
                    // two.
                    offset = classicalConverse ? -aspect : aspect;
                } else {
                    // Latitude is chosen separately for each side: Both switches on the two of
                    // them, and each of the Only modes switches on one. A side without latitude is
                    // placed on the ecliptic itself.
                    const bool sLat = c.Latitude == DirectionLatitudeMode::Both ||
                                      c.Latitude == DirectionLatitudeMode::SignificatorOnly;
                    const bool pLat = c.Latitude == DirectionLatitudeMode::Both ||
                                      c.Latitude == DirectionLatitudeMode::PromissorOnly;
                    significator = Rotate(s.TropicalLongitude, sLat ? s.Position.Latitude : 0, frame.Obliquity);
                    // In the zodiacal frame the aspect is added to the promissor's longitude
                    // before the rotation, so offset stays 0 and must not carry the aspect a
                    // second time. The sum may pass 360, which the trigonometry in Rotate takes in
                    // its stride.
                    promissor = Rotate(p.TropicalLongitude + aspect, pLat ? p.Position.Latitude : 0, frame.Obliquity);
                }
                // Modern converse keeps the promissor as the moving point, so its expected value
                // is the direct arc. The comparison further down then holds up to a full turn.
                const auto& moving = classicalConverse ? significator : promissor;
                const auto& fixed = classicalConverse ? promissor : significator;
                auto expected = ReferenceArc(c.Method, moving, fixed, offset, frame.Armc, frame.Latitude);
                double arc = 0;
                DirectionOmissionReason reason{};
                const bool ok = solver->TrySolveArc(p.Body, s.Body, aspect, c.Mode, arc, reason);
                const std::string what = fmt::format("{} {} -> {} aspect {}", birth.Name, p.Body.Name, s.Body.Name,
                                                     aspect);
                // Solver and reference must agree on whether an arc exists at all. The check stops
                // the test on a mismatch because the lines below read the expected value, which is
                // present only if both found an arc.
                ASSERT_EQ(ok, expected.has_value()) << what;
                if (!ok) {
                    ++omitted;
                    continue;
                }
                ++solved;
                if (modernConverse) {
                    // The backward rotation to the same place.
                    EXPECT_LE(arc, 0.0) << what;
                    // The backward range is open at -360 and closed at 0: a point already in place
                    // has arc 0, not a whole turn back.
                    EXPECT_GT(arc, -360.0) << what;
                    // The difference is taken on the circle. A backward arc of -330 against a
                    // reference of 30 differs by -360, which counts as 0, and so does an arc on
                    // the other side of the seam at 0.
                    EXPECT_NEAR(M::Norm180(arc - *expected), 0.0, 1e-9) << what;
                    EXPECT_DOUBLE_EQ(solver->TimeArc(arc, c.Mode), -arc);
                } else {
                    EXPECT_GE(arc, 0.0) << what;
                    EXPECT_LT(arc, 360.0) << what;
                    // The circular difference accepts an arc just under 360 where the reference
                    // says 0; the range checks above keep the value itself within one forward
                    // turn.
                    EXPECT_NEAR(M::Norm180(arc - *expected), 0.0, 1e-9) << what;
                    EXPECT_EQ(solver->TimeArc(arc, c.Mode), arc);
                }
            }
        }
    }
    // Without this, a solver and a reference that both refused everything would pass.
    EXPECT_GT(solved, 0);
    // Position circles are left out because the missing rising or setting of a far northern body
    // upsets semi-arcs, which are measured between those moments. The check makes sure that the
    // agreement on refusals was put to use at least once.
    if (std::string(birth.Name) == "Tromso" && c.Method == DirectionMethod::SemiArc) {
        EXPECT_GT(omitted, 0);
    }
}

// Crosses each birth with nine chosen rows, not with the full product of the settings. Between
// them the rows reach both methods, both frames, all four latitude modes named in the test, direct
// motion and both converse definitions.
INSTANTIATE_TEST_SUITE_P(
    Births, PrimaryArcAgreementTest,
    ::testing::Combine(
        ::testing::ValuesIn(Births()),
        ::testing::Values(
            ArcCase{DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None, DirectionMode::Direct,
                    ConverseDefinition::Classical},
            ArcCase{DirectionMethod::PositionCircle, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                    DirectionMode::Direct, ConverseDefinition::Classical},
            ArcCase{DirectionMethod::SemiArc, DirectionFrame::Zodiacal, DirectionLatitudeMode::None,
                    DirectionMode::Direct, ConverseDefinition::Classical},
            ArcCase{DirectionMethod::PositionCircle, DirectionFrame::Zodiacal, DirectionLatitudeMode::Both,
                    DirectionMode::Direct, ConverseDefinition::Classical},
            ArcCase{DirectionMethod::SemiArc, DirectionFrame::Zodiacal, DirectionLatitudeMode::SignificatorOnly,
                    DirectionMode::Converse, ConverseDefinition::Classical},
            ArcCase{DirectionMethod::PositionCircle, DirectionFrame::Zodiacal, DirectionLatitudeMode::PromissorOnly,
                    DirectionMode::Converse, ConverseDefinition::Classical},
            ArcCase{DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                    DirectionMode::Converse, ConverseDefinition::Classical},
            ArcCase{DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                    DirectionMode::Converse, ConverseDefinition::Modern},
            ArcCase{DirectionMethod::PositionCircle, DirectionFrame::Zodiacal, DirectionLatitudeMode::Both,
                    DirectionMode::Converse, ConverseDefinition::Modern})),
    [](const auto& info) { return std::string(std::get<0>(info.param).Name) + CaseName(std::get<1>(info.param)); });

// The births are picked by their place in Births(), so reordering that list changes which birth
// these tests run on. The tests that expect a refusal need the one in the far north.
class PrimaryDirectionSolverTest : public EphemerisTest {
protected:
    const Birth& Tromso() { return Births()[1]; }
    const Birth& NewYork() { return Births()[0]; }
};

TEST_F(PrimaryDirectionSolverTest, CircumpolarReasonsNameTheSideThatNeverRisesOrSets) {
    // At Tromsø in January the Sun never rises; the Midheaven point of the ecliptic does.
    const auto sun = BodyNbr(0, "Sun"), mc = BodyNbr(1001, "Midheaven");
    // Frame and Converse choose the solver for a row, and the remaining fields are the arguments
    // and the reason expected from TrySolveArc.
    struct Case {
        DirectionFrame Frame;
        ConverseDefinition Converse;
        DirectionMode Mode;
        SwissEphemeris::Body Promissor, Significator;
        double Aspect;
        DirectionOmissionReason Expected;
    };
    // The mundane row with aspect 90 still blames the promissor itself, since in that frame the
    // body's own semi-arc is needed whatever the aspect. A ray with a place of its own exists in
    // the zodiacal frame, which has a separate test.
    const Case cases[] = {
        {DirectionFrame::Mundane, ConverseDefinition::Classical, DirectionMode::Direct, mc, sun, 0,
         DirectionOmissionReason::CircumpolarSignificator},
        {DirectionFrame::Mundane, ConverseDefinition::Classical, DirectionMode::Direct, sun, mc, 0,
         DirectionOmissionReason::CircumpolarPromissor},
        {DirectionFrame::Mundane, ConverseDefinition::Classical, DirectionMode::Direct, sun, mc, 90,
         DirectionOmissionReason::CircumpolarPromissor},
        // Classical converse moves the significator: the reasons swap sides.
        {DirectionFrame::Mundane, ConverseDefinition::Classical, DirectionMode::Converse, mc, sun, 0,
         DirectionOmissionReason::CircumpolarSignificator},
        {DirectionFrame::Mundane, ConverseDefinition::Classical, DirectionMode::Converse, sun, mc, 0,
         DirectionOmissionReason::CircumpolarPromissor},
        {DirectionFrame::Mundane, ConverseDefinition::Modern, DirectionMode::Converse, mc, sun, 0,
         DirectionOmissionReason::CircumpolarSignificator},
        {DirectionFrame::Zodiacal, ConverseDefinition::Classical, DirectionMode::Direct, sun, mc, 0,
         DirectionOmissionReason::CircumpolarPromissor},
        {DirectionFrame::Zodiacal, ConverseDefinition::Classical, DirectionMode::Direct, mc, sun, 0,
         DirectionOmissionReason::CircumpolarSignificator},
    };
    // Frame and converse definition are settled when a solver is built, so three solvers serve all
    // the rows.
    auto mundaneSolver =
        BuildDirectionSolver(Tromso(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane));
    auto modernSolver =
        BuildDirectionSolver(Tromso(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane,
                                                         DirectionLatitudeMode::None, ConverseDefinition::Modern));
    auto zodiacalSolver =
        BuildDirectionSolver(Tromso(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Zodiacal));
    for (const auto& c : cases) {
        // The frame is looked at first, so every zodiacal row runs on a solver with classical
        // converse. A zodiacal row with modern converse would need a fourth solver and another
        // branch here.
        auto& solver = c.Frame == DirectionFrame::Zodiacal          ? zodiacalSolver
                       : c.Converse == ConverseDefinition::Modern ? modernSolver
                                                                  : mundaneSolver;
        double arc = 0;
        DirectionOmissionReason reason{};
        // A failed expectation does not end the loop, so one run reports every row that disagrees.
        EXPECT_FALSE(solver->TrySolveArc(c.Promissor, c.Significator, c.Aspect, c.Mode, arc, reason))
            << c.Promissor.Name << " -> " << c.Significator.Name;
        EXPECT_EQ(reason, c.Expected) << c.Promissor.Name << " -> " << c.Significator.Name << " " << c.Aspect << " "
                                      << static_cast<int>(c.Mode);
    }
}

// The reason follows the role of the body that fails, whichever body moves. With the Sun as
// significator both modes answer CircumpolarSignificator, and with the Sun as promissor both
// answer CircumpolarPromissor.
TEST_F(PrimaryDirectionSolverTest, ClassicalConverseSwapsTheReasonsOfTheTwoSides) {
    // Sun never rises: direct it is the significator's fault, classical converse makes it the
    // moving point, whose failure then is named after the significator.
    auto solver = BuildDirectionSolver(Tromso(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane));
    const auto sun = BodyNbr(0, "Sun"), mc = BodyNbr(1001, "Midheaven");
    double arc = 0;
    DirectionOmissionReason direct{}, converse{};
    EXPECT_FALSE(solver->TrySolveArc(mc, sun, 0, DirectionMode::Direct, arc, direct));
    EXPECT_FALSE(solver->TrySolveArc(mc, sun, 0, DirectionMode::Converse, arc, converse));
    EXPECT_EQ(direct, DirectionOmissionReason::CircumpolarSignificator);
    EXPECT_EQ(converse, DirectionOmissionReason::CircumpolarSignificator);
    EXPECT_FALSE(solver->TrySolveArc(sun, mc, 0, DirectionMode::Direct, arc, direct));
    EXPECT_FALSE(solver->TrySolveArc(sun, mc, 0, DirectionMode::Converse, arc, converse));
    EXPECT_EQ(direct, DirectionOmissionReason::CircumpolarPromissor);
    EXPECT_EQ(converse, DirectionOmissionReason::CircumpolarPromissor);
}

TEST_F(PrimaryDirectionSolverTest, AnAspectPointThatNeverRisesIsTheRaysFault) {
    // The ecliptic's winter solstice point (declination -23.4) never rises at Tromsø; aim a
    // promissor's aspect at it while the significator (the Midheaven) is fine.
    auto solver = BuildDirectionSolver(Tromso(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Zodiacal));
    // Relies on the Moon being the second of the natal points, as the topocentric test does too.
    const auto& moon = solver->Points()[1];
    // The aspect is whatever carries the Moon to longitude 270: a Moon at 100 needs 170, and one
    // at 300 needs -30, taken as 330. Without latitude in the settings the ray lies on the
    // ecliptic, so its declination is the solstice's. At a latitude near 69.6 a point stays below
    // the horizon once its declination is under about -20.4.
    const double aspect = M::Norm360(270.0 - moon.TropicalLongitude);
    // At aspect 0 the failing point is the body's own place and the reason would be
    // CircumpolarPromissor, so the test has no meaning if the Moon happens to stand at the
    // solstice.
    ASSERT_FALSE(M::IsConjunctionAngle(aspect));
    double arc = 0;
    DirectionOmissionReason reason{};
    EXPECT_FALSE(solver->TrySolveArc(moon.Body, BodyNbr(1001, "Midheaven"), aspect, DirectionMode::Direct, arc, reason));
    EXPECT_EQ(reason, DirectionOmissionReason::CircumpolarPromissorRay);
}

TEST_F(PrimaryDirectionSolverTest, APointDirectedToItsOwnPlaceHasArcZero) {
    for (auto method : {DirectionMethod::SemiArc, DirectionMethod::PositionCircle}) {
        auto solver = BuildDirectionSolver(NewYork(), DirectionSettings(method, DirectionFrame::Mundane));
        for (const auto& point : solver->Points()) {
            // Starting from -1 shows that the solver wrote the arc, since a result left untouched
            // would fail the comparison.
            double arc = -1;
            DirectionOmissionReason reason{};
            ASSERT_TRUE(solver->TrySolveArc(point.Body, point.Body, 0, DirectionMode::Direct, arc, reason));
            // The comparison is exact on purpose. A rounding error slightly below zero, wrapped
            // into the forward range, would come out as nearly 360 and put the event a whole turn
            // later.
            EXPECT_EQ(arc, 0.0) << point.Body.Name;
        }
    }
}

// Compares the two directions of one solver for each ordered pair at aspect 90. Turning forward by
// the direct arc and backward by the rest of the circle must lead to the same place.
TEST_F(PrimaryDirectionSolverTest, ModernConverseRunsTheSameArcBackward) {
    auto classical =
        BuildDirectionSolver(NewYork(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane));
    auto modern =
        BuildDirectionSolver(NewYork(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane,
                                                          DirectionLatitudeMode::None, ConverseDefinition::Modern));
    int checked = 0;
    for (const auto& p : modern->Points()) {
        for (const auto& s : modern->Points()) {
            double direct = 0, converse = 0;
            DirectionOmissionReason reason{};
            // A pair without a direct arc is passed over, but once the direct arc exists the
            // converse one must exist as well, because both depend on the same two points.
            if (!modern->TrySolveArc(p.Body, s.Body, 90, DirectionMode::Direct, direct, reason)) continue;
            ASSERT_TRUE(modern->TrySolveArc(p.Body, s.Body, 90, DirectionMode::Converse, converse, reason));
            // Zero is the exception to the rule below: the point is already in place, so the
            // converse arc is 0 and not -360.
            if (direct == 0) {
                EXPECT_EQ(converse, 0.0);
                continue;
            }
            EXPECT_NEAR(converse, direct - 360.0, 1e-9);
            EXPECT_NEAR(modern->TimeArc(converse, DirectionMode::Converse), 360.0 - direct, 1e-9);
            ++checked;
            // A classical converse arc is a forward arc of the significator.
            double classicalArc = 0;
            // The roles are exchanged here, so the size of this arc has no simple tie to the
            // direct one; only its existence and its sign are checked.
            ASSERT_TRUE(classical->TrySolveArc(p.Body, s.Body, 90, DirectionMode::Converse, classicalArc, reason));
            EXPECT_GE(classicalArc, 0.0);
        }
    }
    // Guards against a loop in which each pair was skipped or had arc 0, which would leave the
    // relation untested.
    EXPECT_GT(checked, 0);
    // The worked figures: a direct arc of 30 runs backward as -330, timed as 330.
    EXPECT_EQ(modern->TimeArc(-330.0, DirectionMode::Converse), 330.0);
    // A classical converse arc is already positive, so it is timed as it stands. The same mode
    // therefore needs a different treatment in the two solvers.
    EXPECT_EQ(classical->TimeArc(30.0, DirectionMode::Converse), 30.0);
    EXPECT_EQ(modern->TimeArc(30.0, DirectionMode::Direct), 30.0);
}

// UserRate is in degrees for a year and sets the expected figure in the user-defined row alone;
// the other rows pass 1 without its entering their result.
struct KeyCase {
    DirectionKey Key;
    double UserRate;
    double ExpectedYearsFor30;
};

class ConstantKeyTest : public PrimaryDirectionSolverTest, public ::testing::WithParamInterface<KeyCase> {};

// Sends one size of arc through three routes, the direct call, the converse call and the awaited
// call, and expects the same years from each. A constant key needs no ephemeris, so it can answer
// on the calling thread.
TEST_P(ConstantKeyTest, TurnsTheTimeArcIntoYears) {
    const auto& c = GetParam();
    auto solver = BuildDirectionSolver(
        NewYork(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                                     ConverseDefinition::Modern, c.Key, YearReckoning::Tropical, c.UserRate));
    double years = 0;
    ASSERT_TRUE(solver->TryResolveYears(30.0, DirectionMode::Direct, years));
    EXPECT_DOUBLE_EQ(years, c.ExpectedYearsFor30);
    // A modern converse arc is timed by its size.
    ASSERT_TRUE(solver->TryResolveYears(-30.0, DirectionMode::Converse, years));
    EXPECT_DOUBLE_EQ(years, c.ExpectedYearsFor30);
    auto async = TestSupport::Await(solver->ResolveYearsAsync(30.0, DirectionMode::Direct));
    ASSERT_TRUE(async.has_value());
    EXPECT_DOUBLE_EQ(*async, c.ExpectedYearsFor30);
}

// The years are the arc divided by the key's rate: 30 at 1 degree a year gives 30, at Naibod's
// 0.98556 about 30.44, at Cardan's 0.98667 about 30.41, and at a user rate of 1.5 exactly 20.
INSTANTIATE_TEST_SUITE_P(Keys, ConstantKeyTest,
                         ::testing::Values(KeyCase{DirectionKey::Ptolemy, 1, 30.0},
                                           KeyCase{DirectionKey::Naibod, 1, 30.0 / 0.9855555555555555},
                                           KeyCase{DirectionKey::Cardan, 1, 30.0 / 0.9866666666666666},
                                           KeyCase{DirectionKey::UserDefined, 1.5, 20.0}));

// The Sun's movement in the first day of life, in degrees, is read as degrees for a year of life.
// Computing it here from two library positions checks which coordinate each key measures along,
// the equator or the ecliptic.
TEST_F(PrimaryDirectionSolverTest, NatalSolarRateKeysUseTheSunsMotionOnTheDayAfterBirth) {
    const Birth& birth = NewYork();
    const double jd = InstantOf(birth).JulianDayNbr();
    namespace Lib = SwissEphemerisLibrary;
    Lib::ErrorBuffer error{};
    std::array<double, 6> a{}, b{}, nut{};
    // The first value the library returns for this body number is the true obliquity of date. Both
    // positions below are rotated with the one value for the birth.
    Lib::Compute::swe_calc_ut(jd, Lib::Bodies::SE_ECL_NUT, 0, nut, error);
    // Topocentric would differ; the fixture is geocentric, so the library's plain Sun serves.
    Lib::Compute::swe_calc_ut(jd, 0, Lib::Flags::SEFLG_SWIEPH, a, error);
    Lib::Compute::swe_calc_ut(jd + 1, 0, Lib::Flags::SEFLG_SWIEPH, b, error);
    // The difference is normalised because the Sun may pass 0 degrees during the day: from 359.5
    // to 0.5 is -359 by subtraction but 1 degree of motion.
    const double longitudeRate = M::Norm180(b[0] - a[0]);
    const double raRate = M::Norm180(Rotate(b[0], b[1], nut[0]).RightAscension - Rotate(a[0], a[1], nut[0]).RightAscension);

    auto kepler = BuildDirectionSolver(
        birth, DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                                 ConverseDefinition::Classical, DirectionKey::KeplerNatalSolarRateRA));
    auto longitude = BuildDirectionSolver(
        birth, DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                                 ConverseDefinition::Classical, DirectionKey::NatalSolarRateLongitude));
    EXPECT_NEAR(kepler->KeyResolver().Rate(), raRate, 1e-9);
    EXPECT_NEAR(longitude->KeyResolver().Rate(), longitudeRate, 1e-9);
    // The two rates must also differ from each other, so that a resolver which used one coordinate
    // for both keys is caught.
    EXPECT_NE(kepler->KeyResolver().Rate(), longitude->KeyResolver().Rate());
    double years = 0;
    ASSERT_TRUE(kepler->TryResolveYears(30, DirectionMode::Direct, years));
    EXPECT_NEAR(years, 30 / raRate, 1e-6);
}

TEST_F(PrimaryDirectionSolverTest, PropheticYearsAreThreeHundredSixtyDays) {
    const auto settings =
        DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                          ConverseDefinition::Classical, DirectionKey::Ptolemy, YearReckoning::Prophetic);
    auto record = RecordOf(NewYork());
    auto ephemeris = MakeEphemeris();
    auto points = std::make_shared<const std::vector<SwissEphemeris::Body>>(Points());
    // Validate returns the length of the year in days for the chosen reckoning, and Build has to
    // be given that figure, since it takes the length as an argument of its own.
    const double days = PrimaryDirectionSolver::Validate(ephemeris, record, InstantOf(NewYork()), settings, points);
    EXPECT_EQ(days, 360.0);
    auto solver = PrimaryDirectionSolver::Build(ephemeris, record->Snapshot(), InstantOf(NewYork()), settings, days,
                                                Points());
    double years = 0;
    ASSERT_TRUE(solver->TryResolveYears(30, DirectionMode::Direct, years));
    EXPECT_EQ(years, 30.0);
    // The key and the year length act one after the other: 30 degrees at 1 degree a year is 30
    // years, and 30 times 360 days is 10800 days after birth. The reckoning changes the date but
    // not the count of years.
    EXPECT_DOUBLE_EQ(solver->JulianDayAt(years) - InstantOf(NewYork()).JulianDayNbr(), 10800.0);
}

// This key has no constant rate: it looks for the moment after birth at which the Sun has advanced
// by the arc. The test covers where that search may run, whether its answer is right, and when a
// stored answer is reused.
TEST_F(PrimaryDirectionSolverTest, TrueSolarArcKeyResolvesOnlyOnThePoolAndRemembersEachArc) {
    const Birth& birth = NewYork();
    auto solver = BuildDirectionSolver(birth, DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane,
                                                                DirectionLatitudeMode::None, ConverseDefinition::Modern,
                                                                DirectionKey::PlacidusTrueSolarArcRA));
    double years = 0;
    try {
        // Arc 0 would need no search, yet the call is refused all the same: the refusal depends on
        // the key and not on the arc, so a caller meets it at once and not only for some
        // directions.
        solver->TryResolveYears(0.0, DirectionMode::Direct, years);
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(),
                     "The Placidus true solar arc key samples the ephemeris; resolve its years through "
                     "ResolveYearsAsync, or TryResolveYearsOnWorker on a calculation thread.");
    }
    auto resolved = TestSupport::Await(solver->ResolveYearsAsync(37.25, DirectionMode::Direct));
    ASSERT_TRUE(resolved.has_value());
    // One entry also shows that the refused call above left nothing behind in the memo.
    EXPECT_EQ(solver->KeyResolver().MemoCount(), 1u);

    // The Sun's right ascension, from the library, advances by the arc in that many days.
    namespace Lib = SwissEphemerisLibrary;
    Lib::ErrorBuffer error{};
    std::array<double, 6> natal{}, later{};
    const double jd = InstantOf(birth).JulianDayNbr();
    Lib::Compute::swe_calc_ut(jd, 0, Lib::Flags::SEFLG_SWIEPH, natal, error);
    Lib::Compute::swe_calc_ut(jd + *resolved, 0, Lib::Flags::SEFLG_SWIEPH, later, error);
    // The solver's natal obliquity serves for both moments. Taking the obliquity of the later date
    // would shift the second right ascension and measure something other than the advance asked
    // for.
    const double eps = solver->Frame().Obliquity;
    // The years resolved are used as days after birth, one day standing for one year. The advance
    // is wrapped because the Sun may cross 0 degrees of right ascension on the way.
    const double advance = Ref::Wrap360(Rotate(later[0], later[1], eps).RightAscension -
                                        Rotate(natal[0], natal[1], eps).RightAscension);
    EXPECT_NEAR(advance, 37.25, 1e-8);

    // An arc that rounds to the same nanodegree shares the entry; a modern converse arc is timed by
    // its size and finds it too.
    auto again = TestSupport::Await(solver->ResolveYearsAsync(37.25 + 3e-10, DirectionMode::Direct));
    auto converse = TestSupport::Await(solver->ResolveYearsAsync(-37.25, DirectionMode::Converse));
    // Exact equality is right here, since a stored answer is handed back and not searched for
    // again. 37.25 and 37.2500000003 both round to 37250000000 nanodegrees.
    EXPECT_EQ(again, resolved);
    EXPECT_EQ(converse, resolved);
    EXPECT_EQ(solver->KeyResolver().MemoCount(), 1u);
    // Zero takes an entry of its own like any other arc, which is why the count goes up to 2.
    auto zero = TestSupport::Await(solver->ResolveYearsAsync(0.0, DirectionMode::Direct));
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(*zero, 0.0);
    EXPECT_EQ(solver->KeyResolver().MemoCount(), 2u);
}

// Twelve requests share three arcs, so several of them ask for the same entry while it may still
// be in the making. Callers must receive identical values, and the memo must not end up with
// duplicates.
TEST_F(PrimaryDirectionSolverTest, ConcurrentResolutionsOfTheSampledKeyAgree) {
    auto solver = BuildDirectionSolver(
        Births()[2], DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                                       ConverseDefinition::Classical, DirectionKey::PlacidusTrueSolarArcRA));
    std::vector<QCoro::Task<std::optional<double>>> tasks;
    // QCoro tasks begin when they are created, so all twelve are under way before the first is
    // awaited; awaiting each inside this loop would run them one by one.
    for (int i = 0; i < 12; ++i) tasks.push_back(solver->ResolveYearsAsync(10.0 + (i % 3), DirectionMode::Direct));
    std::vector<std::optional<double>> results;
    for (auto& task : tasks) results.push_back(TestSupport::Await(std::move(task)));
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(results[i].has_value());
        // The arcs repeat every three requests, so entry 7 must equal entry 1: both asked for 11
        // degrees.
        EXPECT_EQ(results[i], results[i % 3]);
    }
    EXPECT_EQ(solver->KeyResolver().MemoCount(), 3u);
}

// Building samples the ephemeris for the natal positions, and here that work goes through the
// awaited factory, which takes the record itself where Build takes a snapshot. The geocentric
// solver is the yardstick for the effect of the observer's place.
TEST_F(PrimaryDirectionSolverTest, BuildsOnThePoolForATopocentricChart) {
    auto ephemeris = MakeEphemeris(SwissEphemeris::ZodiacSystem::Tropical, SwissEphemeris::CoordinateOrigin::Topocentric);
    const auto settings = DirectionSettings(DirectionMethod::PositionCircle, DirectionFrame::Mundane);
    auto record = RecordOf(NewYork());
    auto solver = TestSupport::Await(PrimaryDirectionSolver::CreateOnWorkerAsync(
        ephemeris, record, InstantOf(NewYork()), settings, 365.24219, Points()));
    auto geocentric = BuildDirectionSolver(NewYork(), settings);
    // The Moon's parallax moves it by up to a degree; the Sun's barely.
    EXPECT_GT(std::fabs(M::Norm180(solver->Points()[1].TropicalLongitude - geocentric->Points()[1].TropicalLongitude)),
              0.05);
    // The Sun's parallax is about 9 seconds of arc, or 0.0024 degrees, well inside this limit. A
    // larger shift would mean that the two charts differ in more than their origin.
    EXPECT_NEAR(M::Norm180(solver->Points()[0].TropicalLongitude - geocentric->Points()[0].TropicalLongitude), 0, 0.01);
    // The sidereal angle depends on the time and the geographic longitude, so the choice of origin
    // must leave it alone.
    EXPECT_NEAR(solver->Frame().Armc, geocentric->Frame().Armc, 1e-9);
}

TEST_F(PrimaryDirectionSolverTest, ValidationRefusesMissingAndUnsupportedArguments) {
    auto ephemeris = MakeEphemeris();
    auto record = RecordOf(NewYork());
    auto points = std::make_shared<const std::vector<SwissEphemeris::Body>>(Points());
    const auto instant = InstantOf(NewYork());
    const auto good = DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane);
    // Turns a refusal into text made of the parameter name and the message, so each case is one
    // comparison. Only ArgumentException is caught; any other exception leaves the helper and
    // fails the test.
    auto paramOf = [&](auto call) -> std::string {
        try {
            call();
        } catch (const ArgumentException& e) {
            return e.ParamName() + ": " + e.Message();
        }
        return "accepted";
    };
    // Cutting the text after the colon checks which argument was blamed and leaves the wording of
    // the message open. The length given to substr has to match the expected name with its colon.
    EXPECT_EQ(paramOf([&] { PrimaryDirectionSolver::Validate(nullptr, record, instant, good, points); }).substr(0, 10),
              "ephemeris:");
    EXPECT_EQ(paramOf([&] { PrimaryDirectionSolver::Validate(ephemeris, nullptr, instant, good, points); }).substr(0, 12),
              "natalRecord:");
    EXPECT_EQ(paramOf([&] { PrimaryDirectionSolver::Validate(ephemeris, record, instant, good, nullptr); }).substr(0, 7),
              "points:");
    EXPECT_EQ(paramOf([&] {
                  PrimaryDirectionSolver::Validate(ephemeris, record, SwissEphemeris::DateTimeUTC(4000, 1, 1, 0, 0, 0),
                                                   good, points);
              }).substr(0, 13),
              "natalInstant:");
    // A cast can produce an enum value outside the declared ones, for instance from a stored
    // number, so validation has to reject it. Here the whole message is compared.
    EXPECT_EQ(paramOf([&] {
                  PrimaryDirectionSolver::Validate(
                      ephemeris, record, instant,
                      DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                                        ConverseDefinition::Classical, static_cast<DirectionKey>(9)),
                      points);
              }),
              "settings: Unsupported primary direction key.");
    // An unsupported reckoning is reported under its own parameter name, although it arrives
    // inside the settings just as the key does.
    EXPECT_EQ(paramOf([&] {
                  PrimaryDirectionSolver::Validate(
                      ephemeris, record, instant,
                      DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane, DirectionLatitudeMode::None,
                                        ConverseDefinition::Classical, DirectionKey::Naibod,
                                        static_cast<YearReckoning>(5)),
                      points);
              }),
              "reckoning: Unsupported year reckoning.");
    // The same arguments without a change are accepted, which shows that each refusal above came
    // from the one argument that was altered.
    EXPECT_EQ(paramOf([&] { PrimaryDirectionSolver::Validate(ephemeris, record, instant, good, points); }), "accepted");
}

// A body outside the natal points is an error of the caller, so it raises an exception. The false
// result with a reason is kept for directions that have no arc.
TEST_F(PrimaryDirectionSolverTest, AnUnknownBodyIsRefusedByName) {
    auto solver = BuildDirectionSolver(NewYork(), DirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Mundane));
    double arc = 0;
    DirectionOmissionReason reason{};
    try {
        solver->TrySolveArc(BodyNbr(15, "Chiron"), BodyNbr(0, "Sun"), 0, DirectionMode::Direct, arc, reason);
        // Reached only if nothing was thrown; without it the test would pass by skipping the
        // handler.
        FAIL() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "body");
        EXPECT_EQ(e.Message(), "The body 'Chiron' is not among the solver's natal points.");
    }
}

// Bodies are told apart by number and not by name: "Sol" carries the Sun's number 0 and is dropped
// because "Sun" came first. The order of first appearance is kept, so the Moon stays ahead of the
// Sun despite its higher number.
TEST(DistinctPointsTest, KeepsTheFirstOfEachBodyNumberInOrder) {
    auto sunA = BodyNbr(0, "Sun"), moon = BodyNbr(1, "Moon"), sunB = BodyNbr(0, "Sol");
    const auto distinct = PrimaryDirectionSolver::DistinctPoints({moon, sunA, moon, sunB});
    ASSERT_EQ(distinct.size(), 2u);
    EXPECT_EQ(distinct[0].Name, "Moon");
    EXPECT_EQ(distinct[1].Name, "Sun");
    EXPECT_TRUE(PrimaryDirectionSolver::DistinctPoints({}).empty());
}

} // namespace
} // namespace Lumo::EventFinders
