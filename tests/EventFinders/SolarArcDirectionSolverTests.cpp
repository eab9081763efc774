// The solar arc solver: directed arcs, constant and true solar arc years, displacement, and the
// true solar arc dates recomputed from the Sun's positions taken directly from the ephemeris library.
#include "EventFinders/PrimaryDirectionMath.h"
#include "EventFinders/SolarArcDirectionSolver.h"
#include "NatalFixtures.h"

#include "Common/Exceptions.h"
#include "SwissEphemerisLibrary/Compute.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Lumo::EventFinders {
namespace {

using namespace TestFixtures;
using M = PrimaryDirectionMath;
using SwissEphemeris::ArcMultiple;
using SwissEphemeris::ProgressionDayType;
using SwissEphemeris::SolarArcDirectionSettings;
using SwissEphemeris::SolarArcRate;
using SwissEphemeris::YearReckoning;
namespace Lib = SwissEphemerisLibrary;

// Degrees of arc per year of life under the Naibod rate, written out here so that the expected
// years do not depend on the solver's own constant. The true solar arc test also uses it, as the
// rate behind the nominal displacement per day.
constexpr double kNaibod = 0.9856473590852142;

// The defaults give a whole multiple, a standard day, a tropical year and a user rate of 1. The
// parameter order differs from the settings constructor, which takes the user rate second and the
// day type before the multiple, so the arguments have to be reordered here.
SolarArcDirectionSettings ArcSettings(SolarArcRate rate, ArcMultiple multiple = ArcMultiple::Whole,
                                      ProgressionDayType day = ProgressionDayType::Q2Standard,
                                      YearReckoning reckoning = YearReckoning::Tropical, double userRate = 1.0) {
    return SolarArcDirectionSettings(rate, userRate, day, multiple, reckoning);
}

// Follows the two-step construction: Validate throws on bad arguments and returns the scale
// (signed multiple and days per year), and Build then needs that scale. Both steps must get the
// same ephemeris, instant and settings, or the scale would not belong to the solver built with it.
std::shared_ptr<SolarArcDirectionSolver>
BuildArcSolver(const Birth& birth, const SolarArcDirectionSettings& settings,
               SwissEphemeris::ZodiacSystem zodiac = SwissEphemeris::ZodiacSystem::Tropical) {
    auto ephemeris = MakeEphemeris(zodiac);
    auto record = RecordOf(birth);
    auto points = std::make_shared<const std::vector<SwissEphemeris::Body>>(Points());
    const auto scale = SolarArcDirectionSolver::Validate(ephemeris, record, InstantOf(birth), settings, points);
    return SolarArcDirectionSolver::Build(ephemeris, record->Snapshot(), InstantOf(birth), settings, scale, *points);
}

// The Sun's tropical longitude straight from the library (geocentric, true of date).
double LibrarySun(double jd) {
    // Receives the six values of the position; only the first, the longitude in degrees, is used.
    std::array<double, 6> sun{};
    Lib::ErrorBuffer error{};
    // Body 0 is the Sun, and a negative return value signals an error. The check is an EXPECT
    // because ASSERT returns without a value and cannot compile in a function returning double;
    // after a failure the caller still gets a number, but the test is already marked failed.
    EXPECT_GE(Lib::Compute::swe_calc_ut(jd, 0, Lib::Flags::SEFLG_SWIEPH, sun, error), 0);
    return sun[0];
}

// Angles are in degrees. Expected lies in [0, 360) for a positive Factor and in (-360, 0] for a
// negative one.
struct DirectedArcCase {
    double Promissor, Significator, Aspect, Factor, Expected;
};
class DirectedArcTest : public ::testing::TestWithParam<DirectedArcCase> {};
TEST_P(DirectedArcTest, ForwardWithAPositiveMultipleBackwardWithANegativeOne) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(SolarArcDirectionSolver::DirectedArc(c.Promissor, c.Significator, c.Aspect, c.Factor), c.Expected);
}
// The forward arc is significator + aspect - promissor, taken into one turn: 40 + 90 - 10 = 120,
// and 20 - 350 = -330 becomes 30. A negative factor subtracts a full turn, so 30 becomes -330 and
// 355 becomes -5. Only the sign of the factor counts, as 0.5 and -2 show, and a zero arc stays 0
// in both directions instead of becoming -360.
INSTANTIATE_TEST_SUITE_P(Cases, DirectedArcTest,
                         ::testing::Values(DirectedArcCase{10, 40, 0, 1, 30}, DirectedArcCase{10, 40, 0, 0.5, 30},
                                           DirectedArcCase{10, 40, 0, -1, -330},
                                           DirectedArcCase{10, 40, 0, -2, -330}, DirectedArcCase{10, 5, 0, 1, 355},
                                           DirectedArcCase{10, 5, 0, -1, -5}, DirectedArcCase{10, 40, 90, 1, 120},
                                           DirectedArcCase{350, 20, 0, 1, 30}, DirectedArcCase{10, 10, 0, 1, 0},
                                           DirectedArcCase{10, 10, 0, -1, 0}));

