#include "ChartEngine/AspectMatcher.h"

#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Lumo::ChartEngine {

using SwissEphemeris::ZodiacMath;

namespace {

// A parallel definition with the orb of the chart's plane.
struct ResolvedParallelDefinition {
    ChartAspectKind Kind;
    double Orb;
};

// The catalogues are immutable; one per kind of origin serves every call.
const SwissEphemeris::EphemerisBodies& CatalogueFor(SwissEphemeris::CoordinateOrigin origin) {
    static const std::unique_ptr<SwissEphemeris::EphemerisBodies> helio =
        SwissEphemeris::EphemerisBodiesFactory::Build(SwissEphemeris::CoordinateOrigin::Heliocentric);
    static const std::unique_ptr<SwissEphemeris::EphemerisBodies> geo =
        SwissEphemeris::EphemerisBodiesFactory::Build(SwissEphemeris::CoordinateOrigin::Geocentric);
    return origin == SwissEphemeris::CoordinateOrigin::Heliocentric ? *helio : *geo;
}

// What the pairing rule and the longitude test read of a point, packed together so that the 528
// pairs of a 33-point chart walk a small array instead of the points with their bodies' names. Rank is
// the point's aspect rank in the catalogue of the chart's origin (0 for a body the catalogue does not
// know); the catalogue's rule pairs two different bodies with the lower rank first.
struct PairingKey {
    double Longitude;
    std::int32_t Nbr;
    std::int32_t Rank;
    ChartPointGroup Group;
    bool IsDiurnalAngle;
};

std::vector<PairingKey> PairingKeys(std::span<const ChartPoint> points, SwissEphemeris::CoordinateOrigin origin,
                                    bool transitPairing) {
    const SwissEphemeris::EphemerisBodies* catalogue = transitPairing ? nullptr : &CatalogueFor(origin);
    std::vector<PairingKey> keys;
    keys.reserve(points.size());
    for (const auto& point : points)
        keys.push_back({point.Longitude, point.Body.Nbr, catalogue ? catalogue->AspectRank(point.Body.Nbr) : 0,
                        point.Group, point.IsDiurnalAngle()});
    return keys;
}

// ZodiacMath::Norm360 of a difference of two longitudes, to the bit. Two longitudes in [0, 360) differ
// by less than 360, and fmod gives such a value back unchanged, so only the sign needs folding there.
double PhaseOf(double longitudeA, double longitudeB) noexcept {
    const double x = longitudeA - longitudeB;
    if (!(std::fabs(x) < 360.0)) return ZodiacMath::Norm360(x);
    const double r = x < 0 ? x + 360.0 : x;
    return r == 360.0 || r == 0.0 ? 0.0 : r;
}

// An aspect definition with its orb window, worked out once per match rather than once per pair.
struct AspectWindow {
    double Angle;
    double Orb;
    double Start; // Norm360(angle - orb)
    double End;   // Norm360(angle + orb)
    bool Wraps;   // the window runs past 0 degrees: Start > End

    // ZodiacMath::IsAspecting for a phase from PhaseOf, which lies in [0, 360) or is NaN (every
    // comparison false, as in IsAspecting).
    bool Admits(double phase) const noexcept {
        if (std::fabs(phase - Angle) <= Orb) return true;
        return Wraps && (phase >= Start || phase <= End);
    }
};

// The definitions that may admit a phase, by half degree of phase, in definition order: a pair is
// tested exactly against only those (with the usual orbs one or none) instead of against all of them.
// Each definition is listed in every half degree its window touches and one more on either side, so
// rounding never hides one.
class WindowIndex {
public:
    explicit WindowIndex(const std::vector<AspectWindow>& windows) {
        std::array<std::uint32_t, Buckets> counts{};
        ForEachListing(windows, [&](int bucket, std::uint32_t) { ++counts[static_cast<std::size_t>(bucket)]; });
        for (std::size_t b = 0; b < Buckets; ++b) m_first[b + 1] = m_first[b] + counts[b];
        m_definitions.resize(m_first[Buckets]);
        std::array<std::uint32_t, Buckets> next{};
        std::copy(m_first.begin(), m_first.end() - 1, next.begin());
        ForEachListing(windows, [&](int bucket, std::uint32_t definition) {
            m_definitions[next[static_cast<std::size_t>(bucket)]++] = definition;
        });
    }

