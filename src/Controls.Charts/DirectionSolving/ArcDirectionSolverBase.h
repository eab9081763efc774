#pragma once
// The shared half of the two arc solvers (primary directions, solar arcs): turns an arc solver's
// answer into a DirectionSolveOutcome. Holds no state of its own.
#include "Controls.Charts/DirectionSolving/IDirectionSolver.h"
#include "SwissEphemeris/DirectionOmissionReason.h"

#include <optional>

namespace Lumo::Controls::Charts {

class ArcDirectionSolverBase : public virtual IDirectionSolver {
public:
    static constexpr const char* PendingWithoutArcMessage =
        "An arc solver's pending answer carries its arc as the known detail; this one does not, so it was not "
        "solved by this solver.";

    // Unavailable when the tuple is not covered; Omitted when the arc cannot be formed; Solved when
    // the years resolve without the ephemeris; Pending with the arc when they need it; otherwise
    // Omitted with KeyUndefined.
    DirectionSolveOutcome Solve(const ChartContracts::DirectionTuple& tuple) override;

    // Takes the arc from pending.Known and resolves its years. Throws ArgumentException ("pending")
    // when Known is absent or not an Arc. The tuple's occurrence is not read: an arc direction
    // perfects once.
    QCoro::Task<DirectionSolveOutcome> CompleteAsync(ChartContracts::DirectionTuple tuple,
                                                     DirectionSolveOutcomes::Pending pending,
                                                     std::stop_token token = {}) override;

protected:
    ArcDirectionSolverBase() = default;

    // The arc of the tuple in degrees, or false with the reason.
    virtual bool TrySolveArc(const ChartContracts::DirectionTuple& tuple, double& arc,
                             SwissEphemeris::DirectionOmissionReason& reason) = 0;
    // A dated solution when the arc's years resolve without the ephemeris; absent when the key or
    // rate samples or the years do not resolve.
    virtual std::optional<DirectionSolution> TryComplete(const ChartContracts::DirectionTuple& tuple, double arc) = 0;
    // True when the key or rate samples the ephemeris, so that years resolve only on the pool.
    virtual bool CompletesOnWorker() const = 0;
    // The dated solution of an arc, resolving its years on the pool when needed; absent when none.
    virtual QCoro::Task<std::optional<DirectionSolution>> CompleteArcAsync(ChartContracts::DirectionTuple tuple,
                                                                          double arc, std::stop_token token) = 0;
    // True when both the promissor and the significator are among the solver's points.
    virtual bool Covers(const ChartContracts::DirectionTuple& tuple) const = 0;

private:
    QCoro::Task<DirectionSolveOutcome> CompleteOutcomeAsync(ChartContracts::DirectionTuple tuple, double arc,
                                                            std::stop_token token);
};

} // namespace Lumo::Controls::Charts
