#pragma once
// The solver of one directed chart, as its view model sees it: built once per set of solve-request
// values, then asked many times. Solve answers at once on the calling thread (the UI thread) and
// never touches the ephemeris; an answer that needs it is Pending and is completed by CompleteAsync,
// whose ephemeris work runs on the ephemeris worker pool.
//
// Keep the solver alive (it is held by a shared pointer) until its asynchronous operations end.
#include "ChartContracts/DirectionTuple.h"
#include "Controls.Charts/DirectionSolving/DirectionBatchRequest.h"
#include "Controls.Charts/DirectionSolving/DirectionSolveOutcome.h"
#include "Controls.Charts/DirectionSolving/SolvedDirection.h"

#include <qcoro/qcorotask.h>

#include <stop_token>
#include <vector>

namespace Lumo::Controls::Charts {

class IDirectionSolver {
public:
    virtual ~IDirectionSolver() = default;

    // The outcome of one tuple, at once and without the ephemeris.
    virtual DirectionSolveOutcome Solve(const ChartContracts::DirectionTuple& tuple) = 0;

    // Completes a Pending answer of this solver: Solved or Omitted.
    virtual QCoro::Task<DirectionSolveOutcome> CompleteAsync(ChartContracts::DirectionTuple tuple,
                                                             DirectionSolveOutcomes::Pending pending,
                                                             std::stop_token token = {}) = 0;

    // Every combination of the batch that perfects and that the batch admits, in the batch's order.
    virtual QCoro::Task<std::vector<SolvedDirection>> SolveBatchAsync(DirectionBatchRequest batch,
                                                                      std::stop_token token = {}) = 0;

    // A batch solved one combination at a time through Solve and CompleteAsync, in order. Throws
    // OperationCanceledException (dropping what was gathered) when the token fires.
    QCoro::Task<std::vector<SolvedDirection>> SolveBatchSequentiallyAsync(DirectionBatchRequest batch,
                                                                          std::stop_token token = {});

protected:
    IDirectionSolver() = default;
};

// A directed chart that shows a moving moment counts its years in days of this length.
class IDirectedMomentSolver : public virtual IDirectionSolver {
public:
    // 365.24219 or 360, by the settings' year reckoning.
    virtual double YearDays() const = 0;
};

// The solar-arc chart's solver, with the displacement of its directed points.
class ISolarArcDirectionSolver : public virtual IDirectedMomentSolver {
public:
    // The displacement after the years without the ephemeris; false when the rate samples it.
    virtual bool TryDisplacementAt(double years, double& displacement) const = 0;
    // The displacement after the years, sampling on the ephemeris pool when needed.
    virtual QCoro::Task<double> ResolveDisplacementAtAsync(double years, std::stop_token token = {}) const = 0;
    // The mean displacement per day of life.
    virtual double DisplacementRatePerDay() const = 0;
};

} // namespace Lumo::Controls::Charts
