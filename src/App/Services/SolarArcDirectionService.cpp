/*
 * Direction tuples become dated solutions in two steps: the engine solver turns a tuple into an
 * arc, then the arc into years from which the Julian day follows. CreateSolverAsync validates the
 * request, builds the engine solver on a worker and wraps it in the adapter. With a constant rate
 * the adapter dates an arc at once through TryComplete; for the true solar arc that step goes
 * through CompleteArcAsync. The asynchronous methods work on their own shared reference to the
 * solver, not on the adapter's member.
 */
#include "App/Services/SolarArcDirectionService.h"

#include "App/Services/DirectionServiceSupport.h"

namespace Orrivel::Services {

using Lumo::ChartContracts::DirectionTuple;
using Lumo::Controls::Charts::DirectionBatchRequest;
using Lumo::Controls::Charts::DirectionSolution;
using Lumo::Controls::Charts::ISolarArcDirectionSolver;
using Lumo::Controls::Charts::SolvedDirection;
using Lumo::EventFinders::SolarArcDirectionSolver;

SolarArcDirectionService::SolverAdapter::SolverAdapter(std::shared_ptr<SolarArcDirectionSolver> solver,
                                                       std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> ephemeris,
                                                       std::shared_ptr<Lumo::SwissEphemeris::NatalRecord> natalRecord)
    : ArcSolverAdapter(std::move(solver), std::move(ephemeris), std::move(natalRecord)) {}

// The omission reason is left unset, so a false result carries no explanation from here.
bool SolarArcDirectionService::SolverAdapter::TrySolveArc(const DirectionTuple& tuple, double& arc,
                                                          Lumo::SwissEphemeris::DirectionOmissionReason&) {
    return m_solver->TrySolveArc(tuple.Promissor(), tuple.Significator(), tuple.Aspect(), arc);
}

std::optional<DirectionSolution> SolarArcDirectionService::SolverAdapter::TryComplete(const DirectionTuple&,
                                                                                      double arc) {
    // An empty result has two meanings: the arc has to be completed on the worker, or no years
    // were found for it. CompletesOnWorker tells them apart.
    if (CompletesOnWorker()) return std::nullopt;
    double years = 0.0;
    if (!m_solver->TryResolveYears(arc, years)) return std::nullopt;
    // The Julian day is computed from the same years that go into the solution, so date and
    // elapsed time agree.
    return Detail::TryArcSolution(m_solver->JulianDayAt(years), years, arc, m_natalTimeZoneId);
}

bool SolarArcDirectionService::SolverAdapter::CompletesOnWorker() const {
    return m_solver->RateResolver().IsTrueSolarArc();
}

QCoro::Task<std::optional<DirectionSolution>>
SolarArcDirectionService::SolverAdapter::CompleteArcAsync(DirectionTuple, double arc, std::stop_token token) {
    // Held across the await: the view model may let the adapter go while the pool works.
    const auto solver = m_solver;
    // The zone is copied for the same reason; nothing after the await may read a member of the
    // adapter.
    const std::string zone = m_natalTimeZoneId;
    auto resolve = solver->ResolveYearsAsync(arc, std::move(token));
    const std::optional<double> years = co_await resolve;
    // No years for the arc means no solution, the same answer that TryComplete gives.
    if (!years) co_return std::nullopt;
    co_return Detail::TryArcSolution(solver->JulianDayAt(*years), *years, arc, zone);
}

QCoro::Task<std::vector<SolvedDirection>>
SolarArcDirectionService::SolverAdapter::SolveBatchAsync(DirectionBatchRequest batch, std::stop_token token) {
    const auto solver = m_solver;
    // The first function turns a tuple into its arc and the second turns that arc into years. Both
    // capture the solver by shared pointer instead of the adapter, so they stay usable if the
    // adapter is released while the batch runs.
    Detail::ArcBatchWork work = BatchWork(
        [solver](const DirectionTuple& tuple, double& arc) {
            return solver->TrySolveArc(tuple.Promissor(), tuple.Significator(), tuple.Aspect(), arc);
        },
        // On the worker the true solar arc samples the Sun directly.
        [solver](const DirectionTuple&, double arc, double& years) { return solver->ResolveYears(arc, years); });
    auto run = Detail::SolveArcBatchAsync(std::move(batch), std::move(work), std::move(token));
    co_return co_await run;
}

double SolarArcDirectionService::SolverAdapter::YearDays() const { return m_solver->DaysPerYear(); }

bool SolarArcDirectionService::SolverAdapter::TryDisplacementAt(double years, double& displacement) const {
    return m_solver->TryDisplacementAt(years, displacement);
}

QCoro::Task<double> SolarArcDirectionService::SolverAdapter::ResolveDisplacementAtAsync(double years,
                                                                                        std::stop_token token) const {
    // The coroutine frame holds this reference until the displacement arrives, even if the adapter
    // is released meanwhile.
    const auto solver = m_solver;
    auto resolve = solver->ResolveDisplacementAtAsync(years, std::move(token));
    co_return co_await resolve;
}

double SolarArcDirectionService::SolverAdapter::DisplacementRatePerDay() const {
    return m_solver->DisplacementRatePerDay();
}

QCoro::Task<std::shared_ptr<ISolarArcDirectionSolver>>
SolarArcDirectionService::CreateSolverAsync(Lumo::Controls::Charts::SolarArcSolveRequest request,
                                            std::stop_token token) {
    auto ephemeris = Detail::BuildEphemeris(request.Frame);
    const auto natalInstant = Detail::ResolveNatalInstant(request);
    // Validation runs before any solver work is started, and the scale it returns is what the
    // solver is then built with.
    const SolarArcDirectionSolver::Scale scale =
        SolarArcDirectionSolver::Validate(ephemeris, request.NatalRecord, natalInstant, request.Settings, request.Points);
    // The points are dereferenced only after Validate has been given the pointer itself, so keep
    // this order.
    auto points = SolarArcDirectionSolver::DistinctPoints(*request.Points);
    // The ephemeris and natal record are passed on without being moved, because the adapter needs
    // both once the solver is ready.
    auto create = SolarArcDirectionSolver::CreateOnWorkerAsync(ephemeris, request.NatalRecord, natalInstant,
                                                               request.Settings, scale, std::move(points),
                                                               std::move(token));
    std::shared_ptr<SolarArcDirectionSolver> solver = co_await create;
    co_return std::make_shared<SolverAdapter>(std::move(solver), std::move(ephemeris), request.NatalRecord);
}

} // namespace Orrivel::Services