class SolarArcDirectionSolverTest : public EphemerisTest {
protected:
    const Birth& NewYork() { return Births()[0]; }
};

// Arc carries the sign of the multiple, so a negative multiple is paired with a negative arc and
// the expected years never come out negative.
struct YearsCase {
    SolarArcRate Rate;
    ArcMultiple Multiple;
    ProgressionDayType Day;
    double Arc;
    double ExpectedYears;
};
// Adds only the parameter interface, because the fixture already brings in the test base class;
// TestWithParam would bring in a second one.
class ConstantRateYearsTest : public SolarArcDirectionSolverTest, public ::testing::WithParamInterface<YearsCase> {};
TEST_P(ConstantRateYearsTest, DividesTheArcByTheRateAndTheMultiple) {
    const auto& c = GetParam();
    // The user rate of 2 goes into every case, so the Naibod and one-degree rows also show that it
    // is ignored unless the rate is UserDefined.
    auto solver = BuildArcSolver(NewYork(), ArcSettings(c.Rate, c.Multiple, c.Day, YearReckoning::Tropical, 2.0));
    // Starts at a value that no case expects, so a call that left it unwritten could not pass the
    // row whose answer is 0.
    double years = -1;
    ASSERT_TRUE(solver->TryResolveYears(c.Arc, years));
    EXPECT_DOUBLE_EQ(years, c.ExpectedYears);
    auto async = TestSupport::Await(solver->ResolveYearsAsync(c.Arc));
    ASSERT_TRUE(async.has_value());
    EXPECT_DOUBLE_EQ(*async, c.ExpectedYears);
}
// Years are arc / (rate * multiple): -12 / (1 * -0.5) = 24, and 30 / (2 * 1) = 15 for the user
// rate. Half a multiple doubles the years, giving 60 / kNaibod. The Q1Bija row with the Naibod
// rate expects the same 30 / kNaibod as the standard day, since the day type plays no part in a
// constant rate.
INSTANTIATE_TEST_SUITE_P(
    Rates, ConstantRateYearsTest,
    ::testing::Values(YearsCase{SolarArcRate::Naibod, ArcMultiple::Whole, ProgressionDayType::Q2Standard, 30, 30 / kNaibod},
                      YearsCase{SolarArcRate::Naibod, ArcMultiple::Half, ProgressionDayType::Q2Standard, 30, 60 / kNaibod},
                      YearsCase{SolarArcRate::Naibod, ArcMultiple::Double, ProgressionDayType::Q2Standard, 30, 15 / kNaibod},
                      YearsCase{SolarArcRate::Naibod, ArcMultiple::NegativeWhole, ProgressionDayType::Q2Standard, -330,
                                330 / kNaibod},
                      YearsCase{SolarArcRate::Naibod, ArcMultiple::Whole, ProgressionDayType::Q1Bija, 30, 30 / kNaibod},
                      YearsCase{SolarArcRate::OneDegreePerYear, ArcMultiple::NegativeHalf, ProgressionDayType::Q1Bija,
                                -12, 24},
                      YearsCase{SolarArcRate::UserDefined, ArcMultiple::Whole, ProgressionDayType::Q2Standard, 30, 15},
                      YearsCase{SolarArcRate::OneDegreePerYear, ArcMultiple::Whole, ProgressionDayType::Q2Standard, 0,
                                0}));

