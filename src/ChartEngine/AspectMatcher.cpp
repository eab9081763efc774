#include "ChartEngine/AspectMatcher.h"

#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/ZodiacMath.h"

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

// The catalogue's pairing rule (two different bodies, the lower aspect rank first; a body the
// catalogue does not know ranks 0) needs only each point's rank, so it is decided pair by pair from
// these instead of building the catalogue's pair list for every chart.
std::vector<std::int32_t> AspectRanks(std::span<const ChartPoint> points, SwissEphemeris::CoordinateOrigin origin) {
    const auto& catalogue = CatalogueFor(origin);
    std::vector<std::int32_t> ranks;
    ranks.reserve(points.size());
    for (const auto& point : points) ranks.push_back(catalogue.AspectRank(point.Body.Nbr));
    return ranks;
}

bool IsEligiblePair(const ChartPoint& a, const ChartPoint& b) noexcept {
    return !(a.IsDiurnalAngle() && b.IsDiurnalAngle());
}

// An aspect definition with its orb window, worked out once per match rather than once per pair.
struct AspectWindow {
    double Angle;
    double Orb;
    double Start; // Norm360(angle - orb)
    double End;   // Norm360(angle + orb)

    // ZodiacMath::IsAspecting for a phase already reduced to [0, 360).
    bool Admits(double phase) const noexcept {
        if (std::fabs(phase - Angle) <= Orb) return true;
        if (!(Start > End)) return false;
        return (phase >= Start && phase < 360.0) || (phase >= 0.0 && phase <= End);
    }
};

// One longitude match, kept small so that the hits can be built once their number is known.
struct LongitudeMatch {
    const ChartPoint* A;
    const ChartPoint* B;
    std::uint32_t Definition;
    double Phase;
};

void MatchPair(const ChartPoint& a, const ChartPoint& b, const std::vector<AspectWindow>& windows,
               std::vector<LongitudeMatch>& matches) {
    if (!IsEligiblePair(a, b)) return;
    const double phase = ZodiacMath::Norm360(a.Longitude - b.Longitude);
    for (std::uint32_t d = 0; d < windows.size(); ++d)
        if (windows[d].Admits(phase)) matches.push_back(LongitudeMatch{&a, &b, d, phase});
}

AspectHit LongitudeHit(const LongitudeMatch& match, const AspectWindow& window) {
    const double phase = match.Phase;
    double offset = ZodiacMath::Norm360(phase - window.Angle);
    if (offset > 180.0) offset -= 360.0;
    return AspectHit{*match.A, *match.B, window.Angle, phase > 180.0 ? 360.0 - phase : phase, offset,
                     ChartAspectKind::Longitude, phase};
}

void MatchParallelPair(const ChartPoint& a, const ChartPoint& b,
                       const std::vector<ResolvedParallelDefinition>& definitions, std::vector<AspectHit>& hits) {
    if (!IsEligiblePair(a, b)) return;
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

// Calls match(A, B) for every pair the pairing rule admits, in the order both matchers share, among
// the points whose indexes are listed. ranks (one per point, or null for transit pairing) orient the
// catalogue's pairs.
template <class Match>
void ForEachPair(std::span<const ChartPoint> points, std::span<const std::uint32_t> taking,
                 const std::vector<std::int32_t>* ranks, Match&& match) {
    if (ranks) {
        for (std::size_t i = 0; i < taking.size(); ++i) {
            const ChartPoint& p = points[taking[i]];
            const std::int32_t rankP = (*ranks)[taking[i]];
            for (std::size_t k = i + 1; k < taking.size(); ++k) {
                const ChartPoint& q = points[taking[k]];
                if (p.Body.Nbr == q.Body.Nbr) continue;
                const std::int32_t rankQ = (*ranks)[taking[k]];
                if (rankP < rankQ)
                    match(p, q);
                else if (rankQ < rankP)
                    match(q, p);
            }
        }
        return;
    }
    for (const auto primary : taking) {
        if (points[primary].Group != ChartPointGroup::Primary) continue;
        for (const auto natal : taking)
            if (points[natal].Group == ChartPointGroup::Natal) match(points[primary], points[natal]);
    }
}

} // namespace

std::vector<AspectHit> AspectMatcher::Match(std::span<const ChartPoint> points, bool transitPairing,
                                            std::span<const AspectDefinition> aspects,
                                            std::span<const ParallelAspectDefinition> parallels,
                                            const ChartFrame& frame) {
    std::vector<AspectHit> hits;
    if (points.size() < 2 || (aspects.empty() && parallels.empty())) return hits;

    std::vector<std::int32_t> rankList;
    const std::vector<std::int32_t>* ranks = nullptr;
    if (!transitPairing) {
        rankList = AspectRanks(points, frame.CoordinateOrigin);
        ranks = &rankList;
    }
    std::vector<std::uint32_t> taking;
    taking.reserve(points.size());

    if (!aspects.empty()) {
        std::vector<AspectWindow> windows;
        windows.reserve(aspects.size());
        for (const auto& d : aspects)
            windows.push_back({d.Angle, d.Orb, ZodiacMath::Norm360(d.Angle - d.Orb), ZodiacMath::Norm360(d.Angle + d.Orb)});
        for (std::uint32_t i = 0; i < points.size(); ++i) taking.push_back(i);
        std::vector<LongitudeMatch> matches;
        matches.reserve(points.size() * 2);
        ForEachPair(points, taking, ranks, [&](const ChartPoint& a, const ChartPoint& b) { MatchPair(a, b, windows, matches); });
        hits.reserve(matches.size());
        for (const auto& match : matches) hits.push_back(LongitudeHit(match, windows[match.Definition]));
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
            if (equatorial || !points[i].IsDiurnalAngle()) taking.push_back(i);
        ForEachPair(points, taking, ranks,
                    [&](const ChartPoint& a, const ChartPoint& b) { MatchParallelPair(a, b, resolved, hits); });
    }
    return hits;
}

} // namespace Lumo::ChartEngine
