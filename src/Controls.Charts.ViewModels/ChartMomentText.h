#pragma once
// Moments as chart titles and file names write them.
#include "SwissEphemeris/WallClockDateTime.h"

#include <string>

namespace Lumo::Controls::Charts::ViewModels::ChartMomentText {

// The current culture's short date and short time, separated by a blank ("1/2/90 3:04 PM" in US
// English): how window titles show a wall clock.
std::string FormatShortDateTime(const SwissEphemeris::WallClockDateTime& moment);

} // namespace Lumo::Controls::Charts::ViewModels::ChartMomentText
