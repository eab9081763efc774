// The primary-direction and solar-arc services: the natal-instant rule, validation passed through,
// the adapters' answers for single tuples and whole batches (the batch procedure on the pool must
// agree with solving the tuples one by one), the refusal of a pending answer without an arc, an
// empty batch that never needs the pool, and dated solutions checked against the ephemeris.
#include "ServiceTestSupport.h"

#include "App/Services/PrimaryDirectionService.h"
#include "App/Services/SolarArcDirectionService.h"
#include "Common/Exceptions.h"
#include "Controls.Charts/DirectionSolving/DirectionCombinations.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using namespace Lumo;
using namespace Lumo::SwissEphemeris;
using namespace Lumo::Controls::Charts;
using ChartContracts::DirectionTuple;
using Orrivel::Services::PrimaryDirectionService;
using Orrivel::Services::SolarArcDirectionService;
using ServiceTesting::OnPool;
using TestSupport::Await;

constexpr double TropicalYearDays = 365.24219;
// The Sun's mean daily motion, 59'08.33" (the Naibod rate).
constexpr double NaibodDegreesPerYear = 0.98564736;

const ChartEngine::ChartFrame Geocentric{};

// Fixes everything but the key and the converse definition. The 0.0 is the rate of a user-defined
// key, which the other keys leave at zero; a test that needs such a rate builds its settings in
// full.
PrimaryDirectionSettings PrimarySettings(DirectionKey key, ConverseDefinition converse = ConverseDefinition::Classical) {
    return PrimaryDirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Zodiacal, DirectionLatitudeMode::None,
                                    converse, key, 0.0, YearReckoning::Tropical);
}

// The solar arc counterpart: 0.0 is again the user-defined rate, and the multiple and year length
// vary only where a test is about them.
SolarArcDirectionSettings SolarSettings(SolarArcRate rate, ArcMultiple multiple = ArcMultiple::Whole,
                                        YearReckoning reckoning = YearReckoning::Tropical) {
    return SolarArcDirectionSettings(rate, 0.0, ProgressionDayType::Q2Standard, multiple, reckoning);
}

// One birth, one set of points and an independent ephemeris shared by the tests. The helpers build
// solvers through the real services and wait for them, so a test body works with a finished
// solver.
class ArcDirectionServicesTest : public ::testing::Test {
protected:
    // The pool is started once for the whole suite, so a test that stops it has to start it again
    // before it ends.
    static void SetUpTestSuite() { ServiceTesting::EnsurePool(); }

    std::shared_ptr<const IEphemeris> m_geo =
        ServiceTesting::FrameEphemeris(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    // Born 1990-06-15 14:30 in New York (18:30 UT).
    std::shared_ptr<NatalRecord> m_record = std::make_shared<NatalRecord>(
        "Ada", WallClockDateTime(1990, 6, 15, 14, 30), "America/New_York", "New York", 40.7128, -74.0060, 30.0);
    // Must stay in step with the record above: 14:30 at four hours behind UTC is 18:30. Expected
    // dates are computed from this value, while the solvers are handed it as the natal instant.
    DateTimeUTC m_natal{1990, 6, 15, 18, 30, 0.0};

    Body Of(int nbr) const { return m_geo->Bodies().GetBody(nbr); }
    // The ten planets, Ascendant and Midheaven, with the Sun repeated (repeats are dropped).
    BodyList Points() const {
        std::vector<Body> points;
        // The repeated Sun must stay last, because Batch drops it by cutting off the final
        // element.
        for (int nbr : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000, 1001, 0}) points.push_back(Of(nbr));
        return std::make_shared<const std::vector<Body>>(std::move(points));
    }
    // Passing an instant fixes the natal moment directly; passing nullopt makes the service work
    // it out from the record's clock time and zone.
    DirectionSolveRequestBase Natal(std::optional<DateTimeUTC> instant) const {
        return DirectionSolveRequestBase{Geocentric, m_record, m_record->NatalDateTime(), std::move(instant)};
    }

