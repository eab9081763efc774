// The secondary-progression service and its adapter: the scan span of a request, refusals before
// anything is built, the outcomes of single tuples, completion in 30-year steps up to 360 years, and
// batches numbered by pass.
#include "App/Services/SecondaryProgressionService.h"

#include "Common/Exceptions.h"
#include "EventFinders/PrimaryDirectionMath.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"
#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace Orrivel::Services {
namespace {

using Lumo::ChartContracts::DirectionTuple;
using Lumo::Controls::Charts::DirectionBatchRequest;
using Lumo::Controls::Charts::ISecondaryProgressionSolver;
using Lumo::Controls::Charts::SecondaryProgressionSolveRequest;
using Lumo::EventFinders::ProgressedAngles;
using Lumo::SwissEphemeris::Body;
using Lumo::SwissEphemeris::DateTimeUTC;
using Lumo::SwissEphemeris::DirectionMode;
using Lumo::SwissEphemeris::DirectionOmissionReason;
using Lumo::SwissEphemeris::ProgressedAngleMethod;
using Lumo::SwissEphemeris::ProgressionDayType;
using Lumo::SwissEphemeris::SecondaryProgressionRate;
using Lumo::SwissEphemeris::SecondaryProgressionSettings;
using Lumo::SwissEphemeris::YearReckoning;
namespace Outcomes = Lumo::Controls::Charts::DirectionSolveOutcomes;

// Each test describes a chart with Request(), has the service turn it into a solver adapter
// through Create(), and checks what the adapter answers. The adapter owns a table of passes
// scanned over a number of years. Solve and the counting calls read that table, while
// CompleteAsync, ExtendToAsync and the batches may lengthen it, so the order of calls within a
// test matters. Asynchronous work runs to its end through TestSupport::Await, which also raises
// any failure the task holds.
const Lumo::SwissEphemeris::EphemerisBodies& Catalogue() {
    // The function hands out a reference taken from this ephemeris, so the ephemeris has to
    // outlive the call. The static keeps it for the whole run and builds it once, on first use.
    static const auto ephemeris = Lumo::SwissEphemeris::EphemerisFactory::Build(
        Lumo::SwissEphemeris::ZodiacSystem::Tropical, Lumo::SwissEphemeris::CoordinateOrigin::Geocentric,
        Lumo::SwissEphemeris::ReferencePlane::Ecliptic);
    return ephemeris->Bodies();
}

Body B(int nbr) {
    return Catalogue().GetBody(nbr);
}

std::shared_ptr<const std::vector<Body>> Bodies(std::initializer_list<int> numbers) {
    auto list = std::make_shared<std::vector<Body>>();
    for (int nbr : numbers) list->push_back(B(nbr));
    return list;
}

// The birth is the same for each request; the bodies, the aspects, the length of the list and the
// displayed moment vary. The natal instant is left empty, so the service has to work it out from
// the wall-clock time and the time zone. A test that needs another instant sets it on the returned
// request.
SecondaryProgressionSolveRequest Request(std::initializer_list<int> progressed, std::initializer_list<int> natal,
                                         std::vector<double> aspects, int maxYears, DateTimeUTC displayed,
                                         ProgressedAngleMethod method = ProgressedAngleMethod::NaibodRightAscension,
                                         YearReckoning reckoning = YearReckoning::Tropical) {
    auto record = std::make_shared<Lumo::SwissEphemeris::NatalRecord>(
        "Ada", Lumo::SwissEphemeris::WallClockDateTime(1990, 6, 15, 10, 30), "America/New_York", "New York", 40.7128,
        -74.0060, 30.0);
    // The braces fill the members by position: first the inner group with frame, record,
    // wall-clock time and the empty natal instant, then the settings, bodies, aspects, years and
    // displayed moment. Two lists of the same type follow each other, progressed before natal, so
    // swapping them would still compile.
    SecondaryProgressionSolveRequest request{
        {Lumo::ChartEngine::ChartFrame{}, record, Lumo::SwissEphemeris::WallClockDateTime(1990, 6, 15, 10, 30),
         std::nullopt},
        SecondaryProgressionSettings(SecondaryProgressionRate::Secondary, 1.0, ProgressionDayType::Q2Standard, method,
                                     reckoning),
        Bodies(progressed),
        Bodies(natal),
        std::make_shared<const std::vector<double>>(std::move(aspects)),
        maxYears,
        displayed};
    return request;
}

// 1990-06-15 10:30 in New York (EDT) is 14:30 UT.
DateTimeUTC Birth() {
    return DateTimeUTC(1990, 6, 15, 14, 30, 0);
}

class SecondaryProgressionServiceTest : public ::testing::Test {
public:
    // The pool has to run before the first Create, because positions are computed on its work
    // items. Doing this once for the suite lets the tests share it.
    static void SetUpTestSuite() { TestSupport::EnsureEphemerisPool(2); }

protected:
    // Gives the adapter rather than the interface, because the tests also need members such as
    // ScannedYears and Solver. A refusal by the service leaves here as an exception from Await,
    // which is what lets a caller wrap Create in EXPECT_NO_THROW. The service is a local, so the
    // adapter must go on working after the service is gone.
    std::shared_ptr<SecondaryProgressionService::SolverAdapter> Create(SecondaryProgressionSolveRequest request) {
        SecondaryProgressionService service;
        auto task = service.CreateSolverAsync(std::move(request));
        auto solver = TestSupport::Await(std::move(task));
        // The cast yields null if the service ever returns another kind of solver.
        return std::dynamic_pointer_cast<SecondaryProgressionService::SolverAdapter>(solver);
    }
};

struct SpanCase {
    const char* Name;
    // Counted from Birth(); a negative number puts the displayed moment before the birth.
    double DisplayedDaysAfterBirth;
    int MaxYears;
    // Decides how many days make one year when the distance to the displayed moment is turned into
    // years.
    YearReckoning Reckoning;
    double Expected;
};
class ScanYearsTest : public ::testing::TestWithParam<SpanCase> {};
TEST_P(ScanYearsTest, CoversTheDisplayedMomentAndTheListButNever360Years) {
    const auto& c = GetParam();
    // The displayed moment is built from a Julian day, so a case can state its distance in days
    // without calendar arithmetic.
    auto request = Request({0}, {0}, {0.0}, c.MaxYears, DateTimeUTC(Birth().JulianDayNbr() + c.DisplayedDaysAfterBirth),
                           ProgressedAngleMethod::NaibodLongitude, c.Reckoning);
    EXPECT_NEAR(SecondaryProgressionService::ScanYears(request, Birth()), c.Expected, 1e-9);
}
// The expected span is the larger of the displayed distance and the list's years, cut at 360. For
// example, 50 * 365.24219 days is 50 tropical years and beats a list of 30, while 1000 days before
// birth is negative and leaves the list's 90. The prophetic case has 72 * 360 = 25920 days, which
// is 72 years of 360 days but only about 71 tropical ones, so it fails if the reckoning is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Spans, ScanYearsTest,
    ::testing::Values(SpanCase{"FourHundredYearsLater", 400 * 365.24219, 90, YearReckoning::Tropical, 360.0},
                      SpanCase{"BeforeBirth", -1000.0, 90, YearReckoning::Tropical, 90.0},
                      SpanCase{"DisplayedBeyondTheList", 50 * 365.24219, 30, YearReckoning::Tropical, 50.0},
                      SpanCase{"ListBeyondTheDisplayed", 10 * 365.24219, 30, YearReckoning::Tropical, 30.0},
                      SpanCase{"PropheticYears", 72 * 360.0, 30, YearReckoning::Prophetic, 72.0},
                      SpanCase{"ListOver360", 0.0, 500, YearReckoning::Tropical, 360.0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SecondaryProgressionServiceTest, ASolverIsScannedToTheDisplayedMomentOrTheListWhicheverIsLater) {
    auto request = Request({0}, {0}, {90.0}, 20, DateTimeUTC(Birth().JulianDayNbr() + 400 * 365.24219));
    request.NatalInstant = Birth();
    const auto solver = Create(request);
    // Only a lower bound is checked, because the scan moves in steps and may end a little past the
    // requested span.
    EXPECT_GE(solver->ScannedYears(), 360.0);

    auto early = Request({0}, {0}, {90.0}, 20, DateTimeUTC(Birth().JulianDayNbr() - 10.0));
    const auto small = Create(early); // natal instant from the wall-clock time in New York
    EXPECT_GE(small->ScannedYears(), 20.0);
    // The displayed moment lies before the birth, so the list's 20 years decide. The upper bound
    // leaves room for the last scan step but would catch a table grown to some larger default.
    EXPECT_LT(small->ScannedYears(), 21.0);
    // No natal instant was given here, so this holds only if 10:30 in New York was converted with
    // the summer-time offset to 14:30 UT.
    EXPECT_NEAR(small->Solver()->Frame().JulianDay, Birth().JulianDayNbr(), 1e-9);
}

TEST_F(SecondaryProgressionServiceTest, AnUnsupportedAngleMethodIsRefusedBeforeAnythingIsBuilt) {
    // The value 4 is cast in because it is no supported method. Body 1000 is a progressed angle,
    // and its presence is what makes the method matter.
    auto request = Request({1000, 0}, {0}, {0.0}, 10, Birth(), static_cast<ProgressedAngleMethod>(4));
    SecondaryProgressionService service;
    auto task = service.CreateSolverAsync(request);
    // The task is finished as soon as the call returns, so the refusal did not wait for pool work.
    // The call itself does not throw; the exception stays in the task until Await takes it out.
    EXPECT_TRUE(task.isReady());
    try {
        TestSupport::Await(std::move(task));
        FAIL() << "no failure";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "Settings");
        EXPECT_EQ(e.Message(), "Unsupported progressed angle method.");
        EXPECT_EQ(e.ActualValue(), std::optional<std::string>("4"));
    }
    // Without a progressed angle the method is never used.
    auto bodiesOnly = Request({0}, {0}, {0.0}, 10, Birth(), static_cast<ProgressedAngleMethod>(4));
    EXPECT_NO_THROW(Create(bodiesOnly));
}

TEST_F(SecondaryProgressionServiceTest, RefusalsNameTheirParameters) {
    auto noAspects = Request({0}, {0}, {0.0}, 10, Birth());
    noAspects.Aspects = nullptr;
    SecondaryProgressionService service;
    try {
        // Both the call and the wait sit inside the try, so the test accepts a refusal raised at
        // either point.
        TestSupport::Await(service.CreateSolverAsync(noAspects));
        FAIL() << "no failure";
    } catch (const Lumo::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "aspects");
    }
    auto noRecord = Request({0}, {0}, {0.0}, 10, Birth());
    noRecord.NatalRecord = nullptr;
    try {
        TestSupport::Await(service.CreateSolverAsync(noRecord));
        FAIL() << "no failure";
    } catch (const Lumo::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "natalRecord");
    }
    // A tuple cannot carry occurrence 0; the solver refuses it by its own name.
    EXPECT_THROW(DirectionTuple(B(0), B(0), 90.0, DirectionMode::Direct, 0), Lumo::ArgumentOutOfRangeException);
    const auto solver = Create(Request({0}, {0}, {90.0}, 10, Birth()));
    Lumo::EventFinders::ProgressionPerfection perfection;
    try {
        // Passes are numbered from 1. Asking for 0 is a caller's mistake and throws, instead of
        // being answered through the return value.
        solver->Solver()->TryFind(B(0), B(0), 90.0, 0, perfection);
        FAIL() << "no failure";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "occurrence");
    }
}

