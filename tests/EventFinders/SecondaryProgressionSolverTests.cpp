// The secondary-progression solver: scanning and numbering perfections (on scripted bodies whose
// crossings are known in advance, and on the real ephemeris re-measured through the library itself),
// progressed angles, extension, failures and cancellation.
#include "EventFinders/PrimaryDirectionMath.h"
#include "EventFinders/SecondaryProgressionMath.h"
#include "EventFinders/SecondaryProgressionSolver.h"
#include "EventFinders/YearReckoningMath.h"
#include "LibraryAscendant.h"
#include "NatalFixtures.h"
#include "ScriptedEphemeris.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemerisLibrary/Compute.h"

#include "SwissEphemeris/DateBounds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace Lumo::EventFinders {
namespace {

using namespace TestFixtures;
using M = PrimaryDirectionMath;
using Solver = SecondaryProgressionSolver;
using SwissEphemeris::Body;
using SwissEphemeris::DateBounds;
using SwissEphemeris::MotionState;
using SwissEphemeris::ProgressedAngleMethod;
using SwissEphemeris::ProgressionDayType;
using SwissEphemeris::SecondaryProgressionRate;
using SwissEphemeris::SecondaryProgressionSettings;
using SwissEphemeris::YearReckoning;
namespace Lib = SwissEphemerisLibrary;

// Builds solvers through a common helper and checks their tables of perfections, the moments when
// a progressed body reaches a natal longitude plus an aspect. Scripted bodies move by simple
// formulas, so the crossing years can be worked out by hand, and hooks on the ephemeris calls
// pause, fail or cancel an extension part-way. On the real ephemeris the crossings are counted
// again from the library's own positions and compared with the table. Table-driven cases at the
// end pin the exception type, parameter and message, mostly on one shared solver that must keep
// its initial span.
SecondaryProgressionSettings
ProgressionSettings(SecondaryProgressionRate rate = SecondaryProgressionRate::Secondary,
                    ProgressedAngleMethod angles = ProgressedAngleMethod::NaibodRightAscension,
                    ProgressionDayType day = ProgressionDayType::Q2Standard,
                    YearReckoning reckoning = YearReckoning::Tropical, double userRate = 1.0) {
    return SecondaryProgressionSettings(rate, userRate, day, angles, reckoning);
}

std::vector<Body> Catalogue(const SwissEphemeris::IEphemeris& ephemeris, std::initializer_list<int> numbers) {
    std::vector<Body> bodies;
    for (int nbr : numbers) bodies.push_back(ephemeris.Bodies().GetBody(nbr));
    return bodies;
}

// Runs the steps a solver needs in order: validate the inputs, resolve the rates, build on a
// worker, wait. A refusal by validation and a failure on the worker both surface here as an
// exception, which the failure tests below rely on.
std::shared_ptr<Solver> Create(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const Birth& birth,
                               const SecondaryProgressionSettings& settings, std::vector<Body> progressed,
                               std::vector<Body> natal, std::vector<double> aspects, double years,
                               std::stop_token token = {}) {
    auto record = RecordOf(birth);
    const auto lists = Solver::Validate(
        ephemeris, record, InstantOf(birth), std::make_shared<const std::vector<Body>>(std::move(progressed)),
        std::make_shared<const std::vector<Body>>(std::move(natal)),
        std::make_shared<const std::vector<double>>(std::move(aspects)));
    // The ephemeris is moved only in this last use, since validation above needs it too. The lists
    // passed on are the result of that validation, not the raw vectors.
    auto task = Solver::CreateOnWorkerAsync(std::move(ephemeris), record, InstantOf(birth), settings,
                                            Solver::ResolveRates(settings), lists, years, std::move(token));
    return TestSupport::Await(std::move(task));
}

// The body's ecliptic longitude straight from the library (geocentric, tropical, true of date).
double LibraryLongitude(int body, double jd, double* speed = nullptr) {
    // The library fills six values; index 0 is the longitude in degrees and index 3 its speed in
    // degrees per day.
    std::array<double, 6> xx{};
    Lib::ErrorBuffer error{};
    // A negative return marks a library failure. The non-fatal form is needed because GoogleTest's
    // fatal assertions cannot be used in a function that returns a value.
    EXPECT_GE(Lib::Compute::swe_calc_ut(jd, body, Lib::Flags::SEFLG_SWIEPH | Lib::Flags::SEFLG_SPEED, xx, error),
              0);
    if (speed) *speed = xx[3];
    return xx[0];
}

// ---- scripted bodies ---------------------------------------------------------------------------

// Mercury (2) follows the script; the Sun (0) stands still at a fixed longitude.
class ScriptedSolverTest : public EphemerisTest {
protected:
    static constexpr int Moving = 2;
    static constexpr int Fixed = 0;

    void SetUp() override {
        // The script origin is the birth instant, so a script's argument is the progressed time in
        // days since birth. Under the default settings one such day stands for one year of life,
        // and crossing days can be read directly as years.
        m_ephemeris = std::make_shared<FinderTesting::ScriptedEphemeris>(MakeEphemeris(), InstantOf(Birth()).JulianDayNbr());
    }
    // This function hides the type of the same name inside the class, which is why its return type
    // is written with the namespace.
    static const TestFixtures::Birth& Birth() { return Births()[0]; }
    // Replaces the body's script on the ephemeris that this test's solvers share, so a solver
    // built earlier would also see the new motion if it were extended afterwards.
    void Script(int body, FinderTesting::ScriptedEphemeris::Script script) { m_ephemeris->SetScript(body, std::move(script)); }
    void FixAt(double longitude) {
        Script(Fixed, [longitude](double) { return FinderTesting::ScriptedEphemeris::Sample{longitude, 0.0}; });
    }
    // Progresses the moving body alone but takes both bodies as natal targets, giving two slots
    // per aspect. The natal place of the moving body is its script at day 0.
    std::shared_ptr<Solver> Build(std::vector<double> aspects, double years,
                                  const SecondaryProgressionSettings& settings = ProgressionSettings(),
                                  std::stop_token token = {}) {
        return Create(m_ephemeris, Birth(), settings, Catalogue(*m_ephemeris, {Moving}),
                      Catalogue(*m_ephemeris, {Fixed, Moving}), std::move(aspects), years, std::move(token));
    }
    Body B(int nbr) const { return m_ephemeris->Bodies().GetBody(nbr); }
    // Returns a copy of the list, so the result stays as it was when a later extension publishes a
    // new table.
    std::vector<ProgressionPerfection> List(const Solver& solver, int natal, double aspect) const {
        return *solver.Perfections(B(Moving), B(natal), aspect);
    }

    std::shared_ptr<FinderTesting::ScriptedEphemeris> m_ephemeris;
};

TEST_F(ScriptedSolverTest, AJumpAcrossTheOppositePointIsNoPerfectionButTheCrossingOfTheAspectIs) {
    // From 179.3 at 1.3 degrees per progressed day: the offset to 0 runs +179.3, +179.95, -179.4 (no
    // crossing); the offset to 180 runs -0.7, -0.05, +0.6 and crosses at 0.7 / 1.3 days.
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{179.3 + 1.3 * u, 1.3}; });
    FixAt(0.0);
    const auto solver = Build({0.0, 180.0}, 2.0);
    // The offset passes from +179.95 to -179.4 between samples. The sign changes, but the step is
    // nearly 360 degrees, so it is a wrap at the opposite point and not a crossing of 0.
    EXPECT_TRUE(List(*solver, Fixed, 0.0).empty());
    const auto crossings = List(*solver, Fixed, 180.0);
    ASSERT_EQ(crossings.size(), 1u);
    // The tolerance is one minute of life expressed in years, about 1.9e-6. The expected crossing
    // is 0.7 / 1.3, about 0.538 years.
    EXPECT_NEAR(crossings[0].ElapsedYears, 0.7 / 1.3, 1.0 / 1440 / 365.24219);
    EXPECT_EQ(crossings[0].Occurrence, 1);
    EXPECT_EQ(crossings[0].Motion, MotionState::Direct);
}