    // The service is a local that is gone once this returns, so the solver handed back has to work
    // without it.
    std::shared_ptr<IDirectionSolver> Primary(const PrimaryDirectionSettings& settings) const {
        PrimaryDirectionService service;
        return Await(service.CreateSolverAsync(PrimaryDirectionSolveRequest{Natal(m_natal), settings, Points()}));
    }
    // Returns the wider solar arc interface, which the displacement test needs; elsewhere it
    // converts to the common solver interface.
    std::shared_ptr<ISolarArcDirectionSolver> SolarArc(const SolarArcDirectionSettings& settings) const {
        SolarArcDirectionService service;
        return Await(service.CreateSolverAsync(SolarArcSolveRequest{Natal(m_natal), settings, Points()}));
    }

    // Pairs each point with the others at three aspects in both modes. The year limit travels in
    // the request, so it bounds what a batch returns but not what Solve answers for a single
    // tuple.
    DirectionBatchRequest Batch(int maxYears, bool withUncovered = true) const {
        const BodyList all = Points();
        const std::vector<Body> points(all->begin(), all->end() - 1); // without the repeated Sun
        auto tuples = DirectionCombinations::Enumerate(points, points, {0, 90, 180},
                                                       {DirectionMode::Direct, DirectionMode::Converse}, true);
        // Appended last on purpose: the equality test fetches it with back() to check the answer
        // for a body the solver was not given.
        if (withUncovered) tuples.emplace_back(Of(15), Of(0), 0.0, DirectionMode::Direct); // Chiron is no point
        return DirectionBatchRequest{std::make_shared<const std::vector<DirectionTuple>>(std::move(tuples)), maxYears};
    }

    // Gives a reference longitude straight from the ephemeris, without going through a solver. The
    // ephemeris pointer and the place are copied into locals first, so the work item on the pool
    // captures them by value and not the fixture.
    double Longitude(int body, double julianDay) const {
        auto ephemeris = m_geo;
        const PlaceSnapshot place = m_record->Snapshot();
        return OnPool<double>([=] { return ephemeris->GetBodyMetric(body, BodyMetric::Longitude, julianDay, place); });
    }

    // The local time is the exact instant converted to New York time and kept to whole seconds, so
    // it must carry no fraction even where the instant does.
    static void ExpectWholeSecondsInNewYork(const DirectionSolution& solution) {
        EXPECT_EQ(solution.LocalDateTime, solution.Instant.ToDateTimeWholeSeconds("America/New_York"));
        EXPECT_EQ(solution.LocalDateTime.SubsecondTicks(), 0);
    }
};

// The natal moment comes from the request: its instant when present, else its clock time in the
// record's zone read with the record's choice for a repeated hour.
TEST_F(ArcDirectionServicesTest, TheNatalInstantIsTheRequestsInstantOrItsClockTimeInTheRecordsZone) {
    // 01:30 happens twice that night: first at four hours behind UTC, which is 05:30 UTC, then at
    // five hours behind, which is 06:30. The cases below expect one or the other, with the default
    // choice behaving as the earlier.
    const WallClockDateTime repeatedHour(2020, 11, 1, 1, 30); // New York sets its clocks back at 02:00
    struct Case {
        const char* Name;
        AmbiguousTimeResolution Resolution;
        std::optional<DateTimeUTC> Instant;
        DateTimeUTC Expected;
    };
    const Case cases[] = {
        {"earlier", AmbiguousTimeResolution::Earlier, std::nullopt, DateTimeUTC(2020, 11, 1, 5, 30, 0.0)},
        {"default", AmbiguousTimeResolution::Default, std::nullopt, DateTimeUTC(2020, 11, 1, 5, 30, 0.0)},
        {"later", AmbiguousTimeResolution::Later, std::nullopt, DateTimeUTC(2020, 11, 1, 6, 30, 0.0)},
        {"instant wins", AmbiguousTimeResolution::Later, DateTimeUTC(1971, 2, 3, 4, 5, 6.0),
         DateTimeUTC(1971, 2, 3, 4, 5, 6.0)},
    };
    for (const auto& c : cases) {
        // The request holds the same record by pointer, so setting the choice here is enough for
        // both services to see it.
        m_record->SetAmbiguousTimeResolution(c.Resolution);
        const DirectionSolveRequestBase natal{Geocentric, m_record, repeatedHour, c.Instant};
        PrimaryDirectionService primaries;
        // The common interface does not show the natal moment, so the test casts to the concrete
        // adapter and reads the Julian day its inner solver was set up with.
        const auto primary = std::dynamic_pointer_cast<PrimaryDirectionService::SolverAdapter>(Await(
            primaries.CreateSolverAsync(PrimaryDirectionSolveRequest{natal, PrimarySettings(DirectionKey::Naibod), Points()})));
        ASSERT_TRUE(primary);
        EXPECT_DOUBLE_EQ(primary->Solver()->Frame().JulianDay, c.Expected.JulianDayNbr()) << c.Name;
        SolarArcDirectionService solarArcs;
        const auto solar = std::dynamic_pointer_cast<SolarArcDirectionService::SolverAdapter>(
            Await(solarArcs.CreateSolverAsync(SolarArcSolveRequest{natal, SolarSettings(SolarArcRate::Naibod), Points()})));
        ASSERT_TRUE(solar);
        EXPECT_DOUBLE_EQ(solar->Solver()->Frame().JulianDay, c.Expected.JulianDayNbr()) << c.Name;
        EXPECT_EQ(solar->NatalRecord(), m_record);
        EXPECT_EQ(solar->NatalTimeZoneId(), "America/New_York");
    }
}

