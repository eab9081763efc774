/*
 * Finds secondary progressions from a table of perfections that covers a growing number of years
 * after birth. CreateSolverAsync validates the request, chooses the first span and has the table
 * built on a worker. The adapter answers Solve from the years scanned so far and reports Pending
 * while more could be scanned; CompleteAsync then extends the table until the pass turns up or the
 * limit is reached. SolveBatchAsync extends first and reads afterwards. The engine solver is the
 * shared state, so an extension made for one call also serves later ones.
 */
#include "App/Services/SecondaryProgressionService.h"

#include "App/Services/DirectionServiceSupport.h"

#include "Common/Exceptions.h"
#include "EventFinders/YearReckoningMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orrivel::Services {

using Lumo::ChartContracts::DirectionTuple;
using Lumo::Controls::Charts::DirectionBatchRequest;
using Lumo::Controls::Charts::DirectionSolution;
using Lumo::Controls::Charts::DirectionSolveOutcome;
using Lumo::Controls::Charts::SecondaryProgressionSolveRequest;
using Lumo::Controls::Charts::SolvedDirection;
using Lumo::EventFinders::ProgressedAngles;
using Lumo::EventFinders::ProgressionPerfection;
using Lumo::EventFinders::SecondaryProgressionSolver;
using Lumo::SwissEphemeris::DateTimeUTC;
namespace Outcomes = Lumo::Controls::Charts::DirectionSolveOutcomes;

namespace {
// The table grows this many years at a time while a pass is looked for.
constexpr double CompletionStepYears = 30.0;
} // namespace

// ---- service ---------------------------------------------------------------------------------

double SecondaryProgressionService::ScanYears(const SecondaryProgressionSolveRequest& request,
                                              const DateTimeUTC& natalInstant) {
    const double daysPerYear = Lumo::EventFinders::YearReckoningMath::YearDays(request.Settings.YearReckoning());
    // Negative when the displayed instant lies before birth; the inner max below turns that into
    // zero.
    const double displayed = (request.DisplayedInstant.JulianDayNbr() - natalInstant.JulianDayNbr()) / daysPerYear;
    // The span covers both the requested years and the displayed moment. With MaxYears 90, a chart
    // displayed 120 years after birth gives 120 and one displayed 10 years before birth gives 90,
    // unless MaxScanYears is lower.
    return std::min(SecondaryProgressionSolver::MaxScanYears,
                    std::max(static_cast<double>(request.MaxYears), std::max(0.0, displayed)));
}

QCoro::Task<std::shared_ptr<Lumo::Controls::Charts::ISecondaryProgressionSolver>>
SecondaryProgressionService::CreateSolverAsync(SecondaryProgressionSolveRequest request, std::stop_token token) {
    // The natal instant is read from the record, so a missing record is refused before anything else.
    if (!request.NatalRecord) throw Lumo::ArgumentNullException("The solver needs a natal record.", "natalRecord");
    auto ephemeris = Detail::BuildEphemeris(request.Frame);
    const DateTimeUTC natalInstant = Detail::ResolveNatalInstant(request);

    const double scanYears = ScanYears(request, natalInstant);
    auto lists = SecondaryProgressionSolver::Validate(ephemeris, request.NatalRecord, natalInstant,
                                                      request.ProgressedBodies, request.NatalBodies, request.Aspects);
    SecondaryProgressionSolver::ValidateSpan(scanYears, "scanYears");
    const auto rates = SecondaryProgressionSolver::ResolveRates(request.Settings);
    const auto method = request.Settings.AngleMethod();
    // Methods numbered above 3 are refused only when a diurnal angle is among the progressed
    // bodies; without one, method 4 passes this check. The refusal comes before any work is sent
    // to the worker.
    if (SecondaryProgressionSolver::ProgressesADiurnalAngle(lists.ProgressedBodies) &&
        static_cast<std::int32_t>(method) > 3)
        throw SecondaryProgressionSolver::UnsupportedAngleMethod(method);

    // Copied before the await, so a later change to the shared record does not alter the zone in
    // which the adapter writes its dates.
    const std::string timeZoneId = request.NatalRecord->TimeZoneId();
    auto create = SecondaryProgressionSolver::CreateOnWorkerAsync(std::move(ephemeris), request.NatalRecord,
                                                                  natalInstant, request.Settings, rates,
                                                                  std::move(lists), scanYears, std::move(token));
    auto solver = co_await create;
    co_return std::make_shared<SolverAdapter>(std::move(solver), timeZoneId);
}

