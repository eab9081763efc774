/*
 * Builds the lists of degrees a dragged body can snap to, one builder for each kind of drag, and
 * picks the target nearest to the pointer. A builder turns chart points, and for some drags
 * angles, cusps and sign starts, into SnapTarget values; Resolve then searches such a list.
 * Nothing is kept between calls, so the caller owns the list and must keep it unchanged while it
 * uses a resolution, which points into it. List order matters, because the earlier of two equally
 * near targets wins.
 */
#include "Controls.Charts/Interaction/DragSnapResolver.h"

#include "Controls.Charts/Interaction/DragTolerance.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "RecordGenerators/BodyPairsFactory.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <array>

namespace Lumo::Controls::Charts::Interaction {

using ChartEngine::ChartData;
using ChartEngine::ChartPoint;
using ChartEngine::ChartPointGroup;
using SwissEphemeris::ZodiacMath;

namespace {

std::string AtAngle(const ChartPoint& point, double angle) {
    return point.Body.Name + " at " + Layout::DirectionText::FormatAngle(angle);
}

SnapTarget OwnPlace(const ChartPoint& point, std::string description) {
    return SnapTarget{ZodiacMath::Norm360(point.Longitude), std::move(description), point, 0.0, 0.0};
}

} // namespace

// Keeps the result below 360 even if rounding lifts a tiny negative degree to exactly 360. The
// tests for alpha == 0.0 in the builders rely on this, so that a full-circle angle counts as 0.
double DragSnapResolver::Normalize(double degree) {
    const double normalized = ZodiacMath::Norm360(degree);
    return normalized >= 360.0 ? 0.0 : normalized;
}

// With no target inside the window the pointer is null and the degree is the pointer's own,
// normalized. Distances are taken round the circle, so 359.9 and 0.1 are 0.2 apart.
SnapResolution DragSnapResolver::Resolve(double degree, std::span<const SnapTarget> targets) {
    const SnapTarget* best = nullptr;
    double bestDistance = 0.0;
    for (const auto& target : targets) {
        const double distance = ZodiacMath::AbsDegreeDifference(degree, target.Degree);
        // The window's edge is included. The strict comparison between distances keeps the first
        // of equally near targets, which gives the builders' order its meaning.
        if (distance <= SnapWindow && (best == nullptr || distance < bestDistance)) {
            best = &target;
            bestDistance = distance;
        }
    }
    return {best, Normalize(best != nullptr ? best->Degree : degree)};
}

std::vector<SnapTarget> DragSnapResolver::BuildTargets(const ChartData& data, const ChartPoint& dragged) {
    std::vector<SnapTarget> targets;
    // An unset list becomes an empty temporary, whose life the reference extends to the end of the
    // function, so the aspect loop below can use it too.
    const auto& points = data.Points ? *data.Points : std::vector<ChartPoint>{};
    for (const auto& point : points) {
        if (point == dragged) continue;
        targets.push_back(OwnPlace(point, point.Body.Name));
    }
    if (data.Angles) {
        const auto& angles = *data.Angles;
        const std::array<std::pair<double, const char*>, 4> named{{{angles.Ascendant, "Ascendant"},
                                                                   {angles.Midheaven, "Midheaven"},
                                                                   {angles.Descendant, "Descendant"},
                                                                   {angles.ImumCoeli, "Imum Coeli"}}};
        for (const auto& [degree, name] : named) targets.push_back({ZodiacMath::Norm360(degree), name, {}, 0.0, 0.0});
    }
    // Cusps are offered only as a full set of twelve; a list of another length adds none.
    if (data.Cusps && data.Cusps->size() == 12) {
        for (std::size_t i = 0; i < 12; ++i) {
            targets.push_back(
                {ZodiacMath::Norm360((*data.Cusps)[i]), "House " + std::to_string(i + 1) + " cusp", {}, 0.0, 0.0});
        }
    }
    const bool equatorial = data.Frame.IsEquatorial();
    for (int i = 0; i < 12; ++i) {
        const double start = 30.0 * i;
        std::string description =
            equatorial ? "0° of segment " + std::to_string(i + 1)
                       : "0° " + Library::Enums::EnumExtensions::GetName(ZodiacMath::GetSign(start));
        targets.push_back({start, std::move(description), {}, 0.0, 0.0});
    }
    if (data.AspectDefinitions) {
        for (const auto& definition : *data.AspectDefinitions) {
            const double alpha = Normalize(definition.Angle);
            // A zero angle would repeat the points' own places, which are already in the list.
            if (alpha == 0.0) continue;
            for (const auto& point : points) {
                if (point.Group != ChartPointGroup::Natal) continue;
                // Only the side ahead of the natal point is added: a point at 350 with angle 90
                // gives 80, not 260. The other side needs a definition of its own, here 270. The
                // cycle angle equals alpha because the dragged body stands alpha ahead.
                targets.push_back({Normalize(alpha + point.Longitude), AtAngle(point, alpha), point, alpha, alpha});
            }
        }
    }
    // The start degree must be a target so that the body can be put back where it was. It is added
    // only if no other target already lies there, and goes in front so that it wins a tie.
    const double own = Normalize(dragged.Longitude);
    const bool occupied = std::any_of(targets.begin(), targets.end(), [own](const SnapTarget& target) {
        return ZodiacMath::AbsDegreeDifference(own, target.Degree) <= SamePlace;
    });
    if (!occupied) targets.insert(targets.begin(), SnapTarget{own, dragged.Body.Name + "'s own place", dragged, 0.0, 0.0});
    return targets;
}

std::vector<ChartPoint> DragSnapResolver::AspectPartners(const ChartData& data, const ChartPoint& dragged) {
    std::vector<ChartPoint> partners;
    if (!data.Points) return partners;
    for (const auto& point : *data.Points) {
        if (point == dragged || point.Group != ChartPointGroup::Primary || point.IsDiurnalAngle()) continue;
        partners.push_back(point);
    }
    return partners;
}

// Finds for each partner whether the dragged body is the first or the second of their valid pair;
// true means first. The pairs are asked for in both orders because the factory takes firsts and
// seconds as separate lists. A partner valid in neither order is left out, and one valid in both
// counts as dragged first.
std::vector<std::pair<ChartPoint, bool>> DragSnapResolver::PartnerSides(SwissEphemeris::CoordinateOrigin origin,
                                                                        const ChartPoint& dragged,
                                                                        std::span<const ChartPoint> partners) {
    const auto catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(origin);
    const std::array<SwissEphemeris::Body, 1> draggedBody{dragged.Body};
    std::vector<SwissEphemeris::Body> partnerBodies;
    partnerBodies.reserve(partners.size());
    for (const auto& partner : partners) partnerBodies.push_back(partner.Body);
    const auto draggedFirst = RecordGenerators::BodyPairsFactory::GetValidBodyPairs(*catalogue, draggedBody, partnerBodies);
    const auto partnerFirst = RecordGenerators::BodyPairsFactory::GetValidBodyPairs(*catalogue, partnerBodies, draggedBody);
    auto contains = [](const std::vector<RecordGenerators::BodyPair>& pairs, const SwissEphemeris::Body& first,
                       const SwissEphemeris::Body& second) {
        return std::any_of(pairs.begin(), pairs.end(), [&](const RecordGenerators::BodyPair& pair) {
            // Pairs are matched by body number alone.
            return pair.First.Nbr == first.Nbr && pair.Second.Nbr == second.Nbr;
        });
    };
    std::vector<std::pair<ChartPoint, bool>> sides;
    for (const auto& partner : partners) {
        if (contains(draggedFirst, dragged.Body, partner.Body)) {
            sides.emplace_back(partner, true);
        } else if (contains(partnerFirst, partner.Body, dragged.Body)) {
            sides.emplace_back(partner, false);
        }
    }
    return sides;
}

std::vector<SnapTarget> DragSnapResolver::BuildAspectTargets(const ChartData& data, const ChartPoint& dragged) {
    const auto partners = AspectPartners(data, dragged);
    std::vector<SnapTarget> targets;
    for (const auto& partner : partners) targets.push_back(OwnPlace(partner, partner.Body.Name));
    // Leaves before PartnerSides builds the body catalogue when no aspect could be added. The
    // partners' own places are returned even for partners that form no valid pair.
    if (partners.empty() || !data.AspectDefinitions || data.AspectDefinitions->empty()) return targets;
    const auto sides = PartnerSides(data.Frame.CoordinateOrigin, dragged, partners);
    for (const auto& definition : *data.AspectDefinitions) {
        const double alpha = Normalize(definition.Angle);
        if (alpha == 0.0) continue;
        for (const auto& [partner, draggedFirst] : sides) {
            if (draggedFirst) {
                // The cycle angle is the dragged longitude minus the partner's, so the two
                // branches mirror each other. Partner at 100, alpha 90: dragged first gives degree
                // 190 and cycle 90; partner first gives degree 10 and cycle 270, as 10 - 100 is
                // 270 round the circle. Both keep alpha as the aspect.
                targets.push_back({Normalize(partner.Longitude + alpha), AtAngle(partner, alpha), partner, alpha, alpha});
            } else {
                targets.push_back({Normalize(partner.Longitude - alpha), AtAngle(partner, alpha), partner, alpha,
                                   Normalize(360.0 - alpha)});
            }
        }
    }
    return targets;
}

// Targets are the significators in the roles' target group, first their own places and then, if
// offered, their aspect points. The angles come from the caller, not from the chart's aspect
// definitions. Missing points or a null significator set give an empty list.
std::vector<SnapTarget> DragSnapResolver::BuildDirectionTargets(const ChartData& data, const ChartPoint& dragged,
                                                                const ChartDirectionDragRoles& roles,
                                                                std::span<const double> aspectAngles,
                                                                bool offersAspectPoints, int aspectSense,
                                                                bool offersOwnPlace) {
    std::vector<ChartPoint> significators;
    if (data.Points) {
        for (const auto& point : *data.Points) {
            if (point.Group == roles.TargetGroup && roles.IsSignificator(point.Body.Nbr)) significators.push_back(point);
        }
    }
    std::vector<SnapTarget> targets;
    for (const auto& significator : significators) {
        // Skips only the body's own place; its aspect points are still added below, since the body
        // stays in the significators list.
        if (significator.Body.Nbr == dragged.Body.Nbr && !offersOwnPlace) continue;
        targets.push_back(OwnPlace(significator, significator.Body.Name));
    }
    if (!offersAspectPoints) return targets;
    for (const double angle : aspectAngles) {
        if (ZodiacMath::Norm360(angle) == 0.0) continue;
        for (const auto& significator : significators) {
            // A non-zero sense puts the point behind the significator: at 20 with angle 60 it
            // gives 320, otherwise 80. The angle is stored as given, not normalized, and the cycle
            // angle stays 0.
            const double degree = aspectSense != 0 ? ZodiacMath::Norm360(significator.Longitude - angle)
                                                   : ZodiacMath::Norm360(significator.Longitude + angle);
            targets.push_back({degree, AtAngle(significator, angle), significator, angle, 0.0});
        }
    }
    return targets;
}

} // namespace Lumo::Controls::Charts::Interaction