TEST_F(ArcDirectionServicesTest, RequestErrorsSurfaceAsTheOperationsFailure) {
    // 400 days before the first day of year 1. Building the value succeeds outside the try block,
    // so the exception must come from the service that receives it.
    const DateTimeUTC tooEarly(DateTimeUTC(1, 1, 1, 0, 0, 0.0).JulianDayNbr() - 400.0);
    PrimaryDirectionService primaries;
    try {
        Await(primaries.CreateSolverAsync(
            PrimaryDirectionSolveRequest{Natal(tooEarly), PrimarySettings(DirectionKey::Naibod), Points()}));
        // Reached only if nothing was thrown; without it a service that accepted the request would
        // pass the test silently.
        ADD_FAILURE() << "not refused";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "natalInstant");
    }
    SolarArcDirectionService solarArcs;
    EXPECT_THROW(Await(solarArcs.CreateSolverAsync(
                     SolarArcSolveRequest{Natal(m_natal), SolarSettings(SolarArcRate::Naibod), nullptr})),
                 ArgumentNullException);
    // The clock time is valid and only the record is null, so the parameter name checked below can
    // point to nothing else.
    const DirectionSolveRequestBase noRecord{Geocentric, nullptr, WallClockDateTime(2000, 1, 1), std::nullopt};
    try {
        Await(solarArcs.CreateSolverAsync(SolarArcSolveRequest{noRecord, SolarSettings(SolarArcRate::Naibod), Points()}));
        ADD_FAILURE() << "not refused";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "natalRecord");
    }
    // The instant is left out below, which forces the zone to be looked up, and the unknown name
    // then has to surface as an argument error.
    m_record->SetTimeZoneId("Nowhere/Atlantis");
    EXPECT_THROW(Await(primaries.CreateSolverAsync(PrimaryDirectionSolveRequest{
                     Natal(std::nullopt), PrimarySettings(DirectionKey::Naibod), Points()})),
                 ArgumentException);
}

