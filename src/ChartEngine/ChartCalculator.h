#pragma once
// Turns one chart calculation request into the chart data a chart window shows. Holds no state.
//
// CalculateAsync validates the request and checks the ephemeris worker pool on the calling thread,
// then runs the whole calculation as one work item on the pool (so the worker's library state,
// topocentric observer included, belongs to it alone) and matches the aspects there. The awaiting
// caller resumes in its own context.
#include "ChartEngine/IChartCalculator.h"

namespace Lumo::ChartEngine {

class ChartCalculator final : public IChartCalculator {
public:
    // Fails with ArgumentException ("request") for a request that breaks a rule (Validate); with a
    // ChartCalculationException whose PoolUnavailable is set, at once and with nothing queued, while
    // the pool is not initialised; with a ChartCalculationException carrying the range error when a
    // body's ephemeris does not cover the moment; with OperationCanceledException when the token
    // fires (checked before each body; nothing computed so far is kept). Other library failures pass
    // through unchanged.
    QCoro::Task<ChartData> CalculateAsync(ChartCalculationRequest request, std::stop_token token = {}) const override;

    // The rules that combine frame, kind and bodies, in order; the first broken one throws
    // ArgumentException ("request") with its message.
    static void Validate(const ChartCalculationRequest& request);

    // The calculation itself, on the calling thread, which must have its library state (a pool
    // worker). Exposed for the work item and for callers already on a worker.
    static ChartData Calculate(const ChartCalculationRequest& request, std::stop_token token);

    // The Julian day (UT) of a moment: its UT value when present, else its clock time in the place's
    // zone, a repeated clock time taking the earlier instant.
    static double ResolveJulianDay(const ChartMoment& moment);
};

} // namespace Lumo::ChartEngine