    // phase in [0, 360).
    std::span<const std::uint32_t> Candidates(double phase) const noexcept {
        const auto bucket = static_cast<std::size_t>(phase * 2.0);
        return std::span<const std::uint32_t>(m_definitions).subspan(m_first[bucket], m_first[bucket + 1] - m_first[bucket]);
    }

private:
    static constexpr std::size_t Buckets = 720;

    // The half degree of a value, clamped to the circle.
    static int BucketOf(double degrees) noexcept {
        if (!(degrees > 0.0)) return 0;
        if (degrees >= 360.0) return Buckets - 1;
        return std::min(static_cast<int>(degrees * 2.0), static_cast<int>(Buckets) - 1);
    }

    // Calls list(bucket, definition) once for every half degree a definition is listed in, definition
    // by definition.
    template <class List>
    static void ForEachListing(const std::vector<AspectWindow>& windows, List&& list) {
        std::array<std::uint32_t, Buckets> listed{}; // definition + 1 last listed in each half degree
        for (std::uint32_t d = 0; d < windows.size(); ++d) {
            const AspectWindow& w = windows[d];
            const auto span = [&](int first, int last) {
                for (int b = std::max(first, 0); b <= std::min(last, static_cast<int>(Buckets) - 1); ++b) {
                    if (listed[static_cast<std::size_t>(b)] == d + 1) continue;
                    listed[static_cast<std::size_t>(b)] = d + 1;
                    list(b, d);
                }
            };
            // Far beyond the circle the rounding of |phase - angle| outgrows the margin; such a
            // definition (or one that is not a number) is simply tested with every pair.
            if (!(std::fabs(w.Angle) <= 1e6 && std::fabs(w.Orb) <= 1e6)) {
                span(0, Buckets - 1);
                continue;
            }
            const double low = std::min(w.Angle - w.Orb, w.Angle + w.Orb);
            const double high = std::max(w.Angle - w.Orb, w.Angle + w.Orb);
            span(BucketOf(low) - 1, BucketOf(high) + 1);
            if (w.Wraps) {
                span(BucketOf(w.Start) - 1, Buckets - 1);
                span(0, BucketOf(w.End) + 1);
            }
        }
    }

    std::array<std::uint32_t, Buckets + 1> m_first{};
    std::vector<std::uint32_t> m_definitions;
};

// One longitude match, kept small so that the hits can be built once their number is known.
struct LongitudeMatch {
    std::uint32_t A;
    std::uint32_t B;
    std::uint32_t Definition;
    double Phase;
};

// Builds the hit of a match at the end of the list: the two points are copied once (the hit is moved in).
void AddLongitudeHit(std::vector<AspectHit>& hits, std::span<const ChartPoint> points, const LongitudeMatch& match,
                     const AspectWindow& window) {
    const double phase = match.Phase;
    double offset = ZodiacMath::Norm360(phase - window.Angle);
    if (offset > 180.0) offset -= 360.0;
    hits.push_back(AspectHit{points[match.A], points[match.B], window.Angle, phase > 180.0 ? 360.0 - phase : phase,
                             offset, ChartAspectKind::Longitude, phase});
}

void MatchParallelPair(const ChartPoint& a, const ChartPoint& b,
                       const std::vector<ResolvedParallelDefinition>& definitions, std::vector<AspectHit>& hits) {
    for (const auto& definition : definitions) {
        double d;
        bool admitted;
        switch (definition.Kind) {
        case ChartAspectKind::Parallel:
            d = a.Latitude - b.Latitude;
            admitted = ZodiacMath::SignsAdmitParallel(a.Latitude, b.Latitude);
            break;
        case ChartAspectKind::Contraparallel:
            d = a.Latitude + b.Latitude;
            admitted = ZodiacMath::SignsAdmitContraparallel(a.Latitude, b.Latitude);
            break;
        default:
            throw ArgumentException("Parallel aspect definitions carry Parallel or Contraparallel, never " +
                                        Library::Enums::EnumExtensions::GetName(definition.Kind) + ".",
                                    "definitions");
        }
        if (admitted && definition.Orb >= std::fabs(d))
            hits.push_back(AspectHit{a, b, std::nullopt, std::fabs(a.Latitude - b.Latitude), d, definition.Kind,
                                     std::nullopt});
    }
}

// Calls match(A, B), with the indexes of the two points, for every pair the pairing rule admits, in
// the order both matchers share, among the points whose indexes are listed. Two diurnal angles never
// pair.
template <class Match>
void ForEachPair(std::span<const PairingKey> keys, std::span<const std::uint32_t> taking, bool transitPairing,
                 Match&& match) {
    if (!transitPairing) {
        for (std::size_t i = 0; i < taking.size(); ++i) {
            const std::uint32_t p = taking[i];
            const PairingKey& keyP = keys[p];
            for (std::size_t k = i + 1; k < taking.size(); ++k) {
                const std::uint32_t q = taking[k];
                const PairingKey& keyQ = keys[q];
                if (keyP.Nbr == keyQ.Nbr || (keyP.IsDiurnalAngle && keyQ.IsDiurnalAngle)) continue;
                if (keyP.Rank < keyQ.Rank)
                    match(p, q);
                else if (keyQ.Rank < keyP.Rank)
                    match(q, p);
            }
        }
        return;
    }
    for (const auto primary : taking) {
        if (keys[primary].Group != ChartPointGroup::Primary) continue;
        for (const auto natal : taking)
            if (keys[natal].Group == ChartPointGroup::Natal &&
                !(keys[primary].IsDiurnalAngle && keys[natal].IsDiurnalAngle))
                match(primary, natal);
    }
}

} // namespace