// A batch solved on the pool in one work item equals the same tuples solved one at a time
// through Solve and CompleteAsync, for constant and sampled keys and rates.
TEST_F(ArcDirectionServicesTest, ABatchEqualsItsTuplesSolvedOneByOne) {
    // Each case holds a function, not a solver, so solvers are built one at a time inside the
    // loop. The lambdas capture the fixture by reference and are not kept beyond the test.
    struct Case {
        const char* Name;
        std::function<std::shared_ptr<IDirectionSolver>()> Build;
    };
    const Case cases[] = {
        {"primary Naibod", [&] { return Primary(PrimarySettings(DirectionKey::Naibod)); }},
        {"primary modern converse", [&] { return Primary(PrimarySettings(DirectionKey::Ptolemy, ConverseDefinition::Modern)); }},
        {"primary true solar arc", [&] { return Primary(PrimarySettings(DirectionKey::PlacidusTrueSolarArcRA)); }},
        {"solar arc Naibod", [&] { return SolarArc(SolarSettings(SolarArcRate::Naibod)); }},
        {"solar arc negative half", [&] { return SolarArc(SolarSettings(SolarArcRate::OneDegreePerYear, ArcMultiple::NegativeHalf)); }},
        {"true solar arc", [&] { return SolarArc(SolarSettings(SolarArcRate::TrueSolarArc)); }},
    };
    const auto batch = Batch(60);
    for (const auto& c : cases) {
        const auto solver = c.Build();
        const auto solved = Await(solver->SolveBatchAsync(batch));
        const auto oneByOne = Await(solver->SolveBatchSequentiallyAsync(batch));
        // Guards against an empty agreement: two empty lists would compare equal and prove
        // nothing.
        EXPECT_GT(solved.size(), 20u) << c.Name;
        ASSERT_EQ(solved.size(), oneByOne.size()) << c.Name;
        for (std::size_t i = 0; i < solved.size(); ++i) {
            // Compared index by index, so both ways must return the same solutions in the same
            // order.
            EXPECT_EQ(solved[i], oneByOne[i]) << c.Name << "\n" << solved[i].ToString() << "\n" << oneByOne[i].ToString();
            EXPECT_TRUE(batch.Admits(solved[i].Solution)) << c.Name;
            ExpectWholeSecondsInNewYork(solved[i].Solution);
        }
        // The body of this tuple is not among the solver's points, so the answer is Unavailable,
        // which is distinct from an omission.
        const DirectionTuple uncovered = batch.Combinations->back();
        EXPECT_EQ(solver->Solve(uncovered), DirectionSolveOutcome{DirectionSolveOutcomes::Unavailable{}}) << c.Name;
    }
}

// Regression: at 0.01 degree a year a wide arc lies tens of thousands of years away. A single
// answer then failed with the date conversion's error where the batch simply left the direction
// out; both now omit it, so a row dropped from the list and the list agree.
TEST_F(ArcDirectionServicesTest, AVerySlowKeyOmitsDirectionsBeyondYear9999OneByOneAsInTheBatch) {
    struct Case {
        const char* Name;
        std::function<std::shared_ptr<IDirectionSolver>()> Build;
    };
    const Case cases[] = {
        {"primary", [&] {
             return Primary(PrimaryDirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Zodiacal,
                                                     DirectionLatitudeMode::None, ConverseDefinition::Classical,
                                                     DirectionKey::UserDefined, 0.01, YearReckoning::Tropical));
         }},
        {"solar arc", [&] {
             return SolarArc(SolarArcDirectionSettings(SolarArcRate::UserDefined, 0.01, ProgressionDayType::Q2Standard,
                                                       ArcMultiple::Whole, YearReckoning::Tropical));
         }},
    };
    // At 0.01 degree a year, 90 degrees takes 9000 years, which from 1990 gives the year 10990;
    // anything past about 80.1 degrees runs beyond 9999. The 360 year limit admits only arcs up to
    // 3.6 degrees, so the far ones show up in the single solves below.
    const auto batch = Batch(360, false);
    for (const auto& c : cases) {
        const auto solver = c.Build();
        const auto solved = Await(solver->SolveBatchAsync(batch));
        EXPECT_EQ(Await(solver->SolveBatchSequentiallyAsync(batch)), solved) << c.Name;
        int omittedBeyondTheCalendar = 0;
        for (const DirectionTuple& tuple : *batch.Combinations) {
            // Solve takes no year limit, so this loop meets the distant directions that the
            // batch's limit would hide.
            DirectionSolveOutcome outcome = solver->Solve(tuple);
            // The pending pointer looks into outcome itself. It is read before the assignment
            // replaces the value, and must not be used afterwards.
            if (const auto* pending = std::get_if<DirectionSolveOutcomes::Pending>(&outcome))
                outcome = Await(solver->CompleteAsync(tuple, *pending));
            if (const auto* omitted = std::get_if<DirectionSolveOutcomes::Omitted>(&outcome)) {
                // Only omissions for an undefined key are counted; a tuple left out for another
                // reason is skipped without being taken as proof.
                if (omitted->Reason == DirectionOmissionReason::KeyUndefined) ++omittedBeyondTheCalendar;
                continue;
            }
            const auto* answer = std::get_if<DirectionSolveOutcomes::Solved>(&outcome);
            ASSERT_TRUE(answer) << c.Name << " " << ToString(outcome);
            EXPECT_LT(answer->Solution.Instant.Year(), 10000) << c.Name;
        }
        // Shows that the case really arose: with no direction beyond the calendar the loop would
        // pass without testing it.
        EXPECT_GT(omittedBeyondTheCalendar, 0) << c.Name;
    }
}

