#pragma once
// The primary-direction service of the directed charts: validates a solve request, builds the
// engine solver on the ephemeris worker pool and hands it back behind the direction-solving
// contract. Holds no state, so one instance serves every chart window.
#include "App/Services/ArcSolverAdapter.h"
#include "Controls.Charts/DirectionSolving/IPrimaryDirectionService.h"
#include "EventFinders/PrimaryDirectionSolver.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/NatalRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Orrivel::Services {

class PrimaryDirectionService final : public Lumo::Controls::Charts::IPrimaryDirectionService {
public:
    // The engine solver of one directed chart behind the direction-solving contract. Immutable; it
    // answers single tuples on the calling thread and does its ephemeris work on the pool.
    class SolverAdapter final : public ArcSolverAdapter<Lumo::EventFinders::PrimaryDirectionSolver> {
    public:
        SolverAdapter(std::shared_ptr<Lumo::EventFinders::PrimaryDirectionSolver> solver,
                      std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> ephemeris,
                      std::shared_ptr<Lumo::SwissEphemeris::NatalRecord> natalRecord);

        // The engine solver's arc for the tuple's promissor, significator, aspect and mode.
        bool TrySolveArc(const Lumo::ChartContracts::DirectionTuple& tuple, double& arc,
                         Lumo::SwissEphemeris::DirectionOmissionReason& reason) override;
        // A dated solution when the key is constant and resolves the arc; absent otherwise.
        std::optional<Lumo::Controls::Charts::DirectionSolution> TryComplete(const Lumo::ChartContracts::DirectionTuple& tuple,
                                                                            double arc) override;
        // True for the sampled true-solar-arc key.
        bool CompletesOnWorker() const override;
        // The dated solution of the arc, its years resolved on the pool for the sampled key.
        QCoro::Task<std::optional<Lumo::Controls::Charts::DirectionSolution>>
        CompleteArcAsync(Lumo::ChartContracts::DirectionTuple tuple, double arc, std::stop_token token) override;
        // The whole batch as one work item on the ephemeris pool; an empty batch at once.
        QCoro::Task<std::vector<Lumo::Controls::Charts::SolvedDirection>>
        SolveBatchAsync(Lumo::Controls::Charts::DirectionBatchRequest batch, std::stop_token token = {}) override;
    };

    QCoro::Task<std::shared_ptr<Lumo::Controls::Charts::IDirectionSolver>>
    CreateSolverAsync(Lumo::Controls::Charts::PrimaryDirectionSolveRequest request, std::stop_token token = {}) override;
};

} // namespace Orrivel::Services
