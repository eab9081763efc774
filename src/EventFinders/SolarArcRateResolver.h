#pragma once
// Turns a solar arc into years of life. A constant rate divides; the true solar arc samples the
// Sun's tropical longitude (one day, or one sidereal day, of ephemeris time per year of life) and
// memoises each arc rounded to 1e-9 degrees under a lock held while a missing entry is resolved.
// The true solar arc runs only on an ephemeris worker.
#include "EventFinders/NatalChartFrame.h"
#include "EventFinders/SolarArcMath.h"
#include "SwissEphemeris/PlaceSnapshot.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace Lumo::SwissEphemeris {
class IEphemeris;
}

namespace Lumo::EventFinders {

class SolarArcRateResolver {
public:
    // The Sun's mean motion per day, the Naibod rate of solar arcs.
    static constexpr double NaibodRate = 0.9856473590852142;
    // One sidereal day in solar days: the ephemeris time of one year of life under the Bija day.
    static constexpr double SiderealDayFactor = 0.997269566;

    // The degrees per year of a constant rate; absent for the true solar arc. Throws
    // ArgumentOutOfRangeException ("settings") "Unsupported solar arc rate." for a rate outside the table.
    static std::optional<double> ConstantRateOf(const SwissEphemeris::SolarArcDirectionSettings& settings);

    // Built on an ephemeris worker (the true solar arc samples the natal Sun). memoCapacity: the
    // number of natal points. Throws ArgumentNullException ("ephemeris").
    SolarArcRateResolver(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                         const SwissEphemeris::PlaceSnapshot& natalPlace,
                         const SwissEphemeris::SolarArcDirectionSettings& settings, const NatalChartFrame& frame,
                         int memoCapacity);

    SolarArcRateResolver(const SolarArcRateResolver&) = delete;
    SolarArcRateResolver& operator=(const SolarArcRateResolver&) = delete;

    bool IsTrueSolarArc() const noexcept { return static_cast<bool>(m_sampler); }
    // Degrees per year of a constant rate; 0 for the true solar arc.
    double Rate() const noexcept { return m_rate; }
    // Days of ephemeris time per year of life for the true solar arc: 1, or a sidereal day.
    double DayFactor() const noexcept { return m_dayFactor; }

    // The years in which the solar arc covers `solarArc` degrees. Constant rate: arc / rate, always
    // true. True solar arc: the memo's answer or Newton's (stored on success); false with 0 years
    // when it does not converge. Ephemeris worker threads only for the true solar arc.
    bool TryResolveYears(double solarArc, double& years);

    // The true solar arc after the years of life (unwrapped): samples the ephemeris. Constant rate:
    // years × rate.
    double AdvanceAt(double years) const;

    std::size_t MemoCount() const;

private:
    double m_natalJulianDay;
    double m_dayFactor;
    double m_rate = 0.0;
    SolarArcMath::Sampler m_sampler;
    double m_natalValue = 0.0;
    mutable std::mutex m_memoLock;
    std::unordered_map<double, double> m_memo;
};

} // namespace Lumo::EventFinders