TEST_F(SecondaryProgressionServiceTest, SolveAnswersFromTheTableWithoutTheEphemeris) {
    // The progressed Sun squares the natal Sun after about 91 years of life.
    const auto solver = Create(Request({0}, {0, 1}, {90.0}, 100, Birth()));
    // The first body is the progressed one, the second the natal one. With no occurrence given the
    // tuple means the first pass, which is why it is compared below with TryFind for occurrence 1.
    const DirectionTuple square(B(0), B(0), 90.0, DirectionMode::Direct);
    const auto solved = solver->Solve(square);
    ASSERT_TRUE(std::holds_alternative<Outcomes::Solved>(solved)) << Lumo::Controls::Charts::ToString(solved);
    const auto& solution = std::get<Outcomes::Solved>(solved).Solution;
    // The Sun moves about 0.986 degrees a day and a day stands for a year, so 90 degrees take
    // roughly 91 years. The tolerance of 3 covers its uneven speed over the year.
    EXPECT_NEAR(solution.Years, 91.0, 3.0);
    Lumo::EventFinders::ProgressionPerfection perfection;
    ASSERT_TRUE(solver->Solver()->TryFind(B(0), B(0), 90.0, 1, perfection));
    // Exact equality is intended: both values are read from the same table entry, so there is no
    // rounding to allow for.
    EXPECT_EQ(solution.Instant.JulianDayNbr(), perfection.EventJulDayNbr);
    EXPECT_EQ(solution.LocalDateTime, solution.Instant.ToDateTimeWholeSeconds("America/New_York"));
    const auto& detail = std::get<Lumo::Controls::Charts::DirectionSolutionDetails::Progression>(solution.Detail);
    // A solution carries two moments: the event in the person's life, about 91 years after birth,
    // and the progressed moment in the ephemeris, about 91 days after birth.
    EXPECT_EQ(detail.ProgressedInstant.JulianDayNbr(), perfection.ProgressedJulDayNbr);
    EXPECT_EQ(detail.Motion, Lumo::SwissEphemeris::MotionState::Direct);

    // The second square is beyond the table for now; unknown bodies and aspects are not this solver's.
    EXPECT_TRUE(std::holds_alternative<Outcomes::Pending>(solver->Solve(square.WithOccurrence(2))));
    // Pending means that a longer table may still hold the pass: the second square falls at
    // roughly 270 years, past the 100 scanned but below the limit of 360. Unavailable, checked
    // next, means that the request never contained the body or aspect, so no scan could help.
    EXPECT_EQ(solver->Solve(square.WithOccurrence(2)), (Lumo::Controls::Charts::DirectionSolveOutcome{Outcomes::Pending{}}));
    EXPECT_TRUE(std::holds_alternative<Outcomes::Unavailable>(solver->Solve(DirectionTuple(B(2), B(0), 90.0, DirectionMode::Direct))));
    EXPECT_TRUE(std::holds_alternative<Outcomes::Unavailable>(solver->Solve(DirectionTuple(B(0), B(5), 90.0, DirectionMode::Direct))));
    EXPECT_TRUE(std::holds_alternative<Outcomes::Unavailable>(solver->Solve(DirectionTuple(B(0), B(0), 45.0, DirectionMode::Direct))));
}

