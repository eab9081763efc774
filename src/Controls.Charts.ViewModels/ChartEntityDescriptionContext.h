#pragma once
// What the wheel's entity describer needs to write a body's position or an aspect's description as
// the chart shows it: the coordinate style, the frame's plane, the moments the chart stands for and
// the aspect names of the chart kind. Built by the chart view model when a context menu opens.
//
// The members and their order are those of the wheel's own description context.
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "SwissEphemeris/ReferencePlane.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <map>
#include <optional>
#include <string>

namespace Lumo::Controls::Charts::ViewModels {

struct ChartEntityDescriptionContext {
    ChartContracts::CoordinateDisplayFormat CoordinateFormat = ChartContracts::CoordinateDisplayFormat::SignCoordinates;
    SwissEphemeris::ReferencePlane ReferencePlane = SwissEphemeris::ReferencePlane::Ecliptic;
    bool ShowBodyLatitude = false;
    // Wall clock of the chart's own moment.
    SwissEphemeris::WallClockDateTime PrimaryMoment;
    // Wall clock of the natal moment, for kinds that draw one.
    std::optional<SwissEphemeris::WallClockDateTime> NatalMoment;
    // Aspect name by exact angle (degrees), from the chart kind's aspect settings.
    std::map<double, std::string> AspectNamesByAngle;
    // How the chart's own points are qualified in texts ("directed", "progressed"); none for the others.
    std::optional<std::string> PrimaryQualifier;

    friend bool operator==(const ChartEntityDescriptionContext&, const ChartEntityDescriptionContext&) = default;
};

} // namespace Lumo::Controls::Charts::ViewModels