TEST_F(ArcDirectionServicesTest, SampledKeysAndRatesArePendingWithTheirArcAndCompleteOnThePool) {
    const DirectionTuple sunToMars(Of(0), Of(4), 90.0, DirectionMode::Direct);
    // These keys and rates depend on where the Sun is at sampled moments, so Solve can give the
    // arc but not yet the date; CompleteAsync supplies the rest.
    for (const auto& solver : std::vector<std::shared_ptr<IDirectionSolver>>{
             Primary(PrimarySettings(DirectionKey::PlacidusTrueSolarArcRA)), SolarArc(SolarSettings(SolarArcRate::TrueSolarArc))}) {
        const auto outcome = solver->Solve(sunToMars);
        const auto* pending = std::get_if<DirectionSolveOutcomes::Pending>(&outcome);
        ASSERT_TRUE(pending) << ToString(outcome);
        ASSERT_TRUE(pending->Known);
        const double arc = std::get<DirectionSolutionDetails::Arc>(*pending->Known).Degrees;
        const auto completed = Await(solver->CompleteAsync(sunToMars, *pending));
        const auto* solved = std::get_if<DirectionSolveOutcomes::Solved>(&completed);
        ASSERT_TRUE(solved) << ToString(completed);
        // Exact equality, with no tolerance: completion must carry over the arc it was given and
        // not work out a slightly different one.
        EXPECT_EQ(std::get<DirectionSolutionDetails::Arc>(solved->Solution.Detail).Degrees, arc);
    }
    // Constant keys and rates answer at once.
    for (const auto& solver : std::vector<std::shared_ptr<IDirectionSolver>>{
             Primary(PrimarySettings(DirectionKey::Naibod)), SolarArc(SolarSettings(SolarArcRate::Naibod))}) {
        const auto outcome = solver->Solve(sunToMars);
        EXPECT_TRUE(std::holds_alternative<DirectionSolveOutcomes::Solved>(outcome)) << ToString(outcome);
    }
}

TEST_F(ArcDirectionServicesTest, APendingAnswerWithoutAnArcIsRefused) {
    const DirectionTuple tuple(Of(0), Of(4), 90.0, DirectionMode::Direct);
    // Two ways to lack an arc: no known detail at all, and a detail of another kind. Testing only
    // for presence would let the second through.
    const DirectionSolveOutcomes::Pending withoutArc{std::nullopt};
    const DirectionSolveOutcomes::Pending progression{
        DirectionSolutionDetail{DirectionSolutionDetails::Progression{m_natal, MotionState::Direct}}};
    // The Naibod solver answers at once and gives no pending answer for this tuple, yet it must
    // refuse these too: the check is on the argument, not on the solver's rate.
    for (const auto& solver : std::vector<std::shared_ptr<IDirectionSolver>>{
             Primary(PrimarySettings(DirectionKey::PlacidusTrueSolarArcRA)), SolarArc(SolarSettings(SolarArcRate::Naibod))}) {
        for (const auto& pending : {withoutArc, progression}) {
            try {
                Await(solver->CompleteAsync(tuple, pending));
                ADD_FAILURE() << "not refused";
            } catch (const ArgumentException& e) {
                EXPECT_EQ(e.ParamName(), "pending");
                // The full text is compared, so rewording the message in the services means
                // changing it here as well.
                EXPECT_EQ(e.Message(), "An arc solver's pending answer carries its arc as the known detail; this one "
                                       "does not, so it was not solved by this solver.");
            }
        }
    }
}

