#pragma once
// Builds the secondary-progression solver of a progressions chart on the ephemeris worker pool.
#include "Controls.Charts/DirectionSolving/DirectionSolveRequests.h"
#include "Controls.Charts/DirectionSolving/ISecondaryProgressionSolver.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <stop_token>

namespace Lumo::Controls::Charts {

class ISecondaryProgressionService {
public:
    virtual ~ISecondaryProgressionService() = default;

    // A ready solver, its table scanned at least to the displayed moment and to the request's
    // MaxYears (never beyond 360 years). Validation, ephemeris and cancellation failures surface as
    // the operation's failure.
    virtual QCoro::Task<std::shared_ptr<ISecondaryProgressionSolver>>
    CreateSolverAsync(SecondaryProgressionSolveRequest request, std::stop_token token = {}) = 0;

protected:
    ISecondaryProgressionService() = default;
};

} // namespace Lumo::Controls::Charts