TEST_F(ScriptedSolverTest, AnAspectExactAtBirthIsNotAPerfectionButItsNextPassIs) {
    // Progressed Mercury conjunct natal Mercury is exact at birth; at 2 degrees per day it comes round
    // again after 180 progressed days (180 years under the secondary rate).
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{10.0 + 2.0 * u, 2.0}; });
    FixAt(200.0);
    // The span of 200 years holds the return at 180 but not the following one at 360, so exactly
    // one pass is expected; a second entry would mean that the exact start had been counted.
    const auto solver = Build({0.0}, 200.0);
    const auto passes = List(*solver, Moving, 0.0);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_NEAR(passes[0].ElapsedYears, 180.0, 1e-5);
    EXPECT_EQ(passes[0].Occurrence, 1);
    // The natal Sun at 200 is passed once, at 95 years.
    const auto sun = List(*solver, Fixed, 0.0);
    ASSERT_EQ(sun.size(), 1u);
    EXPECT_NEAR(sun[0].ElapsedYears, 95.0, 1e-5);
}

TEST_F(ScriptedSolverTest, ACrossingThatLandsExactlyOnAScanSampleIsKeptFromEitherSide) {
    // At one degree per progressed day the offsets to 15 and to 135 are exactly 0 at u = 5 and u = 125,
    // samples of the half-day scan, reached from below; a body moving backward reaches 15 from above.
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{10.0 + u, 1.0}; });
    FixAt(15.0);
    // The aspect of 120 puts the second target at 15 + 120 = 135, reached 125 days after the start
    // at 10.
    const auto forward = Build({0.0, 120.0}, 200.0);
    const auto conjunction = List(*forward, Fixed, 0.0);
    ASSERT_EQ(conjunction.size(), 1u);
    // The root coincides with a sample, so 1e-9 years is demanded instead of the one-minute
    // tolerance used for crossings between samples.
    EXPECT_NEAR(conjunction[0].ElapsedYears, 5.0, 1e-9);
    ASSERT_EQ(List(*forward, Fixed, 120.0).size(), 1u);
    EXPECT_NEAR(List(*forward, Fixed, 120.0)[0].ElapsedYears, 125.0, 1e-9);

    // The offset now starts at 20 - 15 = +5 and falls by one degree a day, so it meets zero at day
    // 5 from the positive side.
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{20.0 - u, -1.0}; });
    const auto backward = Build({0.0}, 20.0);
    const auto retrograde = List(*backward, Fixed, 0.0);
    ASSERT_EQ(retrograde.size(), 1u);
    EXPECT_NEAR(retrograde[0].ElapsedYears, 5.0, 1e-9);
    EXPECT_EQ(retrograde[0].Motion, MotionState::Retrograde);
}

// x³/50 − 2x + 100 around u = 10: direct, then retrograde between u ≈ 4.2 and 15.8, then direct.
FinderTesting::ScriptedEphemeris::Sample Loop(double u) {
    const double x = u - 10.0;
    // The second value is the derivative of the first, so the speed agrees with the motion. It
    // vanishes at x = ±5.77, the two turning points.
    return {100.0 + x * x * x / 50.0 - 2.0 * x, 3.0 * x * x / 50.0 - 2.0};
}

// The roots of x³/50 − 2x − 1 = 0 by bisection in the test itself, as u = x + 10.
std::vector<double> LoopCrossingsOf101() {
    // Zero where the loop's longitude is 101: the constant 100 is already taken off, leaving -1.
    const auto f = [](double x) { return x * x * x / 50.0 - 2.0 * x - 1.0; };
    std::vector<double> roots;
    // Each bracket holds one sign change: f runs from -11.56 to 6.68, from 4.46 to -6.46 and from
    // -8.68 to 9.56. Bisection needs such a change at the start.
    for (auto [lo, hi] : std::vector<std::pair<double, double>>{{-12, -6}, {-3, 3}, {6, 12}}) {
        // Each round keeps the half whose ends differ in sign. Two hundred halvings of a bracket 6
        // wide go well past the resolution of a double, so no convergence test is needed.
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            (f(lo) * f(mid) <= 0 ? hi : lo) = mid;
        }
        // Adding 10 turns x back into days since birth, giving roots near 0.26, 9.50 and 20.24.
        roots.push_back((lo + hi) / 2 + 10.0);
    }
    return roots;
}

TEST_F(ScriptedSolverTest, ARetrogradeLoopAcrossTheAspectPlaceGivesThreeNumberedPassesDirectRetrogradeDirect) {
    Script(Moving, Loop);
    FixAt(41.0); // sextile at 101
    const auto solver = Build({60.0}, 25.0);
    const auto passes = List(*solver, Fixed, 60.0);
    const auto expected = LoopCrossingsOf101();
    // Fatal on a wrong count, because the loop below indexes three entries in both lists.
    ASSERT_EQ(passes.size(), 3u);
    const MotionState motions[] = {MotionState::Direct, MotionState::Retrograde, MotionState::Direct};
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(passes[n].Occurrence, static_cast<int>(n) + 1);
        EXPECT_EQ(passes[n].Motion, motions[n]);
        EXPECT_NEAR(passes[n].ElapsedYears, expected[n], 1.0 / 1440 / 365.24219);
        // At one progressed day per year, the progressed date lies as many days after birth as
        // years have elapsed.
        EXPECT_NEAR(passes[n].ProgressedJulDayNbr - solver->Frame().JulianDay, passes[n].ElapsedYears, 1e-9);
        // The event date counts the same span in real years: the middle pass, near 9.5 years,
        // falls about 3,470 days after birth but only 9.5 days after it in progressed time.
        EXPECT_NEAR(passes[n].EventJulDayNbr - solver->Frame().JulianDay, passes[n].ElapsedYears * 365.24219, 1e-6);
    }
    ProgressionPerfection found;
    // The lookup is by occurrence number, counted from 1, so pass 2 must equal the list entry at
    // index 1.
    ASSERT_TRUE(solver->TryFind(B(Moving), B(Fixed), 60.0, 2, found));
    EXPECT_EQ(found, passes[1]);
    // A number beyond the passes found is an ordinary negative answer, not an error.
    EXPECT_FALSE(solver->TryFind(B(Moving), B(Fixed), 60.0, 4, found));
}

TEST_F(ScriptedSolverTest, TryFindAnswersOnlyForPassesTheSlotHoldsAndRefusesOccurrenceZero) {
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{10.0 + u, 1.0}; });
    FixAt(15.0);
    const auto solver = Build({0.0, 90.0}, 30.0);
    ProgressionPerfection found;
    ASSERT_TRUE(solver->TryFind(B(Moving), B(Fixed), 0.0, 1, found));
    EXPECT_NEAR(found.ElapsedYears, 5.0, 1e-5);
    EXPECT_FALSE(solver->TryFind(B(Moving), B(Fixed), 0.0, 2, found));
    EXPECT_FALSE(solver->TryFind(B(Moving), B(Fixed), 90.0, 1, found)); // 105 is beyond 30 years
    // Numbers start at 1, so 0 is a caller's mistake and throws, unlike a pass that is merely
    // absent from the scanned span.
    EXPECT_THROW(solver->TryFind(B(Moving), B(Fixed), 0.0, 0, found), ArgumentOutOfRangeException);
    // A second aspect within 1e-9 degrees names the same slot.
    EXPECT_TRUE(solver->TryFind(B(Moving), B(Fixed), 5e-10, 1, found));
}