// With the Ptolemy key one degree of arc is one year of life.
TEST_F(ArcDirectionServicesTest, PrimarySolutionsAreDatedByTheKey) {
    const auto solver = Primary(PrimarySettings(DirectionKey::Ptolemy));
    const auto solved = Await(solver->SolveBatchAsync(Batch(90, false)));
    ASSERT_FALSE(solved.empty());
    for (const auto& entry : solved) {
        const double arc = std::get<DirectionSolutionDetails::Arc>(entry.Solution.Detail).Degrees;
        EXPECT_NEAR(entry.Solution.Years, arc, 1e-9) << entry.ToString();
        // An arc of 30 degrees is 30 years, or 30 × 365.24219 = 10957.27 days after birth. The
        // tolerance of 1e-6 day is a little under a tenth of a second.
        EXPECT_NEAR(entry.Solution.Instant.JulianDayNbr(), m_natal.JulianDayNbr() + arc * TropicalYearDays, 1e-6);
    }
}

// A solar arc perfects when the promissor, advanced by the solar arc, reaches the significator's
// aspect point; with the true solar arc the Sun has moved that far in as many days after birth.
TEST_F(ArcDirectionServicesTest, SolarArcSolutionsBringThePromissorToTheAspectPoint) {
    const double natalJd = m_natal.JulianDayNbr();
    const auto naibod = SolarArc(SolarSettings(SolarArcRate::Naibod));
    for (const auto& entry : Await(naibod->SolveBatchAsync(Batch(80, false)))) {
        const auto& t = entry.Tuple;
        if (t.Promissor().Nbr >= 1000 || t.Significator().Nbr >= 1000) continue; // angles: no plain longitude
        // Ten years at this rate move the promissor by 9.856 degrees.
        const double directed = Longitude(t.Promissor().Nbr, natalJd) + entry.Solution.Years * NaibodDegreesPerYear;
        const double target = Longitude(t.Significator().Nbr, natalJd) + t.Aspect();
        // Both sides are brought into one circle and compared by separation, so 359.999 and 0.001
        // count as 0.002 apart and not as nearly a full turn.
        EXPECT_NEAR(ZodiacMath::SignedSeparation(ZodiacMath::Norm360(directed), ZodiacMath::Norm360(target)), 0.0, 1e-5)
            << entry.ToString();
    }

    const auto trueArc = SolarArc(SolarSettings(SolarArcRate::TrueSolarArc));
    const auto solved = Await(trueArc->SolveBatchAsync(Batch(80, false)));
    ASSERT_FALSE(solved.empty());
    const double natalSun = Longitude(0, natalJd);
    // Takes the solutions at 0, 7, 14 and so on, since each one checked costs another trip to the
    // pool for the Sun's longitude.
    for (std::size_t i = 0; i < solved.size(); i += 7) {
        const auto& solution = solved[i].Solution;
        const double arc = std::get<DirectionSolutionDetails::Arc>(solution.Detail).Degrees;
        // Two time scales meet here: for a solution at 30 years the Sun is read 30 days after
        // birth, while the direction itself falls 30 tropical years after birth. Norm360 gives no
        // negative values, hence the comparison with the arc's size.
        const double sunMoved = ZodiacMath::Norm360(Longitude(0, natalJd + solution.Years) - natalSun);
        EXPECT_NEAR(sunMoved, std::fabs(arc), 1e-6) << solved[i].ToString();
        EXPECT_NEAR(solution.Instant.JulianDayNbr(), natalJd + solution.Years * TropicalYearDays, 1e-6);
    }
}

