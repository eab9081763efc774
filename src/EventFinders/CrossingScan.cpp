/*
 * Finds the first crossing by walking from the start towards the date bound, one stretch at a
 * time. Run picks the length of each stretch and hands the ones worth searching to SearchSegment,
 * which cuts them through SplitSegment until they can be treated as monotone; CheckMonotoneSegment
 * then tests the ends and refines the moment. Segments run in ascending time even when the search
 * goes backward.
 */
#include "EventFinders/CrossingScan.h"

#include "Common/Exceptions.h"
#include "EventFinders/MonotonicityGuard.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <cmath>

namespace Lumo::EventFinders::Detail {

using SwissEphemeris::DateBounds;
using SwissEphemeris::ZodiacMath;

std::optional<double> CrossingScan::Run() const {
    const bool forward = m_request.Forward;
    const double bound = forward ? DateBounds::Max().JulianDayNbr() : DateBounds::Min().JulianDayNbr();
    double t = m_request.StartJulianDay;
    ScanPoint atT = m_quantity.At(t);
    for (;;) {
        ThrowIfCancellationRequested(m_token);
        if (forward ? t >= bound : t <= bound) return std::nullopt;

        double length = m_request.Step;
        bool skipping = false;
        if (m_request.RateBound > 0.0) {
            double e = ZodiacMath::Norm360(m_quantity.Value(atT) - m_request.Target);
            if (e > 180.0) e -= 360.0;
            // With 20 degrees to go, a bound of 1 degree per day and a step of 1 day, this gives
            // 19 days, so the scan jumps 19 days without searching them.
            const double unreachable = std::fabs(e) * SkipSafety / m_request.RateBound;
            if (unreachable > length) {
                length = unreachable;
                skipping = true;
            }
        }
        // Clamping makes the last stretch end exactly on the bound, which the check at the top of
        // the loop then recognises.
        const double next = forward ? std::min(t + length, bound) : std::max(t - length, bound);
        ScanPoint atNext = m_quantity.At(next);
        if (!skipping) {
            const auto found = forward ? SearchSegment(atT, atNext, 0) : SearchSegment(atNext, atT, 0);
            if (found) return found;
        }
        t = next;
        atT = std::move(atNext);
    }
}

std::optional<double> CrossingScan::SearchSegment(const ScanPoint& a, const ScanPoint& b, int depth) const {
    if (depth < MaxDepth) {
        const double r0 = m_quantity.Rate(a);
        const double r1 = m_quantity.Rate(b);
        if (r0 * r1 < 0.0) {
            // The quantity turns inside: search each monotone side of the turn on its own.
            const double s = m_quantity.RefineStation(a.JulDayNbr, b.JulDayNbr);
            // A station on an end would yield a half as long as the segment itself, so that case
            // falls through to the monotone check.
            if (a.JulDayNbr < s && s < b.JulDayNbr) return SplitSegment(a, b, s, depth + 1);
        } else if (depth < MidpointSplitDepth) {
            const double travel = ZodiacMath::Travel(m_quantity.Value(a), m_quantity.Value(b));
            if (MonotonicityGuard::HasInteriorExtremum(b.JulDayNbr - a.JulDayNbr, travel, r0, r1)) {
                const double middle = (a.JulDayNbr + b.JulDayNbr) * 0.5;
                if (a.JulDayNbr < middle && middle < b.JulDayNbr) return SplitSegment(a, b, middle, depth + 1);
            }
        }
    }
    return CheckMonotoneSegment(a, b);
}

std::optional<double> CrossingScan::SplitSegment(const ScanPoint& a, const ScanPoint& b, double s, int depth) const {
    const ScanPoint atS = m_quantity.At(s);
    // The half nearer the start goes first, so the first hit is the nearest event.
    if (m_request.Forward) {
        if (auto found = SearchSegment(a, atS, depth)) return found;
        return SearchSegment(atS, b, depth);
    }
    if (auto found = SearchSegment(atS, b, depth)) return found;
    return SearchSegment(a, atS, depth);
}

std::optional<double> CrossingScan::CheckMonotoneSegment(const ScanPoint& a, const ScanPoint& b) const {
    const double target = m_request.Target;
    const double qa = m_quantity.Value(a);
    const double qb = m_quantity.Value(b);
    if (!ZodiacMath::CrossingOccurred(qa, qb, target)) return std::nullopt;

    // The anchor is never its own next or previous event.
    const ScanPoint& entry = m_request.Forward ? a : b;
    const double entryValue = m_request.Forward ? qa : qb;
    // The exact comparison works because Run samples its first point at the start day itself, and
    // splitting passes that end on unchanged.
    if (entry.JulDayNbr == m_request.StartJulianDay &&
        std::fabs(ZodiacMath::SignedSeparation(entryValue, target)) <= AnchorTolerance)
        return std::nullopt;

    const double refined = m_quantity.RefineCrossing(a, b, target);
    const double beyondStart =
        m_request.Forward ? refined - m_request.StartJulianDay : m_request.StartJulianDay - refined;
    // Written as a negation so that a NaN is rejected too.
    if (!(beyondStart > StartExclusion)) return std::nullopt;
    return refined;
}

} // namespace Lumo::EventFinders::Detail
