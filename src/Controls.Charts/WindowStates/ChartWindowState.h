#pragma once
// The savable state of a chart window, one kind per chart type. A chart view model captures it to save
// the chart and to tell whether the chart has unsaved changes; a chart file holds it and rebuilds the
// chart from it.
//
// Two states are equal only when they are of the same kind and that kind's members are equal, so a
// mundane and a natal state with equal display choices differ.
#include "AppServices.SwissEph/ChartType.h"
#include "Controls.Charts/WindowStates/ChartDisplayState.h"
#include "Controls.Charts/WindowStates/MundaneChartWindowState.h"
#include "Controls.Charts/WindowStates/NatalChartWindowState.h"
#include "Controls.Charts/WindowStates/PrimaryDirectionsChartWindowState.h"
#include "Controls.Charts/WindowStates/SecondaryProgressionsChartWindowState.h"
#include "Controls.Charts/WindowStates/SolarArcDirectionsChartWindowState.h"
#include "Controls.Charts/WindowStates/TransitChartWindowState.h"

#include <cstddef>
#include <string>
#include <variant>

namespace Lumo::Controls::Charts {

using ChartWindowState = std::variant<MundaneChartWindowState, NatalChartWindowState, TransitChartWindowState,
                                      PrimaryDirectionsChartWindowState, SolarArcDirectionsChartWindowState,
                                      SecondaryProgressionsChartWindowState>;

// The display choices of whichever kind the state is.
const ChartDisplayState& GetDisplay(const ChartWindowState& state);
// The chart type fixed by the state's kind.
AppServices::SwissEph::ChartType GetChartType(const ChartWindowState& state);
// The record text form of the state's kind.
std::string ToString(const ChartWindowState& state);
// The kind's own hash; equal states hash alike.
std::size_t Hash(const ChartWindowState& state);

} // namespace Lumo::Controls::Charts
