/*
 * Looks up points in a chart's shared point list and writes the chart's text form; both lookups
 * scan from the front and treat a null list as holding no points.
 */
#include "ChartEngine/ChartData.h"

namespace Lumo::ChartEngine {

bool ChartData::HasNatalPoints() const {
    if (!Points) return false;
    for (const auto& point : *Points)
        if (point.Group == ChartPointGroup::Natal) return true;
    return false;
}

// The group is part of the key because the same body number can occur in both the primary and the
// natal set. The point is returned by copy, so it outlives the list.
std::optional<ChartPoint> ChartData::FindPoint(ChartPointGroup group, std::int32_t bodyNbr) const {
    if (!Points) return std::nullopt;
    for (const auto& point : *Points)
        if (point.Group == group && point.Body.Nbr == bodyNbr) return point;
    return std::nullopt;
}

std::string ChartData::ToString() const {
    using SwissEphemeris::Detail::RecordFlagText;
    // Absent angles leave their label with nothing after it, and each list shows its item type
    // rather than its contents.
    return "ChartData { Frame = " + Frame.ToString() + ", Points = " + Detail::ListText(Points, "ChartPoint") +
           ", Angles = " + (Angles ? Angles->ToString() : std::string()) +
           ", Cusps = " + Detail::ListText(Cusps, "Double") +
           ", AspectDefinitions = " + Detail::ListText(AspectDefinitions, "AspectDefinition") +
           ", Aspects = " + Detail::ListText(Aspects, "AspectHit") +
           ", ParallelAspectDefinitions = " + Detail::ListText(ParallelAspectDefinitions, "ParallelAspectDefinition") +
           ", TransitPairing = " + RecordFlagText(TransitPairing) +
           ", PolarHouseFallback = " + RecordFlagText(PolarHouseFallback) + " }";
}

} // namespace Lumo::ChartEngine