TEST_F(ScriptedSolverTest, OccurrenceAfterCountsAPerfectionAtExactlyItsYears) {
    Script(Moving, Loop);
    FixAt(41.0);
    const auto solver = Build({60.0}, 25.0);
    const auto passes = List(*solver, Fixed, 60.0);
    ASSERT_EQ(passes.size(), 3u);
    // No pass lies at or before birth, so the next one is number 1.
    EXPECT_EQ(solver->OccurrenceAfter(B(Moving), B(Fixed), 60.0, 0.0), 1);
    for (std::size_t n = 0; n < 3; ++n) {
        // A pass counts as done at its own instant: asking at exactly the time of pass 2 answers
        // 3.
        EXPECT_EQ(solver->OccurrenceAfter(B(Moving), B(Fixed), 60.0, passes[n].ElapsedYears),
                  passes[n].Occurrence + 1);
        // One representable step earlier the same pass is still ahead, so its own number comes
        // back. Together with the check above this fixes on which side the boundary belongs.
        EXPECT_EQ(solver->OccurrenceAfter(B(Moving), B(Fixed), 60.0, std::nextafter(passes[n].ElapsedYears, 0.0)),
                  passes[n].Occurrence);
    }
    // At the end of the scan the three passes are behind, so the next would be number 4, although
    // the table does not hold it.
    EXPECT_EQ(solver->OccurrenceAfter(B(Moving), B(Fixed), 60.0, solver->ScannedYears()), 4);
    // Even the next representable value past the span is refused, since a count there could miss
    // passes that have not been scanned.
    EXPECT_THROW(solver->OccurrenceAfter(B(Moving), B(Fixed), 60.0, std::nextafter(solver->ScannedYears(), 1e9)),
                 ArgumentOutOfRangeException);
}

TEST_F(ScriptedSolverTest, ExtendingAsksForAtMost360YearsAndStopsWithinOneStepBeyond) {
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{10.0 + u, 1.0}; });
    FixAt(15.0);
    const auto solver = Build({0.0}, 10.0);
    EXPECT_GE(solver->ScannedYears(), 10.0);
    auto task = solver->ExtendToAsync(400.0);
    TestSupport::Await(std::move(task));
    // The step is held in days of life, so dividing by the days in a year gives years: 0.5 here,
    // half a progressed day at the secondary rate.
    const double stepYears = solver->ScanStep() / solver->DaysPerYear();
    EXPECT_GE(solver->ScannedYears(), 360.0);
    // The scan moves in whole steps and may end up to one step past the limit, here at most 360.5
    // years, still short of the next pass at 365.
    EXPECT_LE(solver->ScannedYears(), 360.0 + stepYears + 1e-9);
    EXPECT_NEAR(solver->ScannedJulianDay(), solver->Frame().JulianDay + solver->ScannedYears() * 365.24219, 1e-6);
    // Progressed Mercury passes 15 + 360k each 360 progressed days: once at 5 years, next at 365.
    EXPECT_EQ(List(*solver, Fixed, 0.0).size(), 1u);

    // A second request for 400 finds the table already at its limit and touches nothing.
    const auto calls = m_ephemeris->Calls();
    auto again = solver->ExtendToAsync(400.0);
    TestSupport::Await(std::move(again));
    EXPECT_EQ(m_ephemeris->Calls(), calls);
}

TEST_F(ScriptedSolverTest, ASpanBelowTheScannedOneCompletesAtOnceEvenWhileAnExtensionRuns) {
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{10.0 + u, 1.0}; });
    FixAt(15.0);
    const auto solver = Build({0.0}, 20.0);

    // Five years are already covered by the 20 scanned at creation, so the task is finished on
    // return, before anything awaits it.
    auto below = solver->ExtendToAsync(5.0);
    EXPECT_TRUE(below.isReady());

    // Hold an extension on its worker, then ask for less than is scanned: no waiting for the gate.
    std::atomic<bool> release{false};
    // Set by the hook once the worker is inside a calculation, while the other flag is set by the
    // test to let it go.
    std::atomic<bool> holding{false};
    // The hook runs within a body calculation, so spinning here keeps the extension unfinished.
    // Once released it returns at once, and the remaining calculations run freely.
    m_ephemeris->SetHook([&](std::uint64_t) {
        if (release) return;
        holding = true;
        while (!release) std::this_thread::yield();
    });
    auto running = solver->ExtendToAsync(100.0);
    while (!holding) std::this_thread::yield();
    // Asked only after the worker has reported that it is held, so the first extension is
    // certainly in progress at this point.
    auto quick = solver->ExtendToAsync(19.0);
    EXPECT_TRUE(quick.isReady());
    TestSupport::Await(std::move(quick));
    // The held worker cannot finish before this, so awaiting the running extension any earlier
    // would not return.
    release = true;
    // The hook refers to the two local flags, so the extension has to be over before they go out
    // of scope.
    TestSupport::Await(std::move(running));
    EXPECT_GE(solver->ScannedYears(), 100.0);
}

TEST_F(ScriptedSolverTest, AFailedExtensionPublishesNothingAndReleasesTheGate) {
    // From 10 at 3 degrees a day the place at 15 is reached after 5/3 days and again every 120
    // days, so the first 30 years hold one pass.
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{10.0 + 3.0 * u, 3.0}; });
    FixAt(15.0);
    const auto solver = Build({0.0}, 30.0);
    const double scanned = solver->ScannedYears();
    const auto before = solver->Perfections(B(Moving), B(Fixed), 0.0);
    ASSERT_EQ(before->size(), 1u);

    // Fail half-way through the next extension, after it has found more perfections.
    const auto start = m_ephemeris->Calls();
    // Going from 30 to 360 years takes about 660 half-day samples. Failing after 400 more calls
    // therefore comes beyond the pass near 121.7 years but before the end, when there is an
    // unpublished result to discard.
    m_ephemeris->SetHook([start](std::uint64_t n) {
        if (n > start + 400) throw std::runtime_error("ephemeris failure");
    });
    auto failing = solver->ExtendToAsync(360.0);
    // The exception thrown in the hook must reach the awaiting caller with its own type.
    EXPECT_THROW(TestSupport::Await(std::move(failing)), std::runtime_error);
    EXPECT_EQ(solver->ScannedYears(), scanned);
    // This compares the pointers, not the contents: the table must still hand out the very list it
    // published before the failure.
    EXPECT_EQ(solver->Perfections(B(Moving), B(Fixed), 0.0), before);
    EXPECT_EQ(before->size(), 1u);

    // The call counter is already past the threshold, so a hook left in place would fail the retry
    // as well.
    m_ephemeris->SetHook(nullptr);
    // Needs the gate again. Had the failed run kept it, this extension would wait without end.
    auto retry = solver->ExtendToAsync(360.0);
    TestSupport::Await(std::move(retry));
    EXPECT_GE(solver->ScannedYears(), 360.0);
    EXPECT_EQ(solver->Perfections(B(Moving), B(Fixed), 0.0)->size(), 3u); // every 120 years from 5/3
    EXPECT_EQ(before->size(), 1u); // the published list was copied, never changed
}

