#pragma once
// The solar-arc direction service of the directed charts: validates a solve request, builds the
// engine solver on the ephemeris worker pool and hands it back behind the solar-arc contract (the
// direction-solving operations plus the displacement of the directed points). Holds no state.
#include "App/Services/ArcSolverAdapter.h"
#include "Controls.Charts/DirectionSolving/ISolarArcDirectionService.h"
#include "EventFinders/SolarArcDirectionSolver.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/NatalRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Orrivel::Services {

class SolarArcDirectionService final : public Lumo::Controls::Charts::ISolarArcDirectionService {
public:
    // The engine solver of one solar-arc chart behind the contract. Immutable.
    class SolverAdapter final : public ArcSolverAdapter<Lumo::EventFinders::SolarArcDirectionSolver>,
                                public Lumo::Controls::Charts::ISolarArcDirectionSolver {
    public:
        SolverAdapter(std::shared_ptr<Lumo::EventFinders::SolarArcDirectionSolver> solver,
                      std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> ephemeris,
                      std::shared_ptr<Lumo::SwissEphemeris::NatalRecord> natalRecord);

        // The engine solver's arc (the tuple's mode is not used: the arc multiple gives the sense).
        bool TrySolveArc(const Lumo::ChartContracts::DirectionTuple& tuple, double& arc,
                         Lumo::SwissEphemeris::DirectionOmissionReason& reason) override;
        // A dated solution when the rate is constant; absent for the true solar arc.
        std::optional<Lumo::Controls::Charts::DirectionSolution> TryComplete(const Lumo::ChartContracts::DirectionTuple& tuple,
                                                                            double arc) override;
        // True for the true solar arc, whose rate samples the Sun.
        bool CompletesOnWorker() const override;
        QCoro::Task<std::optional<Lumo::Controls::Charts::DirectionSolution>>
        CompleteArcAsync(Lumo::ChartContracts::DirectionTuple tuple, double arc, std::stop_token token) override;
        // The whole batch as one work item on the ephemeris pool; an empty batch at once.
        QCoro::Task<std::vector<Lumo::Controls::Charts::SolvedDirection>>
        SolveBatchAsync(Lumo::Controls::Charts::DirectionBatchRequest batch, std::stop_token token = {}) override;

        // The solver's days per year.
        double YearDays() const override;
        // The engine solver's displacement of every directed point after the years.
        bool TryDisplacementAt(double years, double& displacement) const override;
        QCoro::Task<double> ResolveDisplacementAtAsync(double years, std::stop_token token = {}) const override;
        double DisplacementRatePerDay() const override;
    };

    QCoro::Task<std::shared_ptr<Lumo::Controls::Charts::ISolarArcDirectionSolver>>
    CreateSolverAsync(Lumo::Controls::Charts::SolarArcSolveRequest request, std::stop_token token = {}) override;
};

} // namespace Orrivel::Services
