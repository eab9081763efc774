#pragma once
// The secondary-progressions chart's technique service: builds the engine's progression solver on
// the ephemeris worker pool and hands it back behind the direction-solving contracts. Stateless; one
// instance serves every chart window.
#include "Controls.Charts/DirectionSolving/ISecondaryProgressionService.h"
#include "Controls.Charts/DirectionSolving/ISecondaryProgressionSolver.h"
#include "EventFinders/SecondaryProgressionSolver.h"
#include "SwissEphemeris/DateTimeUTC.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace Orrivel::Services {

class SecondaryProgressionService final : public Lumo::Controls::Charts::ISecondaryProgressionService {
public:
    // The progression solver behind the direction-solving contracts. Immutable; the table grows
    // inside the engine solver.
    class SolverAdapter final : public Lumo::Controls::Charts::ISecondaryProgressionSolver {
    public:
        SolverAdapter(std::shared_ptr<Lumo::EventFinders::SecondaryProgressionSolver> solver, std::string timeZoneId);

        // The solver's year in days (365.24219 or 360).
        double YearDays() const override;

        // The tuple's pass when the table holds it (Solved); Pending while the table is under 360
        // years; Omitted (BeyondSpan) once it is not; Unavailable for a tuple the solver does not know.
        Lumo::Controls::Charts::DirectionSolveOutcome Solve(const Lumo::ChartContracts::DirectionTuple& tuple) override;
        // Grows the table 30 years at a time until the tuple's pass is found (Solved) or 360 years
        // are scanned (Omitted, BeyondSpan). Does not read `pending`.
        QCoro::Task<Lumo::Controls::Charts::DirectionSolveOutcome>
        CompleteAsync(Lumo::ChartContracts::DirectionTuple tuple,
                      Lumo::Controls::Charts::DirectionSolveOutcomes::Pending pending,
                      std::stop_token token = {}) override;
        // Every pass of every covered combination within the batch's years, numbered by pass.
        QCoro::Task<std::vector<Lumo::Controls::Charts::SolvedDirection>>
        SolveBatchAsync(Lumo::Controls::Charts::DirectionBatchRequest batch, std::stop_token token = {}) override;

        bool TryAnglesAt(double years, Lumo::EventFinders::ProgressedAngles& angles) const override;
        QCoro::Task<Lumo::EventFinders::ProgressedAngles> ResolveAnglesAtAsync(double years,
                                                                               std::stop_token token = {}) const override;
        double ScannedYears() const override;
        double ScanLimitYears() const override;
        QCoro::Task<void> ExtendToAsync(double years, std::stop_token token = {}) override;
        std::int32_t OccurrenceAfter(const Lumo::ChartContracts::DirectionTuple& tuple,
                                     double elapsedYears) const override;
        std::int32_t CountAtOrBefore(const Lumo::ChartContracts::DirectionTuple& tuple,
                                     double elapsedYears) const override;
        double ProgressedJulianDayAt(double years) const override;

        // Whether the solver knows the tuple's progressed body, natal body and aspect angle.
        bool Covers(const Lumo::ChartContracts::DirectionTuple& tuple) const;
        // The dated solution of one perfection, its local time in the natal zone.
        Lumo::Controls::Charts::DirectionSolution Complete(const Lumo::EventFinders::ProgressionPerfection& perfection) const;

        const std::shared_ptr<Lumo::EventFinders::SecondaryProgressionSolver>& Solver() const noexcept {
            return m_solver;
        }

    private:
        std::shared_ptr<Lumo::EventFinders::SecondaryProgressionSolver> m_solver;
        std::string m_timeZoneId;
    };

    QCoro::Task<std::shared_ptr<Lumo::Controls::Charts::ISecondaryProgressionSolver>>
    CreateSolverAsync(Lumo::Controls::Charts::SecondaryProgressionSolveRequest request,
                      std::stop_token token = {}) override;

    // The span the new solver is scanned to: min(360, max(MaxYears, years from birth to the displayed
    // moment, 0)), counted in years of the settings' reckoning.
    static double ScanYears(const Lumo::Controls::Charts::SecondaryProgressionSolveRequest& request,
                            const Lumo::SwissEphemeris::DateTimeUTC& natalInstant);
};

} // namespace Orrivel::Services