TEST_F(SolarArcDirectionSolverTest, SolvesArcsFromTheNatalLongitudes) {
    auto whole = BuildArcSolver(NewYork(), ArcSettings(SolarArcRate::Naibod));
    auto negative = BuildArcSolver(NewYork(), ArcSettings(SolarArcRate::Naibod, ArcMultiple::NegativeHalf));
    // The test relies on the order of the fixture's points: the Sun first, the Moon second.
    const auto& sun = whole->Points()[0];
    const auto& moon = whole->Points()[1];
    double arc = 0;
    ASSERT_TRUE(whole->TrySolveArc(sun.Body, moon.Body, 90, arc));
    // The aspect is added to the significator's longitude before the promissor's is subtracted,
    // and the result is wrapped into one turn.
    EXPECT_DOUBLE_EQ(arc, M::Norm360(90 + moon.TropicalLongitude - sun.TropicalLongitude));
    double backward = 0;
    ASSERT_TRUE(negative->TrySolveArc(sun.Body, moon.Body, 90, backward));
    // The multiple of -0.5 turns the direction round but does not halve the arc; its size comes in
    // only when the arc is converted to years. An arc of 100 forward would be -260 here.
    EXPECT_NEAR(backward, arc - 360.0, 1e-9);
    try {
        // A body outside the natal points is a caller's error and throws, rather than making the
        // Try method return false.
        whole->TrySolveArc(BodyNbr(15, "Chiron"), sun.Body, 0, arc);
        FAIL() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "body");
        EXPECT_EQ(e.Message(), "The body 'Chiron' is not among the solver's natal points.");
    }
}

TEST_F(SolarArcDirectionSolverTest, DisplacementOfAConstantRate) {
    auto solver = BuildArcSolver(NewYork(), ArcSettings(SolarArcRate::OneDegreePerYear, ArcMultiple::Double));
    double displacement = 0;
    ASSERT_TRUE(solver->TryDisplacementAt(10, displacement));
    // Ten years at one degree per year, doubled by the multiple.
    EXPECT_EQ(displacement, 20.0);
    EXPECT_EQ(TestSupport::Await(solver->ResolveDisplacementAtAsync(10)), 20.0);
    EXPECT_DOUBLE_EQ(solver->DisplacementRatePerDay(), 2.0 / 365.24219);
    auto prophetic = BuildArcSolver(NewYork(), ArcSettings(SolarArcRate::Naibod, ArcMultiple::NegativeWhole,
                                                           ProgressionDayType::Q2Standard, YearReckoning::Prophetic));
    // The daily rate keeps the sign of the multiple and divides by the 360 days of the prophetic
    // year instead of the tropical 365.24219.
    EXPECT_DOUBLE_EQ(prophetic->DisplacementRatePerDay(), -kNaibod / 360.0);
    // The same year length turns years into dates: 30 * 360 = 10800 days after birth.
    EXPECT_DOUBLE_EQ(prophetic->JulianDayAt(30) - InstantOf(NewYork()).JulianDayNbr(), 10800.0);
}

TEST_F(SolarArcDirectionSolverTest, TheTrueSolarArcRefusesTheSynchronousCalls) {
    auto solver = BuildArcSolver(NewYork(), ArcSettings(SolarArcRate::TrueSolarArc));
    double years = 0, displacement = 0;
    try {
        // Even a zero arc, which needs no search, is refused here, while the asynchronous call
        // below answers it with 0. Callers must choose the route by the rate, not by the arc.
        solver->TryResolveYears(0.0, years);
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The true solar arc rate samples the ephemeris; resolve its years through "
                               "ResolveYearsAsync, or TryResolveYearsOnWorker on a calculation thread.");
    }
    // The displacement call reports the same limitation by returning false, not by throwing.
    EXPECT_FALSE(solver->TryDisplacementAt(10, displacement));
    // The daily rate is still available for the true solar arc, but as the mean Naibod rate and
    // not the Sun's actual motion.
    EXPECT_DOUBLE_EQ(solver->DisplacementRatePerDay(), kNaibod / 365.24219);
    auto zero = TestSupport::Await(solver->ResolveYearsAsync(0.0));
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(*zero, 0.0);
}

// Name becomes the test's suffix, so it may hold only letters, digits and underscores. Birth is an
// index into Births().
struct TrueArcCase {
    const char* Name;
    int Birth;
    ArcMultiple Multiple;
    ProgressionDayType Day;
    SwissEphemeris::ZodiacSystem Zodiac;
};
class TrueSolarArcTest : public SolarArcDirectionSolverTest, public ::testing::WithParamInterface<TrueArcCase> {};