TEST_F(ArcDirectionServicesTest, TheSolarArcAdapterPassesTheDisplacementThrough) {
    // A doubled arc and a 360 day year, so that a lost multiple or a wrong year length shows. Ten
    // years give 2 × 10 × 0.98564736 = 19.713 degrees.
    const auto naibod = SolarArc(SolarSettings(SolarArcRate::Naibod, ArcMultiple::Double, YearReckoning::Prophetic));
    EXPECT_EQ(naibod->YearDays(), 360.0);
    double displacement = 0.0;
    ASSERT_TRUE(naibod->TryDisplacementAt(10.0, displacement));
    EXPECT_NEAR(displacement, 2 * 10.0 * NaibodDegreesPerYear, 1e-6);
    EXPECT_NEAR(Await(naibod->ResolveDisplacementAtAsync(10.0)), displacement, 1e-12);
    // The daily rate already includes the multiple: 1.97129 degrees a year over 360 days is about
    // 0.005476 a day, and ten such years lead back to 19.713.
    EXPECT_NEAR(naibod->DisplacementRatePerDay() * 360.0 * 10.0, displacement, 1e-9);

    const auto trueArc = SolarArc(SolarSettings(SolarArcRate::TrueSolarArc));
    EXPECT_EQ(trueArc->YearDays(), TropicalYearDays);
    // The true arc needs the Sun's position, so there is no immediate answer; the asynchronous
    // call below has to provide it.
    EXPECT_FALSE(trueArc->TryDisplacementAt(10.0, displacement));
    const double natalJd = m_natal.JulianDayNbr();
    EXPECT_NEAR(Await(trueArc->ResolveDisplacementAtAsync(10.0)),
                ZodiacMath::Norm360(Longitude(0, natalJd + 10.0) - Longitude(0, natalJd)), 1e-6);
}

// An empty batch answers at once: even with the pool stopped it never waits for a worker.
TEST_F(ArcDirectionServicesTest, AnEmptyBatchReturnsAtOnceWithoutThePool) {
    // Solvers and the full batch are prepared while the pool still runs, so that only the batch
    // calls meet a stopped one.
    const std::vector<std::shared_ptr<IDirectionSolver>> solvers{Primary(PrimarySettings(DirectionKey::Naibod)),
                                                                 SolarArc(SolarSettings(SolarArcRate::TrueSolarArc))};
    const DirectionBatchRequest empty{std::make_shared<const std::vector<DirectionTuple>>(), 10};
    // A missing list counts as an empty one and must not be dereferenced.
    const DirectionBatchRequest absent{nullptr, 10};
    const auto full = Batch(10, false);

    SwissEphemerisThreadPool::Shutdown();
    // Shortens the wait for a pool that will not come, so the calls expected to fail do so
    // quickly.
    SwissEphemerisThreadPool::SetInitializationTimeoutForTesting(std::chrono::milliseconds(100));
    // A destructor does the clean-up, so it also runs if the test leaves early by an exception;
    // without it later tests would find no pool. The timeout goes back first, so that the restart
    // gets its full time.
    struct Restore {
        ~Restore() {
            SwissEphemerisThreadPool::SetInitializationTimeoutForTesting(SwissEphemerisThreadPool::DefaultInitializationTimeout);
            ServiceTesting::EnsurePool();
        }
    } restore;
    for (const auto& solver : solvers) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(Await(solver->SolveBatchAsync(empty)).empty());
        EXPECT_TRUE(Await(solver->SolveBatchAsync(absent)).empty());
        // The bound equals the shortened timeout, so a call that had waited for the pool could not
        // come in under it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
        // A batch with combinations does need the pool, and fails without it.
        EXPECT_THROW(Await(solver->SolveBatchAsync(full)), InvalidOperationException);
    }
}

TEST_F(ArcDirectionServicesTest, ACancelledBatchFails) {
    std::stop_source source;
    // Stopped before any batch is requested, so the result does not depend on how fast the pool
    // works.
    source.request_stop();
    for (const auto& solver : std::vector<std::shared_ptr<IDirectionSolver>>{
             Primary(PrimarySettings(DirectionKey::Naibod)), SolarArc(SolarSettings(SolarArcRate::Naibod))})
        EXPECT_THROW(Await(solver->SolveBatchAsync(Batch(50), source.get_token())), OperationCanceledException);
}

} // namespace