TEST_F(SecondaryProgressionServiceTest, CompleteAsyncGrowsTheTableThirtyYearsAtATimeUntilThePassIsFound) {
    const auto solver = Create(Request({0}, {0}, {90.0}, 10, Birth()));
    const DirectionTuple square(B(0), B(0), 90.0, DirectionMode::Direct);
    const auto pending = solver->Solve(square);
    ASSERT_TRUE(std::holds_alternative<Outcomes::Pending>(pending));
    // Has to be read before CompleteAsync, which lengthens this same table.
    const double initial = solver->ScannedYears();
    auto task = solver->CompleteAsync(square, std::get<Outcomes::Pending>(pending));
    const auto outcome = TestSupport::Await(std::move(task));
    ASSERT_TRUE(std::holds_alternative<Outcomes::Solved>(outcome));
    const double years = std::get<Outcomes::Solved>(outcome).Solution.Years;
    // About 10 → 40 → 70 → 100, each extension 30 years beyond the span reached (which a scan may pass
    // by up to one half-year step): the third is the first past the square.
    EXPECT_GT(years, initial + 60.0);
    EXPECT_GE(solver->ScannedYears(), initial + 90.0);
    // With the lower bound above, this shows that exactly three extensions ran; a fourth would add
    // another 30 years and break the limit.
    EXPECT_LE(solver->ScannedYears(), initial + 90.0 + 3 * 0.5 + 1e-9);
}

