#pragma once
// What the primary-direction and solar-arc adapters hold and answer alike: the engine solver, the
// ephemeris it was built with, the natal record, the record's zone (for wall-clock times of solved
// moments) and the body numbers of the solver's points, taken once. Immutable after construction.
#include "App/Services/DirectionServiceSupport.h"
#include "Controls.Charts/DirectionSolving/ArcDirectionSolverBase.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/NatalRecord.h"

#include <memory>
#include <string>
#include <utility>

namespace Orrivel::Services {

template <class TSolver>
class ArcSolverAdapter : public Lumo::Controls::Charts::ArcDirectionSolverBase {
public:
    // True when both the promissor and the significator are among the solver's points.
    bool Covers(const Lumo::ChartContracts::DirectionTuple& tuple) const override {
        return Detail::CoversTuple(*m_pointNumbers, tuple);
    }

    // The solution of an arc reached after the years.
    Lumo::Controls::Charts::DirectionSolution Complete(double arc, double years) const {
        return Detail::ArcSolution(m_solver->JulianDayAt(years), years, arc, m_natalTimeZoneId);
    }

    const std::shared_ptr<TSolver>& Solver() const noexcept { return m_solver; }
    const std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris>& Ephemeris() const noexcept { return m_ephemeris; }
    const std::shared_ptr<Lumo::SwissEphemeris::NatalRecord>& NatalRecord() const noexcept { return m_natalRecord; }
    const std::string& NatalTimeZoneId() const noexcept { return m_natalTimeZoneId; }

protected:
    ArcSolverAdapter(std::shared_ptr<TSolver> solver, std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> ephemeris,
                     std::shared_ptr<Lumo::SwissEphemeris::NatalRecord> natalRecord)
        : m_solver(std::move(solver)), m_ephemeris(std::move(ephemeris)), m_natalRecord(std::move(natalRecord)),
          m_natalTimeZoneId(m_natalRecord->TimeZoneId()), m_pointNumbers(Detail::NumbersOf(m_solver->Points())) {}

    // The batch procedure's inputs with the solver's own arc and year functions; the functions hold
    // the solver, so the batch outlives a view model that lets the adapter go.
    Detail::ArcBatchWork BatchWork(decltype(Detail::ArcBatchWork::FormArc) formArc,
                                   decltype(Detail::ArcBatchWork::ResolveYears) resolveYears) const {
        const auto solver = m_solver;
        return Detail::ArcBatchWork{m_ephemeris,
                                    solver->NatalPlace(),
                                    m_pointNumbers,
                                    m_natalTimeZoneId,
                                    std::move(formArc),
                                    std::move(resolveYears),
                                    [solver](double years) { return solver->JulianDayAt(years); }};
    }

    std::shared_ptr<TSolver> m_solver;
    std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> m_ephemeris;
    std::shared_ptr<Lumo::SwissEphemeris::NatalRecord> m_natalRecord;
    std::string m_natalTimeZoneId;
    std::shared_ptr<const Detail::PointNumbers> m_pointNumbers;
};

} // namespace Orrivel::Services
