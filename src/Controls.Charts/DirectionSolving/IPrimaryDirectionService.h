#pragma once
// Builds the primary-direction solver of a directed chart for one set of solve-request values.
#include "Controls.Charts/DirectionSolving/DirectionSolveRequests.h"
#include "Controls.Charts/DirectionSolving/IDirectionSolver.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <stop_token>

namespace Lumo::Controls::Charts {

class IPrimaryDirectionService {
public:
    virtual ~IPrimaryDirectionService() = default;

    // The solver, built on the ephemeris worker pool. Validation and ephemeris errors surface as the
    // operation's failure.
    virtual QCoro::Task<std::shared_ptr<IDirectionSolver>> CreateSolverAsync(PrimaryDirectionSolveRequest request,
                                                                             std::stop_token token = {}) = 0;

protected:
    IPrimaryDirectionService() = default;
};

} // namespace Lumo::Controls::Charts