TEST_F(SecondaryProgressionServiceTest, CompleteAsyncBeyondWhat360YearsHoldEndsOmittedBeyondSpan) {
    // The progressed Sun returns to its natal place only after about 365 years.
    const auto solver = Create(Request({0}, {0}, {0.0, 90.0}, 10, Birth()));
    // The Sun stands on its natal place at birth itself, yet that start is not counted as a pass;
    // otherwise occurrence 1 would be found at year 0. The aspect 90 is in the request as well, so
    // that the square asked for at the end is omitted and not merely unavailable.
    const DirectionTuple conjunction(B(0), B(0), 0.0, DirectionMode::Direct);
    // A fresh Pending is enough to start the completion; Solve need not be called first.
    auto task = solver->CompleteAsync(conjunction, Outcomes::Pending{});
    const auto outcome = TestSupport::Await(std::move(task));
    EXPECT_EQ(outcome, (Lumo::Controls::Charts::DirectionSolveOutcome{Outcomes::Omitted{DirectionOmissionReason::BeyondSpan}}));
    EXPECT_GE(solver->ScannedYears(), 360.0);
    // Once the table is full, Solve answers the same without waiting.
    EXPECT_EQ(solver->Solve(conjunction), outcome);
    // And the fifth square, which 360 years do not hold either.
    EXPECT_TRUE(std::holds_alternative<Outcomes::Omitted>(
        solver->Solve(DirectionTuple(B(0), B(0), 90.0, DirectionMode::Direct, 5))));
}