// ---- adapter ---------------------------------------------------------------------------------

SecondaryProgressionService::SolverAdapter::SolverAdapter(std::shared_ptr<SecondaryProgressionSolver> solver,
                                                          std::string timeZoneId)
    : m_solver(std::move(solver)), m_timeZoneId(std::move(timeZoneId)) {
    // Tests the member, because the parameter has already been moved from.
    if (!m_solver) throw Lumo::ArgumentNullException("The adapter needs a solver.", "solver");
}

double SecondaryProgressionService::SolverAdapter::YearDays() const {
    return m_solver->DaysPerYear();
}

// The roles are not interchangeable: the promissor must be among the progressed bodies and the
// significator among the natal ones. A negative aspect index marks an aspect the solver was not
// built with.
bool SecondaryProgressionService::SolverAdapter::Covers(const DirectionTuple& tuple) const {
    return m_solver->HasProgressedBody(tuple.Promissor().Nbr) && m_solver->HasNatalBody(tuple.Significator().Nbr) &&
           m_solver->AspectIndex(tuple.Aspect()) >= 0;
}

DirectionSolution SecondaryProgressionService::SolverAdapter::Complete(const ProgressionPerfection& perfection) const {
    const DateTimeUTC instant(perfection.EventJulDayNbr);
    // Two moments are kept apart here. The solution is dated by the event in life, while the
    // progressed moment, at which the bodies stand in aspect, goes into the details.
    return DirectionSolution{perfection.ElapsedYears, instant, instant.ToDateTimeWholeSeconds(m_timeZoneId),
                             Lumo::Controls::Charts::DirectionSolutionDetails::Progression{
                                 DateTimeUTC(perfection.ProgressedJulDayNbr), perfection.Motion}};
}

// The order of the tests decides the answer. If the third pass is asked for and 90 scanned years
// hold two, the result is Pending under a limit of 360 and becomes BeyondSpan once all 360 are
// scanned.
DirectionSolveOutcome SecondaryProgressionService::SolverAdapter::Solve(const DirectionTuple& tuple) {
    if (!Covers(tuple)) return Outcomes::Unavailable{};
    ProgressionPerfection perfection;
    if (m_solver->TryFind(tuple.Promissor(), tuple.Significator(), tuple.Aspect(), tuple.Occurrence(), perfection))
        return Outcomes::Solved{Complete(perfection)};
    if (m_solver->ScannedYears() < m_solver->ScanLimitYears()) return Outcomes::Pending{};
    return Outcomes::Omitted{Lumo::SwissEphemeris::DirectionOmissionReason::BeyondSpan};
}

QCoro::Task<DirectionSolveOutcome> SecondaryProgressionService::SolverAdapter::CompleteAsync(
    DirectionTuple tuple, Outcomes::Pending /*pending*/, std::stop_token token) {
    const std::int32_t occurrence = tuple.Occurrence();
    // Zero would pass the size test below and then wrap around to a huge index; a negative number
    // would become a huge count and force a scan up to the limit.
    if (occurrence < 1)
        throw Lumo::ArgumentOutOfRangeException(
            "occurrence ('" + std::to_string(occurrence) + "') must be greater than or equal to '1'.", "occurrence",
            Lumo::ArgumentOutOfRangeException::Value{std::to_string(occurrence)});
    for (;;) {
        // Fetched again in each round, since the extension at the end of the loop can add passes.
        const auto list = m_solver->Perfections(tuple.Promissor(), tuple.Significator(), tuple.Aspect());
        if (list->size() >= static_cast<std::size_t>(occurrence))
            co_return Outcomes::Solved{Complete((*list)[static_cast<std::size_t>(occurrence) - 1])};
        // The limit is 360 years, or where the supported dates end for a birth close to them.
        const double scanned = m_solver->ScannedYears();
        const double limit = m_solver->ScanLimitYears();
        if (scanned >= limit)
            co_return Outcomes::Omitted{Lumo::SwissEphemeris::DirectionOmissionReason::BeyondSpan};
        // Grows in steps so that an early pass does not cost a full scan: from 90 the table goes
        // to 120, then 150, and from 345 it stops at a limit of 360. The loop ends because
        // ScannedYears rises with each extension. The token is copied, as the next round needs it
        // again.
        auto extend = m_solver->ExtendToAsync(std::min(limit, scanned + CompletionStepYears), token);
        co_await extend;
    }
}