TEST_F(ScriptedSolverTest, ACancelledExtensionStopsWithinAStepAndPublishesNothing) {
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{10.0 + 3.0 * u, 3.0}; });
    FixAt(15.0);
    const auto solver = Build({0.0}, 30.0);
    const double scanned = solver->ScannedYears();

    std::stop_source source;
    const auto start = m_ephemeris->Calls();
    std::atomic<std::uint64_t> cancelledAt{0};
    m_ephemeris->SetHook([&, start](std::uint64_t n) {
        // Testing for equality makes the request happen once, at the hundredth calculation of the
        // extension, and records where it happened for the bound below.
        if (n == start + 100) {
            cancelledAt = n;
            source.request_stop();
        }
    });
    auto cancelled = solver->ExtendToAsync(360.0, source.get_token());
    EXPECT_THROW(TestSupport::Await(std::move(cancelled)), OperationCanceledException);
    // One progressed body: at most one more position (and a refinement) after the request.
    EXPECT_LT(m_ephemeris->Calls(), cancelledAt + 30);
    EXPECT_EQ(solver->ScannedYears(), scanned);

    m_ephemeris->SetHook(nullptr);
    // The second case uses a token that is stopped before the call, so the extension is cancelled
    // without having been under way.
    std::stop_source already;
    already.request_stop();
    auto refused = solver->ExtendToAsync(100.0, already.get_token());
    EXPECT_THROW(TestSupport::Await(std::move(refused)), OperationCanceledException);
    // A request without a token must work after both cancellations, which shows that neither of
    // them kept the gate nor left the table in a cancelled state.
    auto retry = solver->ExtendToAsync(100.0);
    TestSupport::Await(std::move(retry));
    EXPECT_GE(solver->ScannedYears(), 100.0);
}

TEST_F(ScriptedSolverTest, AnExtensionInStepsGivesTheSameTableAsOneScan) {
    Script(Moving, Loop);
    FixAt(41.0);
    const auto once = Build({0.0, 60.0, 90.0}, 30.0);
    // Starts with a much shorter table and reaches the same 30 years through 7.5 and 12, so the
    // seams between extensions fall inside the loop with its three passes.
    const auto stepped = Build({0.0, 60.0, 90.0}, 3.0);
    for (double years : {7.5, 12.0, 30.0}) {
        auto task = stepped->ExtendToAsync(years);
        TestSupport::Await(std::move(task));
    }
    // Exact equality is meant: an extension has to continue on the same sample points as a single
    // scan, or the spans and the refined crossings could differ in their last digits.
    EXPECT_EQ(stepped->ScannedYears(), once->ScannedYears());
    for (int natal : {Fixed, Moving})
        for (double aspect : {0.0, 60.0, 90.0})
            EXPECT_EQ(List(*stepped, natal, aspect), List(*once, natal, aspect)) << natal << " " << aspect;
}

class VanishingStepTest : public ScriptedSolverTest, public ::testing::WithParamInterface<double> {};
TEST_P(VanishingStepTest, ARateWhoseStepIsBelowTheResolutionOfTimeFailsInsteadOfHanging) {
    // Naibod angles read no ephemeris, so no date limit stops the scan before its step vanishes.
    FixAt(15.0);
    // Half a progressed day is 0.5 divided by the rate in years, so 1e300 gives a step near 5e-301
    // and infinity gives 0. Adding either to the elapsed time soon changes nothing, and a loop
    // relying on progress would not end.
    const auto settings =
        ProgressionSettings(SecondaryProgressionRate::UserDefined, ProgressedAngleMethod::NaibodRightAscension,
                            ProgressionDayType::Q2Standard, YearReckoning::Tropical, GetParam());
    try {
        Create(m_ephemeris, Birth(), settings, Catalogue(*m_ephemeris, {1001}), Catalogue(*m_ephemeris, {Fixed}),
               {0.0}, 1.0);
        FAIL() << "no failure";
    } catch (const InvalidOperationException& e) {
        // Only the telling fragment of the message is required; the full text is printed if it is
        // missing.
        EXPECT_NE(std::string(e.Message()).find("scan step too small"), std::string::npos) << e.Message();
    }
}
INSTANTIATE_TEST_SUITE_P(Rates, VanishingStepTest,
                         ::testing::Values(1e300, std::numeric_limits<double>::infinity()));

TEST_F(ScriptedSolverTest, AFastRateStopsTheTableAtTheLastSupportedDateWithoutAFailure) {
    // 10,000 progressed days per year of life: 90 years would reach far beyond the year 3500.
    Script(Moving, [](double u) { return FinderTesting::ScriptedEphemeris::Sample{10.0 + u, 1.0}; });
    FixAt(15.0);
    const auto settings =
        ProgressionSettings(SecondaryProgressionRate::UserDefined, ProgressedAngleMethod::NaibodRightAscension,
                            ProgressionDayType::Q2Standard, YearReckoning::Tropical, 1e4);
    const auto solver = Build({0.0}, 0.1, settings);
    const double limit = solver->ScanLimitYears();
    EXPECT_GE(solver->ScannedYears(), 0.1);
    // These two conditions make the rest meaningful: the limit must leave room for the extension
    // to 0.2 years and still lie below the 90 asked for later.
    ASSERT_GT(limit, 0.2);
    ASSERT_LT(limit, 90.0);
    // A span the dates allow still scans as asked.
    TestSupport::Await(solver->ExtendToAsync(0.2));
    EXPECT_GE(solver->ScannedYears(), 0.2);
    // A step is 0.5 / 10,000 = 0.00005 years here, so stopping just past 0.2 stays clear of the
    // limit.
    EXPECT_LT(solver->ScannedYears(), limit);
    // Beyond the limit the extension stops there, and no sample lies past the last date.
    TestSupport::Await(solver->ExtendToAsync(90.0));
    EXPECT_GE(solver->ScannedYears(), limit);
    // The bound is on the progressed date, the one at which positions are calculated, and not on
    // the date in life.
    EXPECT_LE(solver->ProgressedJulianDayAt(solver->ScannedYears()), DateBounds::Max().JulianDayNbr());
    const double reached = solver->ScannedYears();
    TestSupport::Await(solver->ExtendToAsync(360.0));
    // Equality shows that an extension asked for at the limit adds no further step and ends
    // without an exception.
    EXPECT_EQ(solver->ScannedYears(), reached);
}

TEST_F(ScriptedSolverTest, NaibodAnglesAloneHaveNoDateLimit) {
    FixAt(15.0);
    const auto settings =
        ProgressionSettings(SecondaryProgressionRate::UserDefined, ProgressedAngleMethod::NaibodRightAscension,
                            ProgressionDayType::Q2Standard, YearReckoning::Tropical, 1e4);
    const auto solver = Create(m_ephemeris, Birth(), settings, Catalogue(*m_ephemeris, {1001}),
                               Catalogue(*m_ephemeris, {Fixed}), {0.0}, 0.1);
    // The rate is the same as in the test before, but no progressed body is read from the
    // ephemeris here, so the general cap on the span is the only limit left.
    EXPECT_EQ(solver->ScanLimitYears(), SecondaryProgressionSolver::MaxScanYears);
}

// ---- the real ephemeris ----------------------------------------------------------------------

class SolverOnEphemerisTest : public EphemerisTest {};