// Regression: for a birth shortly before the last supported date, a fast rate's table cannot reach
// its span. Completion and batches failed with the scan's refusal; the table now ends where the
// dates end, and a pass beyond that is omitted as beyond the span, like one beyond 360 years.
TEST_F(SecondaryProgressionServiceTest, ABirthNearTheLastSupportedDateEndsOmittedBeyondSpanWithoutAFailure) {
    auto request = Request({0}, {0}, {0.0}, 10, DateTimeUTC(3499, 9, 1, 12, 0, 0));
    // The explicit instant takes precedence over the 1990 birth in the record, so the scan starts
    // close to the end of the supported dates.
    request.NatalInstant = DateTimeUTC(3499, 9, 1, 12, 0, 0);
    request.Settings = SecondaryProgressionSettings(SecondaryProgressionRate::Minor, 1.0, ProgressionDayType::Q2Standard,
                                                    ProgressedAngleMethod::NaibodRightAscension, YearReckoning::Tropical);
    const auto solver = Create(request);
    const double limit = solver->Solver()->ScanLimitYears();
    EXPECT_GT(limit, 0.0);
    // The limit is below the 10 years of the list, which proves that the dates and not the request
    // ended the table.
    EXPECT_LT(limit, 10.0);
    EXPECT_LE(solver->Solver()->ProgressedJulianDayAt(solver->ScannedYears()),
              Lumo::SwissEphemeris::DateBounds::Max().JulianDayNbr());

    const DirectionTuple conjunction(B(0), B(0), 0.0, DirectionMode::Direct);
    const auto omitted =
        Lumo::Controls::Charts::DirectionSolveOutcome{Outcomes::Omitted{DirectionOmissionReason::BeyondSpan}};
    auto task = solver->CompleteAsync(conjunction, Outcomes::Pending{});
    EXPECT_EQ(TestSupport::Await(std::move(task)), omitted);
    EXPECT_EQ(solver->Solve(conjunction), omitted);

    auto combinations = std::make_shared<std::vector<DirectionTuple>>(std::vector<DirectionTuple>{conjunction});
    auto batch = solver->SolveBatchAsync(DirectionBatchRequest{combinations, 90});
    // A pass that cannot be reached is left out of a batch, so the result is empty and no
    // exception is raised.
    EXPECT_TRUE(TestSupport::Await(std::move(batch)).empty());
    // Asking for far more than the dates allow must end quietly, with the table still at its
    // limit.
    auto extend = solver->ExtendToAsync(360.0);
    TestSupport::Await(std::move(extend));
    EXPECT_LE(solver->ScannedYears(), limit + 1.0);
}

TEST_F(SecondaryProgressionServiceTest, ABatchListsEveryPassWithinItsYearsNumberedByPass) {
    // The progressed Moon returns to its natal place every sidereal month of days: about 27.3 years.
    const auto solver = Create(Request({1, 0}, {1, 0}, {0.0}, 10, Birth()));
    auto combinations = std::make_shared<std::vector<DirectionTuple>>();
    combinations->emplace_back(B(1), B(1), 0.0, DirectionMode::Direct);
    combinations->emplace_back(B(3), B(1), 0.0, DirectionMode::Direct); // not progressed: left out
    combinations->emplace_back(B(0), B(0), 0.0, DirectionMode::Direct); // no pass within the years
    // The table starts with about 10 years, so the batch has to lengthen it to 60 before it can
    // answer.
    DirectionBatchRequest batch{combinations, 60};
    auto task = solver->SolveBatchAsync(batch);
    const auto solved = TestSupport::Await(std::move(task));
    // Two passes fit, at about 27.3 and 54.6 years; the third would come near 81.9. The two other
    // combinations add nothing.
    ASSERT_EQ(solved.size(), 2u);
    EXPECT_EQ(solved[0].Tuple, (*combinations)[0].WithOccurrence(1));
    EXPECT_EQ(solved[1].Tuple, (*combinations)[0].WithOccurrence(2));
    EXPECT_NEAR(solved[0].Solution.Years, 27.3, 0.3);
    EXPECT_NEAR(solved[1].Solution.Years, 54.6, 0.6);
    EXPECT_GE(solver->ScannedYears(), 60.0);

    // The same answers one by one through the sequential procedure.
    auto sequential = solver->SolveBatchSequentiallyAsync(
        DirectionBatchRequest{std::make_shared<std::vector<DirectionTuple>>(
                                  std::vector<DirectionTuple>{(*combinations)[0], (*combinations)[0].WithOccurrence(2)}),
                              60});
    // The batch expands one combination into its passes, whereas the sequential request names each
    // pass as its own tuple. Full equality covers the tuples, the solutions and their order.
    EXPECT_EQ(TestSupport::Await(std::move(sequential)), solved);
}

