#pragma once
// The wheel orientation a new chart of a kind starts with: the chart settings' orientation of that
// kind. Chart windows and chart files read it from here, so both agree on which setting a kind uses.
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/ChartOrientation.h"

namespace Lumo::AppServices::SwissEph {

inline ChartContracts::ChartOrientation DefaultOrientationOf(const ChartSettings& settings, ChartType kind) noexcept {
    switch (kind) {
    case ChartType::Mundane: return settings.MundaneOrientation;
    case ChartType::Natal: return settings.NatalOrientation;
    case ChartType::Transit: return settings.TransitOrientation;
    case ChartType::PrimaryDirections: return settings.PrimaryDirectionsOrientation;
    case ChartType::SolarArcDirections: return settings.SolarArcDirectionsOrientation;
    case ChartType::SecondaryProgressions: return settings.SecondaryProgressionsOrientation;
    }
    // Only the six kinds above have chart windows; any other value keeps the natal default.
    return settings.NatalOrientation;
}

} // namespace Lumo::AppServices::SwissEph