std::vector<AspectHit> AspectMatcher::Match(std::span<const ChartPoint> points, bool transitPairing,
                                            std::span<const AspectDefinition> aspects,
                                            std::span<const ParallelAspectDefinition> parallels,
                                            const ChartFrame& frame) {
    std::vector<AspectHit> hits;
    if (points.size() < 2 || (aspects.empty() && parallels.empty())) return hits;

    const std::vector<PairingKey> keys = PairingKeys(points, frame.CoordinateOrigin, transitPairing);
    std::vector<std::uint32_t> taking;
    taking.reserve(points.size());

    if (!aspects.empty()) {
        std::vector<AspectWindow> windows;
        windows.reserve(aspects.size());
        for (const auto& d : aspects) {
            const double start = ZodiacMath::Norm360(d.Angle - d.Orb);
            const double end = ZodiacMath::Norm360(d.Angle + d.Orb);
            windows.push_back({d.Angle, d.Orb, start, end, start > end});
        }
        const WindowIndex index(windows);
        for (std::uint32_t i = 0; i < points.size(); ++i) taking.push_back(i);
        std::vector<LongitudeMatch> matches;
        matches.reserve(points.size() * 8);
        ForEachPair(keys, taking, transitPairing, [&](std::uint32_t a, std::uint32_t b) {
            const double phase = PhaseOf(keys[a].Longitude, keys[b].Longitude);
            if (std::isnan(phase)) return; // no window admits it
            for (const std::uint32_t d : index.Candidates(phase))
                if (windows[d].Admits(phase)) matches.push_back(LongitudeMatch{a, b, d, phase});
        });
        hits.reserve(matches.size());
        for (const auto& match : matches) AddLongitudeHit(hits, points, match, windows[match.Definition]);
    }

    if (!parallels.empty()) {
        const bool equatorial = frame.IsEquatorial();
        std::vector<ResolvedParallelDefinition> resolved;
        resolved.reserve(parallels.size());
        for (const auto& definition : parallels)
            resolved.push_back({definition.Kind, equatorial ? definition.EquatorialOrb : definition.EclipticOrb});

        // In the ecliptic plane the angles have no latitude of their own.
        taking.clear();
        for (std::uint32_t i = 0; i < points.size(); ++i)
            if (equatorial || !keys[i].IsDiurnalAngle) taking.push_back(i);
        ForEachPair(keys, taking, transitPairing, [&](std::uint32_t a, std::uint32_t b) {
            MatchParallelPair(points[a], points[b], resolved, hits);
        });
    }
    return hits;
}

} // namespace Lumo::ChartEngine
