#pragma once
// The primary-direction solver of one directed chart. Built once on an ephemeris worker from the
// natal frame and points; after that, forming arcs and resolving constant keys is pure arithmetic
// that runs on any thread (the UI thread included). Only the Placidus true-solar-arc key samples the
// ephemeris again, on the worker pool.
#include "EventFinders/DirectionKeyResolver.h"
#include "EventFinders/BodyIndex.h"
#include "EventFinders/NatalChartFrame.h"
#include "EventFinders/NatalPoint.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/DirectionMode.h"
#include "SwissEphemeris/DirectionOmissionReason.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/PlaceSnapshot.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace Lumo::SwissEphemeris {
class IEphemeris;
}

namespace Lumo::EventFinders {

class PrimaryDirectionSolver : public std::enable_shared_from_this<PrimaryDirectionSolver> {
public:
    static constexpr const char* SampledKeyMessage =
        "The Placidus true solar arc key samples the ephemeris; resolve its years through ResolveYearsAsync, or "
        "TryResolveYearsOnWorker on a calculation thread.";

    // Checks a request before anything is built and gives the days per year of its reckoning.
    // ArgumentNullException for a missing ephemeris, natal record or point list; ArgumentOutOfRange
    // for a natal instant outside DateBounds ("natalInstant"), an unsupported key ("settings") or an
    // unsupported reckoning ("reckoning").
    static double Validate(const std::shared_ptr<const SwissEphemeris::IEphemeris>& ephemeris,
                           const std::shared_ptr<const SwissEphemeris::NatalRecord>& natalRecord,
                           const SwissEphemeris::DateTimeUTC& natalInstant,
                           const SwissEphemeris::PrimaryDirectionSettings& settings,
                           const std::shared_ptr<const std::vector<SwissEphemeris::Body>>& points);

    // The points with repeated body numbers dropped (the first kept), order unchanged.
    static std::vector<SwissEphemeris::Body> DistinctPoints(const std::vector<SwissEphemeris::Body>& points);

    // Builds the solver on the ephemeris worker pool; the natal place is copied on the calling
    // thread. On a topocentric ephemeris the worker's observer is set to the natal place first.
    static QCoro::Task<std::shared_ptr<PrimaryDirectionSolver>>
    CreateOnWorkerAsync(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                        std::shared_ptr<const SwissEphemeris::NatalRecord> natalRecord,
                        SwissEphemeris::DateTimeUTC natalInstant, SwissEphemeris::PrimaryDirectionSettings settings,
                        double daysPerYear, std::vector<SwissEphemeris::Body> points, std::stop_token token = {});

    // Builds the solver on the calling thread, which must be an ephemeris worker (with the observer
    // set for a topocentric ephemeris).
    static std::shared_ptr<PrimaryDirectionSolver> Build(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                                                         const SwissEphemeris::PlaceSnapshot& natalPlace,
                                                         const SwissEphemeris::DateTimeUTC& natalInstant,
                                                         const SwissEphemeris::PrimaryDirectionSettings& settings,
                                                         double daysPerYear,
                                                         const std::vector<SwissEphemeris::Body>& points);

    PrimaryDirectionSolver(const PrimaryDirectionSolver&) = delete;
    PrimaryDirectionSolver& operator=(const PrimaryDirectionSolver&) = delete;

    // The arc in degrees of the promissor directed to the aspect of the significator, or false with
    // the reason it cannot be formed. Direct and classical converse arcs lie in [0, 360); a modern
    // converse arc in (-360, 0]. Throws ArgumentException ("body") for a body that is not among the
    // natal points.
    bool TrySolveArc(const SwissEphemeris::Body& promissor, const SwissEphemeris::Body& significator, double aspect,
                     SwissEphemeris::DirectionMode mode, double& arc,
                     SwissEphemeris::DirectionOmissionReason& reason) const;

    // The arc that the key turns into time: |arc| for a modern converse direction, else the arc.
    double TimeArc(double arc, SwissEphemeris::DirectionMode mode) const;

    // The years of the arc without the ephemeris. Throws InvalidOperationException when the key
    // samples; false when the key's rate is 0 or not a number.
    bool TryResolveYears(double arc, SwissEphemeris::DirectionMode mode, double& years) const;
    // The same on an ephemeris worker, where the sampled key may sample.
    bool TryResolveYearsOnWorker(double arc, SwissEphemeris::DirectionMode mode, double& years) const;
    // The years of the arc: at once for a constant key, on the worker pool for the sampled key.
    // Absent when the key gives none.
    QCoro::Task<std::optional<double>> ResolveYearsAsync(double arc, SwissEphemeris::DirectionMode mode,
                                                         std::stop_token token = {}) const;

    // The Julian day (UT) of a direction perfecting after that many years.
    double JulianDayAt(double years) const noexcept { return m_frame.JulianDay + years * m_daysPerYear; }

    const std::shared_ptr<const SwissEphemeris::IEphemeris>& Ephemeris() const noexcept { return m_ephemeris; }
    const SwissEphemeris::PlaceSnapshot& NatalPlace() const noexcept { return m_natalPlace; }
    const NatalChartFrame& Frame() const noexcept { return m_frame; }
    const std::vector<NatalPoint>& Points() const noexcept { return m_points; }
    const SwissEphemeris::PrimaryDirectionSettings& Settings() const noexcept { return m_settings; }
    DirectionKeyResolver& KeyResolver() const noexcept { return *m_keyResolver; }
    double DaysPerYear() const noexcept { return m_daysPerYear; }
    // Whether the body number is among the natal points.
    bool HasPoint(std::int32_t bodyNbr) const { return m_pointIndex.Contains(bodyNbr); }

private:
    PrimaryDirectionSolver(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                           SwissEphemeris::PlaceSnapshot natalPlace, NatalChartFrame frame,
                           std::vector<NatalPoint> points, SwissEphemeris::PrimaryDirectionSettings settings,
                           std::unique_ptr<DirectionKeyResolver> keyResolver, double daysPerYear);

    const NatalPoint& PointOf(const SwissEphemeris::Body& body) const {
        return m_pointIndex.NatalPointOf(m_points, body);
    }

    std::shared_ptr<const SwissEphemeris::IEphemeris> m_ephemeris;
    SwissEphemeris::PlaceSnapshot m_natalPlace;
    NatalChartFrame m_frame;
    std::vector<NatalPoint> m_points;
    BodyIndex m_pointIndex;
    SwissEphemeris::PrimaryDirectionSettings m_settings;
    std::unique_ptr<DirectionKeyResolver> m_keyResolver;
    double m_daysPerYear;
};

} // namespace Lumo::EventFinders