TEST_F(SolverOnEphemerisTest, EveryPerfectionIsExactWhenReMeasuredFromTheLibraryAndNoneIsMissed) {
    const Birth& birth = Births()[0];
    auto ephemeris = MakeEphemeris();
    const std::vector<int> progressed = {0, 1, 2, 3, 4};
    const std::vector<int> natal = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> aspects = {0, 60, 90, 120, 180};
    // The body numbers repeat the two lists above, which drive the library side of the comparison;
    // both must stay the same or the lookups below would name bodies the solver does not hold.
    const auto solver = Create(ephemeris, birth, ProgressionSettings(), Catalogue(*ephemeris, {0, 1, 2, 3, 4}),
                               Catalogue(*ephemeris, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), aspects, 90.0);
    const double J = InstantOf(birth).JulianDayNbr();
    const double perYearOfLife = 1.0 / 365.24219; // progressed days per day of life
    int checked = 0;
    for (int p : progressed) {
        // An independent count: the library's longitudes every eighth of a progressed day.
        std::vector<double> samples;
        // A step of 0.125 is exact in binary, so the loop gives 721 samples and includes day 90
        // itself. It is four times finer than the solver's half-day scan.
        for (double u = 0; u <= 90.0; u += 0.125) samples.push_back(LibraryLongitude(p, J + u));
        for (int n : natal) {
            const double natalLongitude = LibraryLongitude(n, J);
            for (double aspect : aspects) {
                const auto list = solver->Perfections(ephemeris->Bodies().GetBody(p), ephemeris->Bodies().GetBody(n),
                                                      aspect);
                int expected = 0;
                double previous = M::Norm180(samples[0] - natalLongitude - aspect);
                // An aspect exact at birth, such as a body conjunct its own natal place, leaves
                // only rounding noise here. Setting it to zero marks it, and the test below then
                // skips the first interval instead of counting a chance sign change.
                if (std::fabs(previous) <= 1e-9) previous = 0;
                for (std::size_t s = 1; s < samples.size(); ++s) {
                    // The target is the natal longitude plus the aspect, on one side only; the
                    // place at the natal longitude minus the aspect is not part of this slot.
                    const double offset = M::Norm180(samples[s] - natalLongitude - aspect);
                    // A sign change counts only if the offset moved by less than 180 degrees. From
                    // +179 to -179 the difference is 358, a wrap at the opposite point.
                    if (previous != 0 && (previous > 0) != (offset > 0) && std::fabs(offset - previous) < 180)
                        ++expected;
                    previous = offset;
                }
                std::size_t within90 = 0;
                for (const auto& perfection : *list) {
                    // The solver may scan up to a step beyond the span asked for, while the
                    // samples stop at 90, so later passes are left out of the comparison.
                    if (perfection.ElapsedYears <= 90.0) ++within90;
                    double speed = 0;
                    const double longitude = LibraryLongitude(p, perfection.ProgressedJulDayNbr, &speed);
                    // A minute of error in life is 1/1440/365.24219 of a progressed day. For the
                    // Moon at 13 degrees a day that allows about 0.000025 degrees, plus a small
                    // margin for rounding.
                    const double allowed = std::fabs(speed) * (1.0 / 1440) * perYearOfLife + 1e-8;
                    EXPECT_NEAR(M::Norm180(longitude - natalLongitude - aspect), 0.0, allowed)
                        << "progressed " << p << ", natal " << n << ", aspect " << aspect << ", "
                        << perfection.ToString();
                    EXPECT_NEAR(perfection.ProgressedJulDayNbr, J + perfection.ElapsedYears, 1e-9);
                    EXPECT_NEAR(perfection.EventJulDayNbr, J + perfection.ElapsedYears * 365.24219, 1e-6);
                    const MotionState motion = speed > 0 ? MotionState::Direct : MotionState::Retrograde;
                    // Close to a station the sign of the speed is not a firm reference, so the
                    // motion is compared only above 0.001 degrees a day.
                    if (std::fabs(speed) > 1e-3) {
                        EXPECT_EQ(perfection.Motion, motion);
                    }
                    ++checked;
                }
                EXPECT_EQ(static_cast<int>(within90), expected)
                    << "progressed " << p << ", natal " << n << ", aspect " << aspect;
            }
        }
    }
    // Guards against a run in which the lists are empty and the loops have compared next to
    // nothing.
    EXPECT_GT(checked, 50);
}

TEST_F(SolverOnEphemerisTest, TheProgressedMoonsReturnToItsNatalPlaceIsNotReportedAtBirth) {
    const Birth& birth = Births()[0];
    auto ephemeris = MakeEphemeris();
    const auto solver = Create(ephemeris, birth, ProgressionSettings(), Catalogue(*ephemeris, {1}),
                               Catalogue(*ephemeris, {1}), {0.0}, 60.0);
    const auto list = solver->Perfections(ephemeris->Bodies().GetBody(1), ephemeris->Bodies().GetBody(1), 0.0);
    ASSERT_EQ(list->size(), 2u); // a sidereal month of days is 27.3 years of life
    EXPECT_NEAR((*list)[0].ElapsedYears, 27.3, 0.3);
    EXPECT_NEAR((*list)[1].ElapsedYears, 54.6, 0.6);
}

struct RateFactorCase {
    SecondaryProgressionRate Rate;
    ProgressionDayType Day;
    YearReckoning Reckoning;
    double ProgressedDaysPerYear;
};
class RateFactorTest : public SolverOnEphemerisTest, public ::testing::WithParamInterface<RateFactorCase> {};
TEST_P(RateFactorTest, ProgressedTimeAdvancesByTheRateAndTheBijaDayFactor) {
    const auto& c = GetParam();
    auto ephemeris = MakeEphemeris();
    // The angle method has no effect here, since the Sun is the only progressed body.
    const auto settings = ProgressionSettings(c.Rate, ProgressedAngleMethod::NaibodLongitude, c.Day, c.Reckoning);
    const auto solver = Create(ephemeris, Births()[0], settings, Catalogue(*ephemeris, {0}),
                               Catalogue(*ephemeris, {0}), {90.0}, 1.0);
    const double J = solver->Frame().JulianDay;
    EXPECT_NEAR(solver->ProgressedJulianDayAt(1.0) - J, c.ProgressedDaysPerYear, 1e-9);
    // The date in life depends on the year length of the reckoning and not on the progression
    // rate.
    EXPECT_NEAR(solver->JulianDayAt(2.0) - J, 2 * YearReckoningMath::YearDays(c.Reckoning), 1e-6);
    // The scan step is half a progressed day expressed in days of life. At 12 progressed days per
    // year it is 1/24 of a year.
    EXPECT_NEAR(solver->ScanStep(), solver->DaysPerYear() * 0.5 / c.ProgressedDaysPerYear, 1e-9);
}
// The Bija factor scales the secondary and tertiary rates but not the minor rate, whose row keeps
// 27.321582 unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rates, RateFactorTest,
    ::testing::Values(
        RateFactorCase{SecondaryProgressionRate::Secondary, ProgressionDayType::Q2Standard, YearReckoning::Tropical, 1.0},
        RateFactorCase{SecondaryProgressionRate::Secondary, ProgressionDayType::Q1Bija, YearReckoning::Tropical,
                       0.997269566},
        RateFactorCase{SecondaryProgressionRate::Tertiary, ProgressionDayType::Q2Standard, YearReckoning::Prophetic,
                       12.0},
        RateFactorCase{SecondaryProgressionRate::Tertiary, ProgressionDayType::Q1Bija, YearReckoning::Prophetic,
                       12.0 * 0.997269566},
        RateFactorCase{SecondaryProgressionRate::Minor, ProgressionDayType::Q1Bija, YearReckoning::Tropical,
                       27.321582},
        RateFactorCase{SecondaryProgressionRate::Minor, ProgressionDayType::Q2Standard, YearReckoning::Prophetic,
                       30.0}));

