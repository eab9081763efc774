/*
 * Converts solar arcs to years and years to arcs in one of two modes fixed at construction. With a
 * constant rate the sampler stays empty and both conversions are plain arithmetic. With the true
 * solar arc the sampler is set, the natal value is sampled once, and SolarArcMath does the work,
 * with solved arcs kept in a memo. An empty sampler is what marks the constant mode, so the two
 * must not be mixed.
 */
#include "EventFinders/SolarArcRateResolver.h"

#include "Common/Exceptions.h"
#include "EventFinders/ArcMemoKey.h"

namespace Lumo::EventFinders {

using SwissEphemeris::ProgressionDayType;
using SwissEphemeris::SolarArcRate;

std::optional<double> SolarArcRateResolver::ConstantRateOf(const SwissEphemeris::SolarArcDirectionSettings& settings) {
    switch (settings.Rate()) {
    case SolarArcRate::TrueSolarArc: return std::nullopt;
    case SolarArcRate::Naibod: return NaibodRate;
    case SolarArcRate::OneDegreePerYear: return 1.0;
    case SolarArcRate::UserDefined: return settings.UserRate();
    }
    throw ArgumentOutOfRangeException("Unsupported solar arc rate.", "settings");
}

SolarArcRateResolver::SolarArcRateResolver(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                                           const SwissEphemeris::PlaceSnapshot& natalPlace,
                                           const SwissEphemeris::SolarArcDirectionSettings& settings,
                                           const NatalChartFrame& frame, int memoCapacity)
    : m_natalJulianDay(frame.JulianDay),
      m_dayFactor(settings.DayType() == ProgressionDayType::Q1Bija ? SiderealDayFactor : 1.0) {
    if (!ephemeris) throw ArgumentNullException("The rate resolver needs an ephemeris.", "ephemeris");
    if (auto rate = ConstantRateOf(settings)) {
        m_rate = *rate;
        return;
    }
    // The lambda holds its own share of the ephemeris and a copy of the place, so it stays valid
    // after the constructor's arguments are gone.
    m_sampler = [ephemeris, natalPlace](double julianDay) {
        return SolarArcMath::SolarLongitude(*ephemeris, julianDay, natalPlace);
    };
    m_natalValue = m_sampler(m_natalJulianDay);
    m_memo.reserve(Detail::MemoReserve(memoCapacity));
}

bool SolarArcRateResolver::TryResolveYears(double solarArc, double& years) {
    if (!m_sampler) {
        // At the Naibod rate an arc of 30 degrees gives about 30.44 years.
        years = solarArc / m_rate;
        return true;
    }
    const double key = Detail::ArcMemoKey(solarArc);
    std::lock_guard lock(m_memoLock);
    if (auto found = m_memo.find(key); found != m_memo.end()) {
        years = found->second;
        return true;
    }
    // The solver gets the unrounded arc; arcs that share a key then share the first one's answer.
    // A failure is not stored, so the same arc is solved again when next asked.
    if (!SolarArcMath::TryResolveTrueSolarArcYears(m_sampler, m_natalJulianDay, m_natalValue, solarArc, m_dayFactor,
                                                   years))
        return false;
    m_memo.emplace(key, years);
    return true;
}

double SolarArcRateResolver::AdvanceAt(double years) const {
    if (!m_sampler) return years * m_rate;
    return SolarArcMath::AdvanceAt(m_sampler, m_natalJulianDay, m_natalValue, years, m_dayFactor);
}

std::size_t SolarArcRateResolver::MemoCount() const {
    std::lock_guard lock(m_memoLock);
    return m_memo.size();
}

} // namespace Lumo::EventFinders
