#pragma once
// Turns a primary direction's time arc into years of life under one time key.
//
// Constant keys (and the two natal solar rates, sampled once when the resolver is built) divide the
// arc by a rate and are pure. The Placidus true-solar-arc key samples the Sun's right ascension for
// every new arc; its answers are memoised by the arc rounded to 1e-9 degrees, under a lock held
// while a missing entry is resolved (so concurrent resolutions run one after another). That path
// runs only on an ephemeris worker.
#include "EventFinders/NatalChartFrame.h"
#include "EventFinders/SolarArcMath.h"
#include "SwissEphemeris/PlaceSnapshot.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Lumo::SwissEphemeris {
class IEphemeris;
}

namespace Lumo::EventFinders {

class DirectionKeyResolver {
public:
    enum class Shape {
        ConstantRate,                  // a fixed rate (Ptolemy, Naibod, Cardan, user-defined)
        NatalSolarRateRightAscension,  // the Sun's motion in right ascension over the day after birth
        NatalSolarRateLongitude,       // the Sun's motion in tropical longitude over the day after birth
        Sampled,                       // the true solar arc in right ascension, one day per year
    };
    struct KeyShape {
        ::Lumo::EventFinders::DirectionKeyResolver::Shape Shape;
        double Rate; // degrees of arc per year for ConstantRate; 0 otherwise
    };

    static constexpr double PtolemyRate = 1.0;
    static constexpr double NaibodRate = 0.9855555555555555; // 59'08" of arc
    static constexpr double CardanRate = 0.9866666666666666; // 59'12" of arc

    // Throws ArgumentOutOfRangeException ("settings") "Unsupported primary direction key." for a key
    // outside the table.
    static KeyShape ShapeOf(const SwissEphemeris::PrimaryDirectionSettings& settings);

    // Builds the resolver on an ephemeris worker: samples the natal solar rates, or builds the
    // sampler and its natal value. memoCapacity: the number of natal points (the memo gets room for
    // its square). Throws ArgumentNullException ("ephemeris") for a missing ephemeris.
    static std::unique_ptr<DirectionKeyResolver> Create(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                                                        const SwissEphemeris::PlaceSnapshot& natalPlace,
                                                        const SwissEphemeris::PrimaryDirectionSettings& settings,
                                                        const NatalChartFrame& frame, int memoCapacity);

    DirectionKeyResolver(const DirectionKeyResolver&) = delete;
    DirectionKeyResolver& operator=(const DirectionKeyResolver&) = delete;

    bool IsSampled() const noexcept { return static_cast<bool>(m_sampler); }
    // True when the key samples or its rate is a number other than 0.
    bool IsDefined() const noexcept { return m_defined; }
    // Degrees of arc per year of a constant key (the natal solar rates included); 0 for the sampled key.
    double Rate() const noexcept { return m_rate; }

    // The years of a time arc. Constant key: arc / rate, true when the key is defined (years are
    // set in any case). Sampled key: the memo's answer, or Newton's (stored on success); false
    // with 0 years when it does not converge. The sampled key calls the ephemeris: ephemeris
    // worker threads only.
    bool TryResolveYears(double timeArc, double& years);

    // How many resolved arcs the sampled key's memo holds.
    std::size_t MemoCount() const;

private:
    DirectionKeyResolver() = default;

    double m_natalJulianDay = 0.0;
    SolarArcMath::Sampler m_sampler;
    double m_natalValue = 0.0;
    double m_rate = 0.0;
    bool m_defined = false;
    mutable std::mutex m_memoLock;
    std::unordered_map<double, double> m_memo;
};

} // namespace Lumo::EventFinders