QCoro::Task<std::vector<SolvedDirection>>
SecondaryProgressionService::SolverAdapter::SolveBatchAsync(DirectionBatchRequest batch, std::stop_token token) {
    // The table is extended before any combination is read, so all of them are answered from at
    // least the batch's years.
    auto extend = m_solver->ExtendToAsync(static_cast<double>(batch.MaxYears), token);
    co_await extend;
    std::vector<SolvedDirection> solved;
    if (!batch.Combinations) co_return solved;
    // Only a first estimate, as a combination can yield several directions or none.
    solved.reserve(batch.Combinations->size());
    for (const DirectionTuple& combination : *batch.Combinations) {
        Lumo::ThrowIfCancellationRequested(token);
        if (!Covers(combination)) continue;
        const auto list = m_solver->Perfections(combination.Promissor(), combination.Significator(),
                                                combination.Aspect());
        // Every pass in the table is considered, whatever occurrence the combination carries. A
        // combination with three passes can give three directions, numbered by the pass and not by
        // the input.
        for (const ProgressionPerfection& perfection : *list) {
            DirectionSolution solution = Complete(perfection);
            // An earlier call may have scanned further than this batch asks for, so each solution
            // is put to the batch before it is kept.
            if (!batch.Admits(solution)) continue;
            solved.push_back(SolvedDirection{
                combination.WithOccurrence(DirectionTuple::RequireOccurrence(perfection.Occurrence)),
                std::move(solution)});
        }
    }
    co_return solved;
}

bool SecondaryProgressionService::SolverAdapter::TryAnglesAt(double years, ProgressedAngles& angles) const {
    ProgressedAngles found;
    if (!m_solver->TryAnglesAt(years, found)) {
        // On failure the output is overwritten with zeros and direct motion. These look like real
        // positions, so the caller has to check the return value.
        angles = ProgressedAngles{0.0, 0.0, Lumo::SwissEphemeris::MotionState::Direct};
        return false;
    }
    angles = ProgressedAngles{found.Midheaven, found.Ascendant, found.AscendantMotion};
    return true;
}

// The awaited counterpart of TryAnglesAt, for years that it cannot answer at once.
QCoro::Task<ProgressedAngles> SecondaryProgressionService::SolverAdapter::ResolveAnglesAtAsync(
    double years, std::stop_token token) const {
    auto resolve = m_solver->ResolveAnglesAtAsync(years, std::move(token));
    const ProgressedAngles found = co_await resolve;
    co_return ProgressedAngles{found.Midheaven, found.Ascendant, found.AscendantMotion};
}

double SecondaryProgressionService::SolverAdapter::ScannedYears() const {
    return m_solver->ScannedYears();
}

// While ScannedYears is below this value, ExtendToAsync can still lengthen the table; at the
// limit, a pass not found is final.
double SecondaryProgressionService::SolverAdapter::ScanLimitYears() const {
    return m_solver->ScanLimitYears();
}

QCoro::Task<void> SecondaryProgressionService::SolverAdapter::ExtendToAsync(double years, std::stop_token token) {
    auto extend = m_solver->ExtendToAsync(years, std::move(token));
    co_await extend;
}

std::int32_t SecondaryProgressionService::SolverAdapter::OccurrenceAfter(const DirectionTuple& tuple,
                                                                         double elapsedYears) const {
    return m_solver->OccurrenceAfter(tuple.Promissor(), tuple.Significator(), tuple.Aspect(), elapsedYears);
}

std::int32_t SecondaryProgressionService::SolverAdapter::CountAtOrBefore(const DirectionTuple& tuple,
                                                                         double elapsedYears) const {
    // Beyond the scanned years the table may lack passes, and the count would come out too low
    // without any sign of it. OccurrenceAfter makes no such check here.
    m_solver->RequireWithinScannedSpan(elapsedYears);
    return m_solver->CountAtOrBefore(tuple.Promissor(), tuple.Significator(), tuple.Aspect(), elapsedYears);
}

double SecondaryProgressionService::SolverAdapter::ProgressedJulianDayAt(double years) const {
    return m_solver->ProgressedJulianDayAt(years);
}

} // namespace Orrivel::Services
