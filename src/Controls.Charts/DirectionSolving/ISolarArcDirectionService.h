#pragma once
// Builds the solar-arc solver of a directed chart for one set of solve-request values.
#include "Controls.Charts/DirectionSolving/DirectionSolveRequests.h"
#include "Controls.Charts/DirectionSolving/IDirectionSolver.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <stop_token>

namespace Lumo::Controls::Charts {

class ISolarArcDirectionService {
public:
    virtual ~ISolarArcDirectionService() = default;

    // The solver with its displacement operations, built on the ephemeris worker pool. Validation
    // and ephemeris errors surface as the operation's failure.
    virtual QCoro::Task<std::shared_ptr<ISolarArcDirectionSolver>> CreateSolverAsync(SolarArcSolveRequest request,
                                                                                     std::stop_token token = {}) = 0;

protected:
    ISolarArcDirectionService() = default;
};

} // namespace Lumo::Controls::Charts
