#pragma once
// The solar arc direction solver of one directed chart. Every natal point advances in longitude by
// the solar arc times the chart's arc multiple; a direction perfects when the directed promissor
// reaches the significator's longitude plus the aspect. Built once on an ephemeris worker; with a
// constant rate it never needs the ephemeris again, with the true solar arc it samples the Sun on
// the worker pool.
#include "EventFinders/BodyIndex.h"
#include "EventFinders/NatalChartFrame.h"
#include "EventFinders/NatalPoint.h"
#include "EventFinders/ObservedWork.h"
#include "EventFinders/SolarArcRateResolver.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/PlaceSnapshot.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace Lumo::EventFinders {

class SolarArcDirectionSolver : public std::enable_shared_from_this<SolarArcDirectionSolver> {
public:
    static constexpr const char* TrueSolarArcMessage =
        "The true solar arc rate samples the ephemeris; resolve its years through ResolveYearsAsync, or "
        "TryResolveYearsOnWorker on a calculation thread.";

    // The arc multiple's factor and the days per year.
    struct Scale {
        double MultipleFactor;
        double DaysPerYear;
    };

    // Checks a request before anything is built. ArgumentNullException for a missing ephemeris,
    // natal record or point list; ArgumentOutOfRangeException for a natal instant outside
    // DateBounds ("natalInstant"), an unsupported rate ("settings"), multiple ("multiple") or
    // reckoning ("reckoning").
    static Scale Validate(const std::shared_ptr<const SwissEphemeris::IEphemeris>& ephemeris,
                          const std::shared_ptr<const SwissEphemeris::NatalRecord>& natalRecord,
                          const SwissEphemeris::DateTimeUTC& natalInstant,
                          const SwissEphemeris::SolarArcDirectionSettings& settings,
                          const std::shared_ptr<const std::vector<SwissEphemeris::Body>>& points);

    // The points with repeated body numbers dropped (the first kept), order unchanged.
    static std::vector<SwissEphemeris::Body> DistinctPoints(const std::vector<SwissEphemeris::Body>& points);

    // Builds the solver on the ephemeris worker pool (observer set first on a topocentric
    // ephemeris); the natal place is copied on the calling thread.
    static QCoro::Task<std::shared_ptr<SolarArcDirectionSolver>>
    CreateOnWorkerAsync(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                        std::shared_ptr<const SwissEphemeris::NatalRecord> natalRecord,
                        SwissEphemeris::DateTimeUTC natalInstant, SwissEphemeris::SolarArcDirectionSettings settings,
                        Scale scale, std::vector<SwissEphemeris::Body> points, std::stop_token token = {});

    // Builds the solver on the calling ephemeris worker.
    static std::shared_ptr<SolarArcDirectionSolver> Build(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                                                          const SwissEphemeris::PlaceSnapshot& natalPlace,
                                                          const SwissEphemeris::DateTimeUTC& natalInstant,
                                                          const SwissEphemeris::SolarArcDirectionSettings& settings,
                                                          Scale scale,
                                                          const std::vector<SwissEphemeris::Body>& points);

    SolarArcDirectionSolver(const SolarArcDirectionSolver&) = delete;
    SolarArcDirectionSolver& operator=(const SolarArcDirectionSolver&) = delete;

    // The directed arc: the forward arc from the promissor to the significator's aspect point with a
    // positive multiple, the backward arc to it, in (-360, 0], with a negative one. Always true;
    // throws ArgumentException ("body") for a body that is not among the natal points.
    bool TrySolveArc(const SwissEphemeris::Body& promissor, const SwissEphemeris::Body& significator, double aspect,
                     double& arc) const;
    // The same from the two tropical longitudes and the multiple's factor.
    static double DirectedArc(double promissorLongitude, double significatorLongitude, double aspect, double factor);

    // The years of an arc: the rate resolver's years of |arc| / |factor|; false with 0 years when the
    // true solar arc does not resolve. Samples on the calling (worker) thread for the true solar arc.
    bool ResolveYears(double arc, double& years) const;
    bool TryResolveYearsOnWorker(double arc, double& years) const { return ResolveYears(arc, years); }
    // ResolveYears without the ephemeris; throws InvalidOperationException for the true solar arc.
    bool TryResolveYears(double arc, double& years) const;
    // At once for a constant rate, on the worker pool for the true solar arc; absent when unresolved.
    QCoro::Task<std::optional<double>> ResolveYearsAsync(double arc, std::stop_token token = {}) const;

    // The displacement of every directed point after the years: factor × years × rate. False for the
    // true solar arc, which samples.
    bool TryDisplacementAt(double years, double& displacement) const;
    // The displacement after the years, sampling the true solar arc on the worker pool.
    QCoro::Task<double> ResolveDisplacementAtAsync(double years, std::stop_token token = {}) const;
    // The mean displacement per day of life.
    double DisplacementRatePerDay() const noexcept;

    // The Julian day (UT) of a direction perfecting after that many years.
    double JulianDayAt(double years) const noexcept { return m_frame.JulianDay + years * m_daysPerYear; }

    // Runs the work on the ephemeris pool, with the worker's observer set to the natal place first
    // on a topocentric ephemeris.
    template <class T>
    QCoro::Task<T> RunInNatalScopeAsync(std::function<T()> work, std::stop_token token = {}) const;

    const std::shared_ptr<const SwissEphemeris::IEphemeris>& Ephemeris() const noexcept { return m_ephemeris; }
    const SwissEphemeris::PlaceSnapshot& NatalPlace() const noexcept { return m_natalPlace; }
    const NatalChartFrame& Frame() const noexcept { return m_frame; }
    const std::vector<NatalPoint>& Points() const noexcept { return m_points; }
    const SwissEphemeris::SolarArcDirectionSettings& Settings() const noexcept { return m_settings; }
    SolarArcRateResolver& RateResolver() const noexcept { return *m_rateResolver; }
    double MultipleFactor() const noexcept { return m_factor; }
    double DaysPerYear() const noexcept { return m_daysPerYear; }
    bool HasPoint(std::int32_t bodyNbr) const { return m_pointIndex.Contains(bodyNbr); }

private:
    SolarArcDirectionSolver(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                            SwissEphemeris::PlaceSnapshot natalPlace, NatalChartFrame frame,
                            std::vector<NatalPoint> points, SwissEphemeris::SolarArcDirectionSettings settings,
                            std::unique_ptr<SolarArcRateResolver> rateResolver, Scale scale);

    const NatalPoint& PointOf(const SwissEphemeris::Body& body) const {
        return m_pointIndex.NatalPointOf(m_points, body);
    }

    std::shared_ptr<const SwissEphemeris::IEphemeris> m_ephemeris;
    SwissEphemeris::PlaceSnapshot m_natalPlace;
    NatalChartFrame m_frame;
    std::vector<NatalPoint> m_points;
    BodyIndex m_pointIndex;
    SwissEphemeris::SolarArcDirectionSettings m_settings;
    std::unique_ptr<SolarArcRateResolver> m_rateResolver;
    double m_factor;
    double m_daysPerYear;
};

template <class T>
QCoro::Task<T> SolarArcDirectionSolver::RunInNatalScopeAsync(std::function<T()> work, std::stop_token token) const {
    // The work holds the solver (its callers capture it), so it stays alive while the item waits.
    auto run = RunObservedFromAsync<T>(m_ephemeris, m_natalPlace, std::move(work), std::move(token));
    co_return co_await run;
}

} // namespace Lumo::EventFinders