TEST_F(SecondaryProgressionServiceTest, TheTablePassThroughsCountByTupleInsideTheScannedSpanOnly) {
    const auto solver = Create(Request({1}, {1}, {0.0}, 60, Birth()));
    const DirectionTuple conjunction(B(1), B(1), 0.0, DirectionMode::Direct);
    // The Moon's passes lie near 27.3 and 54.6 years, so none has happened by year 20 and one by
    // year 40; the next after year 40 is therefore number 2.
    EXPECT_EQ(solver->CountAtOrBefore(conjunction, 20.0), 0);
    EXPECT_EQ(solver->CountAtOrBefore(conjunction, 40.0), 1);
    EXPECT_EQ(solver->OccurrenceAfter(conjunction, 40.0), 2);
    // The table reaches 60 years plus at most a half-year step, so 61 lies outside it. A count
    // there could miss a pass, hence the exception instead of a number.
    EXPECT_THROW(solver->CountAtOrBefore(conjunction, 61.0), Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(solver->OccurrenceAfter(conjunction, 61.0), Lumo::ArgumentOutOfRangeException);
    auto extend = solver->ExtendToAsync(70.0);
    TestSupport::Await(std::move(extend));
    // The answer is the count so far plus one: two passes by year 61 give 3. The third pass
    // itself, near year 82, need not be in the table.
    EXPECT_EQ(solver->OccurrenceAfter(conjunction, 61.0), 3);
    // At this rate one day after birth stands for one year of life, so year 10 is the birth's
    // Julian day plus 10.
    EXPECT_DOUBLE_EQ(solver->ProgressedJulianDayAt(10.0), Birth().JulianDayNbr() + 10.0);
    EXPECT_DOUBLE_EQ(solver->YearDays(), 365.24219);
}

TEST_F(SecondaryProgressionServiceTest, AnglesComeAtOnceForNaibodAndFromThePoolForTheSolarArc) {
    const auto naibod = Create(Request({1001}, {0}, {0.0}, 1, Birth()));
    ProgressedAngles angles;
    // Year 5 lies beyond the one-year list on purpose: angles are computed for the moment asked
    // and are not bound to the scanned span.
    ASSERT_TRUE(naibod->TryAnglesAt(5.0, angles));
    auto resolved = naibod->ResolveAnglesAtAsync(5.0);
    EXPECT_EQ(TestSupport::Await(std::move(resolved)), angles);

    const auto solarArc = Create(Request({1001}, {0}, {0.0}, 1, Birth(), ProgressedAngleMethod::SolarArcRightAscension));
    // Filled with values that differ from the defaults, so the check below can tell that a failed
    // TryAnglesAt resets its output and does not leave it untouched.
    angles = ProgressedAngles{1.0, 2.0, Lumo::SwissEphemeris::MotionState::Retrograde};
    EXPECT_FALSE(solarArc->TryAnglesAt(5.0, angles));
    EXPECT_EQ(angles, (ProgressedAngles{0.0, 0.0, Lumo::SwissEphemeris::MotionState::Direct}));
    auto sampled = solarArc->ResolveAnglesAtAsync(5.0);
    const ProgressedAngles fromPool = TestSupport::Await(std::move(sampled));
    EXPECT_GE(fromPool.Midheaven, 0.0);
    EXPECT_LT(fromPool.Midheaven, 360.0);
    // Five years of solar arc move the Midheaven about five degrees from the Naibod one's start.
    ProgressedAngles atBirth;
    ASSERT_TRUE(naibod->TryAnglesAt(0.0, atBirth));
    // Norm180 brings the difference into the half-turn around zero, so a Midheaven that passes
    // from 359 to 4 degrees counts as 5 and not as -355.
    EXPECT_NEAR(Lumo::EventFinders::PrimaryDirectionMath::Norm180(fromPool.Midheaven - atBirth.Midheaven), 4.8, 0.5);
}

} // namespace
} // namespace Orrivel::Services