TEST_F(SolverOnEphemerisTest, NaibodInRightAscensionAdvancesTheArmcByTheMeanSolarMotionPerYear) {
    auto ephemeris = MakeEphemeris();
    const Birth& birth = Births()[0];
    const auto solver = Create(ephemeris, birth, ProgressionSettings(), Catalogue(*ephemeris, {1000, 1001}),
                               Catalogue(*ephemeris, {0}), {0.0}, 1.0);
    const auto& frame = solver->Frame();
    ProgressedAngles angles;
    ASSERT_TRUE(solver->TryAnglesAt(10.0, angles));
    const double eps = frame.Obliquity * M::DegToRad;
    const double mc = angles.Midheaven * M::DegToRad;
    // Recovers the ARMC from the Midheaven's longitude: its tangent is cos(obliquity) times the
    // tangent of the longitude. Using atan2 keeps the quadrant, which a plain arctangent would
    // lose.
    const double armc = M::Norm360(std::atan2(std::cos(eps) * std::sin(mc), std::cos(mc)) * M::RadToDeg);
    // Ten years at 0.9856473590852142 degrees a year add 9.856473590852142 degrees to the natal
    // ARMC.
    EXPECT_NEAR(M::Norm180(armc - (frame.Armc + 9.856473590852142)), 0.0, 1e-9);
    EXPECT_NEAR(M::Norm180(angles.Ascendant - TestReference::LibraryAscendant(armc, frame.Latitude, frame.Obliquity)),
                0.0, 1e-8);
    // The same through the asynchronous form, which needs no worker for Naibod.
    auto task = solver->ResolveAnglesAtAsync(10.0);
    EXPECT_EQ(TestSupport::Await(std::move(task)), angles);
}

TEST_F(SolverOnEphemerisTest, SolarArcAnglesSampleTheSunOnTheWorkerPool) {
    auto ephemeris = MakeEphemeris();
    const Birth& birth = Births()[0];
    const auto settings =
        ProgressionSettings(SecondaryProgressionRate::Secondary, ProgressedAngleMethod::SolarArcLongitude);
    const auto solver = Create(ephemeris, birth, settings, Catalogue(*ephemeris, {1001}), Catalogue(*ephemeris, {0}),
                               {0.0}, 1.0);
    EXPECT_TRUE(solver->AnglesRequireSampling());
    ProgressedAngles angles;
    // The solar arc needs the Sun's position at the progressed date, so the immediate form answers
    // false instead of calculating it, and the caller has to use the asynchronous one.
    EXPECT_FALSE(solver->TryAnglesAt(30.0, angles));
    auto task = solver->ResolveAnglesAtAsync(30.0);
    angles = TestSupport::Await(std::move(task));
    const double J = solver->Frame().JulianDay;
    // Thirty years are thirty progressed days, so the arc is the Sun's true motion over those
    // days, about 30 degrees, rather than a mean rate times the years.
    const double arc = M::Norm180(LibraryLongitude(0, J + 30.0) - LibraryLongitude(0, J));
    const double eps = solver->Frame().Obliquity * M::DegToRad;
    const double armc = solver->Frame().Armc * M::DegToRad;
    // The Midheaven's longitude from the ARMC, the inverse of the conversion in the Naibod test,
    // with atan2 again keeping the quadrant.
    const double natalMc = M::Norm360(std::atan2(std::sin(armc), std::cos(eps) * std::cos(armc)) * M::RadToDeg);
    // With this method the arc is added to the Midheaven's longitude itself and not to the ARMC.
    EXPECT_NEAR(M::Norm180(angles.Midheaven - natalMc - arc), 0.0, 1e-9);
}

// A birth at 69.6 degrees north: the progressed Ascendant jumps twice as the ARMC goes round.
TEST_F(SolverOnEphemerisTest, APolarAscendantIsReseededAcrossEachBreakWithoutAFalsePerfection) {
    auto ephemeris = MakeEphemeris();
    const Birth& birth = Births()[1]; // Tromsø
    const std::vector<int> natal = {0, 1, 2, 3, 4, 5, 6};
    const std::vector<double> aspects = {0, 90, 180};
    // At about 0.9856 degrees a year, 360 years carry the ARMC some 355 degrees round, nearly a
    // full circle.
    const auto solver = Create(ephemeris, birth, ProgressionSettings(), Catalogue(*ephemeris, {1000, 1002, 1001}),
                               Catalogue(*ephemeris, {0, 1, 2, 3, 4, 5, 6}), aspects, 360.0);
    ASSERT_EQ(solver->AscendantBreakArmcs().size(), 2u);
    const auto& frame = solver->Frame();
    const auto ascendantAt = [&](double years) {
        return TestReference::LibraryAscendant(M::Norm360(frame.Armc + years * 9.856473590852142e-1), frame.Latitude,
                                               frame.Obliquity);
    };
    // Two minutes of life in years, about 3.8e-6, used to look just before and just after each
    // reported crossing.
    const double h = 2.0 / 1440 / 365.24219;
    // The independent count: a crossing is a sign change between neighbouring samples over which the
    // Ascendant moves smoothly; an interval holding a jump is cut finer until the jump is isolated.
    const auto isJump = [](double a, double b) { return std::fabs(M::Norm180(b - a)) > 60.0; };
    // Intervals of about 0.02 years move the ARMC by roughly 0.02 degrees, fine enough for the
    // Ascendant's smooth motion to stay far below the 60-degree jump threshold in an ordinary
    // interval.
    const int coarseParts = static_cast<int>(solver->ScannedYears() / 0.02);
    std::vector<double> coarse;
    // Sampled once and reused for the 2 * 7 * 3 = 42 slots counted below, since the angle, natal
    // body and aspect only shift these values.
    for (int i = 0; i <= coarseParts; ++i) coarse.push_back(ascendantAt(solver->ScannedYears() * i / coarseParts));
    // Held in a std::function because the lambda calls itself by this name.
    std::function<int(double, double, double, double, int)> countCrossings =
        [&](double y0, double y1, double shift, double target, int parts) {
            // The number of parts tells the top level from a recursive call, so the 1000 used for
            // the recursion must not equal the coarse count of roughly 18,000; otherwise the
            // cached samples would be read for the wrong times.
            const bool top = parts == coarseParts;
            int count = 0;
            double previousY = y0;
            double previousAsc = top ? coarse[0] : ascendantAt(y0);
            for (int i = 1; i <= parts; ++i) {
                const double y = y0 + (y1 - y0) * i / parts;
                const double asc = top ? coarse[static_cast<std::size_t>(i)] : ascendantAt(y);
                if (isJump(previousAsc, asc)) {
                    // An interval with a jump is split into 1000 parts: 0.02 years becomes 0.00002
                    // and then 0.00000002, which is below the limit, so the jump itself is
                    // dropped. Crossings in the smooth parts on either side are still counted.
                    if (y - previousY > 1e-7) count += countCrossings(previousY, y, shift, target, 1000);
                } else {
                    const double before = M::Norm180(previousAsc + shift - target);
                    const double after = M::Norm180(asc + shift - target);
                    if ((before > 0) != (after > 0) && std::fabs(after - before) < 180) ++count;
                }
                previousY = y;
                previousAsc = asc;
            }
            return count;
        };
    int jumps = 0;
    for (std::size_t i = 1; i < coarse.size(); ++i)
        if (isJump(coarse[i - 1], coarse[i])) ++jumps;
    EXPECT_EQ(jumps, 2);
    for (int angle : {1000, 1002}) {
        // Angle 1002 is measured as the point opposite 1000, so the same Ascendant samples serve
        // both with a shift of 180 degrees.
        const double shift = angle == 1002 ? 180.0 : 0.0;
        for (int n : natal) {
            const double natalLongitude = LibraryLongitude(n, frame.JulianDay);
            for (double aspect : aspects) {
                const auto list = solver->Perfections(ephemeris->Bodies().GetBody(angle),
                                                      ephemeris->Bodies().GetBody(n), aspect);
                // Counts to the end of the scanned span and not just to 360, because the list may
                // hold a pass found in the last step.
                const int expected =
                    countCrossings(0.0, solver->ScannedYears(), shift, natalLongitude + aspect, coarseParts);
                EXPECT_EQ(static_cast<int>(list->size()), expected) << angle << " " << n << " " << aspect;
                for (const auto& perfection : *list) {
                    // A true crossing: the offset changes sign within the refinement and is small there.
                    const double before = M::Norm180(ascendantAt(perfection.ElapsedYears - h) + shift -
                                                     natalLongitude - aspect);
                    const double after = M::Norm180(ascendantAt(perfection.ElapsedYears + h) + shift -
                                                    natalLongitude - aspect);
                    // Staying under half a degree on both sides rules out a jump over the target,
                    // which would also change the sign of the offset but leave it far from zero.
                    EXPECT_LT(std::fabs(before), 0.5) << perfection.ToString();
                    EXPECT_LT(std::fabs(after), 0.5) << perfection.ToString();
                    EXPECT_NE(before > 0, after > 0) << perfection.ToString();
                }
            }
        }
    }
}

