#pragma once
// Small hand-built charts for the layout and drawing tests: a few points at chosen longitudes, chosen
// cusps and chosen aspect hits, so each test shows exactly the case it guards.
#include "ChartEngine/ChartData.h"

#include <optional>
#include <string>
#include <vector>

namespace HandBuilt {

using namespace Lumo::ChartEngine;
using Lumo::SwissEphemeris::Body;
using Lumo::SwissEphemeris::BodyType;

inline ChartPoint Point(int nbr, double longitude, ChartPointGroup group = ChartPointGroup::Primary,
                        bool retrograde = false, double latitude = 0) {
    Body body;
    body.Nbr = nbr;
    body.Name = nbr == 1 ? "Moon" : nbr == 0 ? "Sun" : "Body " + std::to_string(nbr);
    body.ShortName = nbr == 900 ? "Xy" : "B" + std::to_string(nbr);
    body.BodyType = nbr >= 1000 ? BodyType::DiurnalAngle : BodyType::Planet;
    ChartPoint point;
    point.Body = body;
    point.Group = group;
    point.Longitude = longitude;
    point.Latitude = latitude;
    point.LongitudeSpeed = retrograde ? -0.1 : 0.5;
    point.IsRetrograde = retrograde;
    return point;
}

inline AspectHit Hit(const ChartPoint& a, const ChartPoint& b, std::optional<double> angle,
                     ChartAspectKind kind = ChartAspectKind::Longitude) {
    AspectHit hit;
    hit.A = a;
    hit.B = b;
    hit.AspectAngle = angle;
    hit.Kind = kind;
    if (kind == ChartAspectKind::Longitude) hit.PhaseAngle = angle;
    return hit;
}

inline ChartData Chart(std::vector<ChartPoint> points, std::vector<AspectHit> aspects = {},
                       std::optional<std::vector<double>> cusps = std::nullopt,
                       std::optional<ChartAngles> angles = std::nullopt) {
    ChartData data;
    data.Points = MakeList(std::move(points));
    data.Aspects = MakeList(std::move(aspects));
    data.AspectDefinitions = MakeList<AspectDefinition>({});
    data.ParallelAspectDefinitions = MakeList<ParallelAspectDefinition>({});
    if (cusps) data.Cusps = MakeList(std::move(*cusps));
    data.Angles = angles;
    return data;
}

// Twelve cusps 30 degrees apart from the first, with the Ascendant on cusp 1 and the Midheaven on cusp 10.
inline ChartData WithEqualHouses(std::vector<ChartPoint> points, double ascendant) {
    std::vector<double> cusps;
    for (int i = 0; i < 12; ++i) cusps.push_back(std::fmod(ascendant + 30.0 * i, 360.0));
    ChartAngles angles;
    angles.Ascendant = ascendant;
    angles.Midheaven = cusps[9];
    return Chart(std::move(points), {}, cusps, angles);
}

} // namespace HandBuilt
