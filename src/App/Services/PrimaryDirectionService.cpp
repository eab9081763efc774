/*
 * Puts the engine's primary-direction solver behind the direction-solving contract.
 * CreateSolverAsync validates the request on the calling side, has the solver built on a worker
 * and wraps it in a SolverAdapter. The adapter then forms an arc for a tuple and turns it into
 * years and a date. A constant key is finished at once by TryComplete, whereas a sampled one goes
 * through CompleteArcAsync. SolveBatchAsync does both steps for many tuples in a single work item.
 */
#include "App/Services/PrimaryDirectionService.h"

#include "App/Services/DirectionServiceSupport.h"

namespace Orrivel::Services {

using Lumo::ChartContracts::DirectionTuple;
using Lumo::Controls::Charts::DirectionBatchRequest;
using Lumo::Controls::Charts::DirectionSolution;
using Lumo::Controls::Charts::IDirectionSolver;
using Lumo::Controls::Charts::SolvedDirection;
using Lumo::EventFinders::PrimaryDirectionSolver;

PrimaryDirectionService::SolverAdapter::SolverAdapter(std::shared_ptr<PrimaryDirectionSolver> solver,
                                                      std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> ephemeris,
                                                      std::shared_ptr<Lumo::SwissEphemeris::NatalRecord> natalRecord)
    : ArcSolverAdapter(std::move(solver), std::move(ephemeris), std::move(natalRecord)) {}

bool PrimaryDirectionService::SolverAdapter::TrySolveArc(const DirectionTuple& tuple, double& arc,
                                                         Lumo::SwissEphemeris::DirectionOmissionReason& reason) {
    return m_solver->TrySolveArc(tuple.Promissor(), tuple.Significator(), tuple.Aspect(), tuple.Mode(), arc, reason);
}

std::optional<DirectionSolution> PrimaryDirectionService::SolverAdapter::TryComplete(const DirectionTuple& tuple,
                                                                                     double arc) {
    // A sampled key would have to read the ephemeris on the calling thread, so no answer is given
    // here and the caller turns to CompleteArcAsync.
    if (CompletesOnWorker()) return std::nullopt;
    double years = 0.0;
    if (!m_solver->TryResolveYears(arc, tuple.Mode(), years)) return std::nullopt;
    // The years are counted from birth; the solver maps them to a Julian day, and a day without a
    // wall-clock time in the natal zone also ends in no solution.
    return Detail::TryArcSolution(m_solver->JulianDayAt(years), years, arc, m_natalTimeZoneId);
}

bool PrimaryDirectionService::SolverAdapter::CompletesOnWorker() const { return m_solver->KeyResolver().IsSampled(); }

QCoro::Task<std::optional<DirectionSolution>>
PrimaryDirectionService::SolverAdapter::CompleteArcAsync(DirectionTuple tuple, double arc, std::stop_token token) {
    // Held across the await: the view model may let the adapter go while the pool works.
    const auto solver = m_solver;
    // Copied for the same reason as the solver: after the await only locals and parameters are
    // used, never a member.
    const std::string zone = m_natalTimeZoneId;
    auto resolve = solver->ResolveYearsAsync(arc, tuple.Mode(), std::move(token));
    const std::optional<double> years = co_await resolve;
    // An arc that the key cannot resolve gives no solution, not an error.
    if (!years) co_return std::nullopt;
    co_return Detail::TryArcSolution(solver->JulianDayAt(*years), *years, arc, zone);
}

QCoro::Task<std::vector<SolvedDirection>>
PrimaryDirectionService::SolverAdapter::SolveBatchAsync(DirectionBatchRequest batch, std::stop_token token) {
    const auto solver = m_solver;
    // Both functions capture the solver by value, so the work item keeps it alive even when the
    // adapter is released before the pool has finished.
    Detail::ArcBatchWork work = BatchWork(
        [solver](const DirectionTuple& tuple, double& arc) {
            // The solver insists on a place for the reason, but a batch leaves out a tuple without
            // an arc and does not report why.
            auto reason = Lumo::SwissEphemeris::DirectionOmissionReason::UndefinedArc;
            return solver->TrySolveArc(tuple.Promissor(), tuple.Significator(), tuple.Aspect(), tuple.Mode(), arc,
                                       reason);
        },
        // On the worker the key resolver may sample the ephemeris directly.
        [solver](const DirectionTuple& tuple, double arc, double& years) {
            // The key resolver expects the time arc, which depends on the tuple's mode, so the raw
            // arc is converted first. In TryComplete the solver's own TryResolveYears takes the
            // arc and the mode instead.
            return solver->KeyResolver().TryResolveYears(solver->TimeArc(arc, tuple.Mode()), years);
        });
    auto run = Detail::SolveArcBatchAsync(std::move(batch), std::move(work), std::move(token));
    co_return co_await run;
}

QCoro::Task<std::shared_ptr<IDirectionSolver>>
PrimaryDirectionService::CreateSolverAsync(Lumo::Controls::Charts::PrimaryDirectionSolveRequest request,
                                           std::stop_token token) {
    auto ephemeris = Detail::BuildEphemeris(request.Frame);
    const auto natalInstant = Detail::ResolveNatalInstant(request);
    // Runs before the points are dereferenced and before any work reaches the pool. Its result,
    // the days in a year, is passed on to the worker.
    const double yearDays =
        PrimaryDirectionSolver::Validate(ephemeris, request.NatalRecord, natalInstant, request.Settings, request.Points);
    auto points = PrimaryDirectionSolver::DistinctPoints(*request.Points);
    auto create = PrimaryDirectionSolver::CreateOnWorkerAsync(ephemeris, request.NatalRecord, natalInstant,
                                                              request.Settings, yearDays, std::move(points),
                                                              std::move(token));
    std::shared_ptr<PrimaryDirectionSolver> solver = co_await create;
    // The engine solver and the adapter share one ephemeris, which is why it was copied into the
    // call above and is moved only here.
    co_return std::make_shared<SolverAdapter>(std::move(solver), std::move(ephemeris), request.NatalRecord);
}

} // namespace Orrivel::Services