TEST_F(SolverOnEphemerisTest, AnEquatorialBirthHasNoAscendantBreaks) {
    auto ephemeris = MakeEphemeris();
    const Birth equator{"Equator", 1990, 3, 1, 12, 0, "America/Guayaquil", 0.0, -78.5};
    const auto solver = Create(ephemeris, equator, ProgressionSettings(), Catalogue(*ephemeris, {1000}),
                               Catalogue(*ephemeris, {0}), {0.0}, 1.0);
    EXPECT_TRUE(solver->AscendantBreakArmcs().empty());
    // An empty list of breaks does not mean missing angle data: the context is still built because
    // an angle is progressed.
    EXPECT_TRUE(solver->HasAngleContext());
    EXPECT_NEAR(solver->ScanStep(), 365.24219 * 0.5, 1e-9); // half a day below the 7.7-degree cap
}

TEST_F(SolverOnEphemerisTest, ProgressedAnglesCapTheScanStepAtTheMeanSolarArcOf77Degrees) {
    auto ephemeris = MakeEphemeris();
    const auto settings =
        ProgressionSettings(SecondaryProgressionRate::UserDefined, ProgressedAngleMethod::NaibodLongitude,
                            ProgressionDayType::Q2Standard, YearReckoning::Tropical, 0.01);
    const auto solver = Create(ephemeris, Births()[0], settings, Catalogue(*ephemeris, {1001}),
                               Catalogue(*ephemeris, {0}), {0.0}, 1.0);
    // At 0.01 progressed days per year, half a progressed day would be a step of 50 years. The cap
    // of 7.7 degrees of mean solar motion brings it down to about 7.8 years.
    EXPECT_NEAR(solver->ScanStep(), 365.24219 * 7.7 / 0.9856473590852142, 1e-9);
}

// ---- failures ----------------------------------------------------------------------------------

struct FailureCase {
    // Becomes part of the test's name, so it has to be unique in the table and limited to
    // characters GoogleTest accepts there.
    const char* Name;
    // Receives the shared solver; the cases about validation and rates ignore it and call the
    // static functions.
    std::function<void(const std::shared_ptr<Solver>&)> Act;
    const char* TypeName;
    // Left empty for a failure that is not about an argument, as the second handler below checks.
    const char* Param;
    std::string Message;
};

class SolverFailureTest : public SolverOnEphemerisTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Built on first use and then shared by the cases in the same process. A case must not extend
    // it, because one expected message quotes its scanned span.
    static std::shared_ptr<Solver> Shared() {
        static std::shared_ptr<Solver> solver = [] {
            auto ephemeris = MakeEphemeris();
            // A span of 10.2 years is scanned in half-year steps and therefore ends at 10.5, the
            // figure quoted in the message for a query beyond the span.
            return Create(ephemeris, Births()[0], ProgressionSettings(), Catalogue(*ephemeris, {0, 1}),
                          Catalogue(*ephemeris, {0, 1}), {0.0, 90.0}, 10.2);
        }();
        return solver;
    }
};

TEST_P(SolverFailureTest, RefusesWithTheKindParameterAndMessage) {
    const auto& c = GetParam();
    try {
        c.Act(Shared());
        FAIL() << "no failure";
    } catch (const ArgumentException& e) {
        // The type name is compared as text, so a more general or more derived exception than the
        // one listed does not pass.
        EXPECT_STREQ(e.TypeName(), c.TypeName);
        EXPECT_EQ(e.ParamName(), c.Param);
        EXPECT_EQ(e.Message(), c.Message);
    } catch (const Exception& e) {
        EXPECT_STREQ(e.TypeName(), c.TypeName);
        // An exception without a parameter is accepted only if the case expects none.
        EXPECT_STREQ("", c.Param);
        EXPECT_EQ(e.Message(), c.Message);
    }
}

// Makes a body by hand instead of taking it from an ephemeris, so a case can ask for one the
// solver does not hold and know the name that the message will quote.
Body Named(int nbr, const char* name, SwissEphemeris::BodyType type = SwissEphemeris::BodyType::Planet) {
    Body body;
    body.Nbr = nbr;
    body.Name = name;
    body.BodyType = type;
    return body;
}

// Each flag chooses between a usable argument and a null one, in the order ephemeris, record,
// progressed, natal, aspects. The lists are empty but present, so a case with one false flag has a
// single null to report.
void ValidateWith(bool ephemeris, bool record, bool progressed, bool natal, bool aspects, int year = 1990) {
    auto bodies = std::make_shared<const std::vector<Body>>();
    Solver::Validate(ephemeris ? MakeEphemeris() : nullptr, record ? RecordOf(Births()[0]) : nullptr,
                     SwissEphemeris::DateTimeUTC(year, 1, 1, 0, 0, 0), progressed ? bodies : nullptr,
                     natal ? bodies : nullptr,
                     aspects ? std::make_shared<const std::vector<double>>() : nullptr);
}

// Shared by three cases that differ in the parameter name: the same check is reached under the
// name of the argument its caller passed.
const char* const kSpan = "The span of years the table covers must be a non-negative number.";