TEST_P(TrueSolarArcTest, DatesMatchTheProgressedSunFromTheLibrary) {
    const auto& c = GetParam();
    const Birth& birth = Births()[c.Birth];
    auto solver = BuildArcSolver(birth, ArcSettings(SolarArcRate::TrueSolarArc, c.Multiple, c.Day), c.Zodiac);
    const double jd = InstantOf(birth).JulianDayNbr();
    // The size of the multiple scales the expected advance, while its sign goes into signedArc
    // below; the Sun itself moves forward in both cases.
    const double factor = std::fabs(solver->MultipleFactor());
    // Length in days of the step that stands for one year of life: a sidereal day for Q1Bija,
    // otherwise a full day.
    const double dayFactor = c.Day == ProgressionDayType::Q1Bija ? 0.997269566 : 1.0;
    // Norm360 drops whole turns, so arc / factor has to stay below 360. The largest value here is
    // 95 / 0.5 = 190 degrees, in the half-multiple case.
    for (double arc : {1.5, 30.0, 61.25, 95.0}) {
        const double signedArc = solver->MultipleFactor() > 0 ? arc : -arc;
        auto years = TestSupport::Await(solver->ResolveYearsAsync(signedArc));
        ASSERT_TRUE(years.has_value()) << arc;
        // The progressed Sun, one day (or sidereal day) after birth per year of life, has advanced
        // by the arc divided by the multiple.
        const double advance = M::Norm360(LibrarySun(jd + *years * dayFactor) - LibrarySun(jd));
        EXPECT_NEAR(advance, arc / factor, 1e-8) << c.Name << " arc " << arc;
        // Two time scales meet here: the Sun is read at jd + years * dayFactor, but the event
        // falls years * 365.24219 days after birth, whatever the day type.
        EXPECT_DOUBLE_EQ(solver->JulianDayAt(*years), jd + *years * 365.24219);
        // The displacement after those years is the arc again.
        EXPECT_NEAR(TestSupport::Await(solver->ResolveDisplacementAtAsync(*years)), signedArc, 1e-8);
    }
    // One entry for each of the four arcs; the displacement lookups in the loop add none.
    EXPECT_EQ(solver->RateResolver().MemoCount(), 4u);
    // The same arcs again come from the memo.
    auto again = TestSupport::Await(solver->ResolveYearsAsync(solver->MultipleFactor() > 0 ? 30.0 : -30.0));
    EXPECT_TRUE(again.has_value());
    EXPECT_EQ(solver->RateResolver().MemoCount(), 4u);
}

// The sidereal case is checked against the same tropical longitudes, so the choice of zodiac must
// not shift the dates.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrueSolarArcTest,
    ::testing::Values(
        TrueArcCase{"NewYorkWhole", 0, ArcMultiple::Whole, ProgressionDayType::Q2Standard,
                    SwissEphemeris::ZodiacSystem::Tropical},
        TrueArcCase{"TromsoHalfBija", 1, ArcMultiple::Half, ProgressionDayType::Q1Bija,
                    SwissEphemeris::ZodiacSystem::Tropical},
        TrueArcCase{"SydneyNegativeDouble", 2, ArcMultiple::NegativeDouble, ProgressionDayType::Q2Standard,
                    SwissEphemeris::ZodiacSystem::Tropical},
        TrueArcCase{"NewYorkSidereal", 0, ArcMultiple::Whole, ProgressionDayType::Q2Standard,
                    SwissEphemeris::ZodiacSystem::Sidereal}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SolarArcDirectionSolverTest, TrueSolarArcDisplacementDoesNotWrap) {
    auto solver = BuildArcSolver(NewYork(), ArcSettings(SolarArcRate::TrueSolarArc));
    const double jd = InstantOf(NewYork()).JulianDayNbr();
    // With one day per year the progressed Sun is read 400 days after birth, more than a full
    // circle on. A displacement taken from two longitudes alone would lose that turn, so the
    // wrapped library advance is compared after taking 360 away.
    const double displacement = TestSupport::Await(solver->ResolveDisplacementAtAsync(400));
    EXPECT_GT(displacement, 360.0);
    EXPECT_NEAR(displacement - 360.0, M::Norm360(LibrarySun(jd + 400) - LibrarySun(jd)), 1e-8);
}

