/*
 * Turns an arc into years, either by dividing it by a fixed rate or by handing a sampler of the
 * Sun's right ascension to SolarArcMath. Create uses ShapeOf to choose between the two and
 * prepares the rate or the sampler once from the natal frame; TryResolveYears then follows
 * whichever was set up. Solved arcs are kept in a memo guarded by a lock.
 */
#include "EventFinders/DirectionKeyResolver.h"

#include "Common/Exceptions.h"
#include "EventFinders/ArcMemoKey.h"
#include "EventFinders/PrimaryDirectionMath.h"
#include "SwissEphemeris/IEphemeris.h"

#include <cmath>

namespace Lumo::EventFinders {

using SwissEphemeris::DirectionKey;

// The 0.0 rates are fillers: Create computes the rate for the two natal shapes and uses none for
// the sampled one.
DirectionKeyResolver::KeyShape DirectionKeyResolver::ShapeOf(const SwissEphemeris::PrimaryDirectionSettings& settings) {
    switch (settings.Key()) {
    case DirectionKey::Ptolemy: return {Shape::ConstantRate, PtolemyRate};
    case DirectionKey::Naibod: return {Shape::ConstantRate, NaibodRate};
    case DirectionKey::Cardan: return {Shape::ConstantRate, CardanRate};
    case DirectionKey::KeplerNatalSolarRateRA: return {Shape::NatalSolarRateRightAscension, 0.0};
    case DirectionKey::NatalSolarRateLongitude: return {Shape::NatalSolarRateLongitude, 0.0};
    case DirectionKey::PlacidusTrueSolarArcRA: return {Shape::Sampled, 0.0};
    case DirectionKey::UserDefined: return {Shape::ConstantRate, settings.UserKeyRate()};
    }
    throw ArgumentOutOfRangeException("Unsupported primary direction key.", "settings",
                                      ArgumentOutOfRangeException::Value{
                                          std::to_string(static_cast<std::int32_t>(settings.Key()))});
}

std::unique_ptr<DirectionKeyResolver>
DirectionKeyResolver::Create(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                             const SwissEphemeris::PlaceSnapshot& natalPlace,
                             const SwissEphemeris::PrimaryDirectionSettings& settings, const NatalChartFrame& frame,
                             int memoCapacity) {
    if (!ephemeris) throw ArgumentNullException("The key resolver needs an ephemeris.", "ephemeris");
    const KeyShape shape = ShapeOf(settings);
    std::unique_ptr<DirectionKeyResolver> resolver(new DirectionKeyResolver());
    resolver->m_natalJulianDay = frame.JulianDay;
    const double jd = frame.JulianDay;
    const double obliquity = frame.Obliquity;
    switch (shape.Shape) {
    case Shape::ConstantRate: resolver->m_rate = shape.Rate; break;
    case Shape::NatalSolarRateRightAscension:
        // The Sun's motion in the day after the natal moment. Norm180 removes the wrap: going from
        // 359.5 to 0.5 gives -359, which becomes 1.
        resolver->m_rate =
            PrimaryDirectionMath::Norm180(SolarArcMath::SolarRightAscension(*ephemeris, jd + 1, natalPlace, obliquity) -
                                          SolarArcMath::SolarRightAscension(*ephemeris, jd, natalPlace, obliquity));
        break;
    case Shape::NatalSolarRateLongitude:
        resolver->m_rate = PrimaryDirectionMath::Norm180(SolarArcMath::SolarLongitude(*ephemeris, jd + 1, natalPlace) -
                                                         SolarArcMath::SolarLongitude(*ephemeris, jd, natalPlace));
        break;
    case Shape::Sampled:
        // Captures the shared pointer and a copy of the place, since the sampler lives on in the
        // resolver after Create returns.
        resolver->m_sampler = [ephemeris, natalPlace, obliquity](double julianDay) {
            return SolarArcMath::SolarRightAscension(*ephemeris, julianDay, natalPlace, obliquity);
        };
        resolver->m_natalValue = resolver->m_sampler(jd);
        resolver->m_memo.reserve(Detail::MemoReserve(memoCapacity));
        break;
    }
    // A zero or NaN rate, for instance a user rate of 0, makes TryResolveYears return false.
    resolver->m_defined = resolver->IsSampled() || (!std::isnan(resolver->m_rate) && resolver->m_rate != 0.0);
    return resolver;
}

bool DirectionKeyResolver::TryResolveYears(double timeArc, double& years) {
    if (!m_sampler) {
        // The output is written even when the result is false, so callers must check the result
        // before using it.
        years = timeArc / m_rate;
        return m_defined;
    }
    const double key = Detail::ArcMemoKey(timeArc);
    // Held through the solve as well, so two threads asking for the same arc do not both compute
    // it.
    std::lock_guard lock(m_memoLock);
    if (auto found = m_memo.find(key); found != m_memo.end()) {
        years = found->second;
        return true;
    }
    // Solves with the unrounded arc, so later arcs with the same key get the first one's years. A
    // failure is not stored and is solved again next time.
    if (!SolarArcMath::TryResolveTrueSolarArcYears(m_sampler, m_natalJulianDay, m_natalValue, timeArc, 1.0, years))
        return false;
    m_memo.emplace(key, years);
    return true;
}

std::size_t DirectionKeyResolver::MemoCount() const {
    std::lock_guard lock(m_memoLock);
    return m_memo.size();
}

} // namespace Lumo::EventFinders