INSTANTIATE_TEST_SUITE_P(
    Failures, SolverFailureTest,
    ::testing::Values(
        FailureCase{"NoEphemeris", [](auto&) { ValidateWith(false, true, true, true, true); },
                    "ArgumentNullException", "ephemeris", "The solver needs an ephemeris."},
        FailureCase{"NoRecord", [](auto&) { ValidateWith(true, false, true, true, true); }, "ArgumentNullException",
                    "natalRecord", "The solver needs a natal record."},
        FailureCase{"NoProgressed", [](auto&) { ValidateWith(true, true, false, true, true); },
                    "ArgumentNullException", "progressedBodies", "The solver needs a list of progressed bodies."},
        FailureCase{"NoNatal", [](auto&) { ValidateWith(true, true, true, false, true); }, "ArgumentNullException",
                    "natalBodies", "The solver needs a list of natal bodies."},
        FailureCase{"NoAspects", [](auto&) { ValidateWith(true, true, true, true, false); }, "ArgumentNullException",
                    "aspects", "The solver needs a list of aspects."},
        FailureCase{"SpanNaN", [](auto&) { Solver::ValidateSpan(std::nan(""), "scanYears"); },
                    "ArgumentOutOfRangeException", "scanYears", kSpan},
        FailureCase{"SpanNegative", [](auto&) { Solver::ValidateSpan(-1.0, "years"); },
                    "ArgumentOutOfRangeException", "years", kSpan},
        FailureCase{"ExtendNaN", [](auto& s) { TestSupport::Await(s->ExtendToAsync(std::nan(""))); },
                    "ArgumentOutOfRangeException", "years", kSpan},
        FailureCase{"UnknownReckoning",
                    [](auto&) {
                        Solver::ResolveRates(SecondaryProgressionSettings(
                            SecondaryProgressionRate::Secondary, 1.0, ProgressionDayType::Q2Standard,
                            ProgressedAngleMethod::NaibodLongitude, static_cast<YearReckoning>(4)));
                    },
                    "ArgumentOutOfRangeException", "reckoning", "Unsupported year reckoning."},
        FailureCase{"AngleMethod", [](auto&) { throw Solver::UnsupportedAngleMethod(static_cast<ProgressedAngleMethod>(4)); },
                    "ArgumentOutOfRangeException", "Settings", "Unsupported progressed angle method."},
        FailureCase{"NoAngleContext",
                    [](auto& s) {
                        // The shared solver progresses the Sun and Moon only, so it has no angle
                        // context and must refuse instead of returning empty angles.
                        ProgressedAngles angles;
                        s->TryAnglesAt(1.0, angles);
                    },
                    "InvalidOperationException", "",
                    "The angle context was not built, so no progressed angle may be evaluated."},
        FailureCase{"OccurrenceZero",
                    [](auto& s) {
                        ProgressionPerfection p;
                        s->TryFind(Named(0, "Sun"), Named(1, "Moon"), 0.0, 0, p);
                    },
                    "ArgumentOutOfRangeException", "occurrence", "occurrence ('0') must be greater than or equal to '1'."},
        FailureCase{"UnknownProgressed",
                    [](auto& s) { s->OccurrenceAfter(Named(15, "Chiron"), Named(1, "Moon"), 0.0, 1.0); },
                    "ArgumentException", "progressed", "The body 'Chiron' is not among the solver's progressed bodies."},
        FailureCase{"UnknownNatal", [](auto& s) { s->Perfections(Named(0, "Sun"), Named(5, "Jupiter"), 0.0); },
                    "ArgumentException", "natal", "The body 'Jupiter' is not among the solver's natal targets."},
        FailureCase{"UnknownAspect",
                    [](auto& s) { s->CountAtOrBefore(Named(0, "Sun"), Named(1, "Moon"), 45.5, 1.0); },
                    "ArgumentException", "aspect", "The cycle angle 45.5\u00B0 is not among the solver's aspects."},
        FailureCase{"BeyondScannedSpan",
                    [](auto& s) { s->OccurrenceAfter(Named(0, "Sun"), Named(1, "Moon"), 0.0, 12.0); },
                    "ArgumentOutOfRangeException", "elapsedYears",
                    "The table is scanned to 10.500 years of life; a pass is counted only inside the scanned span. "
                    "Extend the table first."},
        FailureCase{"NegativeZeroYears", [](auto& s) { s->JulianDayAt(-0.0); }, "ArgumentOutOfRangeException",
                    "elapsedYears", "elapsedYears ('-0') must be a non-negative value."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SolverOnEphemerisTest, ABirthOutsideTheSupportedRangeIsRefused) {
    try {
        // Every argument is present here, so the year 3600 is what the refusal is about.
        ValidateWith(true, true, true, true, true, 3600);
        FAIL() << "no failure";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "natalInstant");
    }
}

TEST_F(SolverOnEphemerisTest, TheVertexCannotBeProgressedAsAnAngle) {
    auto ephemeris = MakeEphemeris();
    try {
        // The vertex is given as a body of the diurnal-angle type, so it is taken for an angle and
        // reaches the angle calculation, where it is refused by its number, 1004.
        Create(ephemeris, Births()[0], ProgressionSettings(),
               {Named(1004, "Vertex", SwissEphemeris::BodyType::DiurnalAngle)}, Catalogue(*ephemeris, {0}), {0.0}, 1.0);
        FAIL() << "no failure";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "angle");
        EXPECT_EQ(e.Message(), "Unsupported diurnal angle for progressed angle methods.");
        EXPECT_EQ(e.ActualValue(), std::optional<std::string>("1004"));
    }
}

TEST_F(SolverOnEphemerisTest, AnUnknownAngleMethodFailsWhenTheAnglesAreEvaluated) {
    auto ephemeris = MakeEphemeris();
    const auto settings =
        ProgressionSettings(SecondaryProgressionRate::Secondary, static_cast<ProgressedAngleMethod>(9));
    // The unknown method passes through the settings and validation steps or not at all; what
    // counts is that creating a solver with a progressed angle reports it.
    EXPECT_THROW(Create(ephemeris, Births()[0], settings, Catalogue(*ephemeris, {1001}), Catalogue(*ephemeris, {0}),
                        {0.0}, 1.0),
                 ArgumentOutOfRangeException);
    // Without a progressed angle the method is never read.
    EXPECT_NO_THROW(Create(ephemeris, Births()[0], settings, Catalogue(*ephemeris, {0}), Catalogue(*ephemeris, {0}),
                           {0.0}, 1.0));
}

TEST(ProgressionRecords, CompareNumbersWithNaNEqualAndPrintEveryMember) {
    // An ordinary comparison of doubles would make this record unequal to its own copy, because
    // NaN differs from itself. The records treat two NaN values as equal.
    const ProgressionPerfection a{2, std::nan(""), 2451545.0, 3.5, MotionState::Retrograde};
    ProgressionPerfection b = a;
    EXPECT_EQ(a, b);
    b.Motion = MotionState::Direct;
    EXPECT_NE(a, b);
    // Restores the copy first, so that the occurrence number is the only difference in the next
    // comparison.
    b = a;
    b.Occurrence = 3;
    EXPECT_NE(a, b);
    const std::string text = ProgressionPerfection{1, 2451545.0, 2451545.5, 0.0, MotionState::Direct}.ToString();
    // The civil forms are UTC, a fraction of a second from UT.
    EXPECT_EQ(text, "ProgressionPerfection { Occurrence = 1, EventJulDayNbr = 2451545, ProgressedJulDayNbr = 2451545.5, "
                    "ElapsedYears = 0, Motion = Direct, Instant = " +
                        SwissEphemeris::DateTimeUTC(2451545.0).ToString() +
                        ", ProgressedInstant = " + SwissEphemeris::DateTimeUTC(2451545.5).ToString() + " }");
    // Whole numbers print without a decimal part, 200.0 as 200, and the motion prints by name.
    EXPECT_EQ((ProgressedAngles{10.5, 200.0, MotionState::Stationary}.ToString()),
              "ProgressedAngles { Midheaven = 10.5, Ascendant = 200, AscendantMotion = Stationary }");
}

} // namespace
} // namespace Lumo::EventFinders