TEST_F(SolarArcDirectionSolverTest, ValidationRefusesMissingAndUnsupportedArguments) {
    auto ephemeris = MakeEphemeris();
    auto record = RecordOf(NewYork());
    auto points = std::make_shared<const std::vector<SwissEphemeris::Body>>(Points());
    const auto instant = InstantOf(NewYork());
    // Returns the refused parameter and its message as one string, or "accepted" when nothing is
    // thrown. Each refused call below spoils a single argument, so the name shows which check
    // answered.
    auto paramOf = [&](auto settings, std::shared_ptr<const SwissEphemeris::IEphemeris> eph,
                       std::shared_ptr<SwissEphemeris::NatalRecord> rec,
                       std::shared_ptr<const std::vector<SwissEphemeris::Body>> pts,
                       SwissEphemeris::DateTimeUTC at) -> std::string {
        try {
            SolarArcDirectionSolver::Validate(eph, rec, at, settings, pts);
        } catch (const ArgumentException& e) {
            return e.ParamName() + ": " + e.Message();
        }
        return "accepted";
    };
    const auto good = ArcSettings(SolarArcRate::Naibod);
    EXPECT_EQ(paramOf(good, nullptr, record, points, instant).substr(0, 10), "ephemeris:");
    EXPECT_EQ(paramOf(good, ephemeris, nullptr, points, instant).substr(0, 12), "natalRecord:");
    EXPECT_EQ(paramOf(good, ephemeris, record, nullptr, instant).substr(0, 7), "points:");
    // A birth instant in the year 0 is refused under its own parameter name.
    EXPECT_EQ(paramOf(good, ephemeris, record, points, SwissEphemeris::DateTimeUTC(0, 6, 1, 0, 0, 0)).substr(0, 13),
              "natalInstant:");
    EXPECT_EQ(paramOf(ArcSettings(static_cast<SolarArcRate>(4)), ephemeris, record, points, instant),
              "settings: Unsupported solar arc rate.");
    // The multiple and the reckoning are reported under their own names, while a bad rate is
    // reported as "settings".
    EXPECT_EQ(
        paramOf(ArcSettings(SolarArcRate::Naibod, static_cast<ArcMultiple>(6)), ephemeris, record, points, instant),
        "multiple: Unsupported arc multiple.");
    EXPECT_EQ(paramOf(ArcSettings(SolarArcRate::Naibod, ArcMultiple::Whole, ProgressionDayType::Q2Standard,
                                  static_cast<YearReckoning>(3)),
                      ephemeris, record, points, instant),
              "reckoning: Unsupported year reckoning.");
    // Valid arguments yield the scale: NegativeHalf gives the signed factor -0.5 and the prophetic
    // year gives 360 days.
    const auto scale =
        SolarArcDirectionSolver::Validate(ephemeris, record, instant,
                                          ArcSettings(SolarArcRate::Naibod, ArcMultiple::NegativeHalf,
                                                      ProgressionDayType::Q2Standard, YearReckoning::Prophetic),
                                          points);
    EXPECT_EQ(scale.MultipleFactor, -0.5);
    EXPECT_EQ(scale.DaysPerYear, 360.0);
}

TEST_F(SolarArcDirectionSolverTest, BuildsOnThePool) {
    const auto settings = ArcSettings(SolarArcRate::TrueSolarArc);
    auto record = RecordOf(NewYork());
    auto points = std::make_shared<const std::vector<SwissEphemeris::Body>>(Points());
    auto ephemeris = MakeEphemeris(SwissEphemeris::ZodiacSystem::Tropical, SwissEphemeris::CoordinateOrigin::Topocentric);
    const auto scale = SolarArcDirectionSolver::Validate(ephemeris, record, InstantOf(NewYork()), settings, points);
    // Unlike Build, this route takes the record itself and a list already reduced by
    // DistinctPoints. The scale must still come from Validate beforehand.
    auto solver = TestSupport::Await(SolarArcDirectionSolver::CreateOnWorkerAsync(
        ephemeris, record, InstantOf(NewYork()), settings, scale, SolarArcDirectionSolver::DistinctPoints(*points)));
    // The fixture's points hold no duplicates, so reducing them to distinct ones must not shorten
    // the list.
    ASSERT_EQ(solver->Points().size(), points->size());
    auto years = TestSupport::Await(solver->ResolveYearsAsync(20.0));
    ASSERT_TRUE(years.has_value());
    // The topocentric Sun differs from the geocentric one by seconds of arc only.
    const double jd = InstantOf(NewYork()).JulianDayNbr();
    // The tolerance is 1e-3 degrees, or 3.6 seconds of arc, instead of the 1e-8 used where both
    // Suns are geocentric.
    EXPECT_NEAR(M::Norm360(LibrarySun(jd + *years) - LibrarySun(jd)), 20.0, 1e-3);
}

} // namespace
} // namespace Lumo::EventFinders
