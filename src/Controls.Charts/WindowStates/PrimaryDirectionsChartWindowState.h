#pragma once
// A primary-directions chart window with its directions list.
// The savable state of the window: what a chart file holds and what decides whether the chart has
// unsaved changes.
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/PrimaryDirectionsChartParams.h"
#include "Controls.Charts/WindowStates/ChartDisplayState.h"
#include "Controls.Charts/WindowStates/ChartStateLists.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

class PrimaryDirectionsChartWindowState {
public:
    static constexpr AppServices::SwissEph::ChartType Kind = AppServices::SwissEph::ChartType::PrimaryDirections;

    PrimaryDirectionsChartWindowState(ChartDisplayState display, ChartContracts::PrimaryDirectionsChartParams params,
                                      ChartBodyList promissors, ChartBodyList significators,
                                      ChartAngleList aspectAngles, ChartDirectionList directions,
                                      std::int32_t maxYears);

    const ChartDisplayState& Display() const noexcept { return m_display; }
    ::Lumo::AppServices::SwissEph::ChartType ChartType() const noexcept { return Kind; }
    const ChartContracts::PrimaryDirectionsChartParams& Params() const noexcept { return m_params; }
    const ChartBodyList& Promissors() const noexcept { return m_promissors; }
    const ChartBodyList& Significators() const noexcept { return m_significators; }
    const ChartAngleList& AspectAngles() const noexcept { return m_aspectAngles; }
    const ChartDirectionList& Directions() const noexcept { return m_directions; }
    std::int32_t MaxYears() const noexcept { return m_maxYears; }

    // "PrimaryDirectionsChartWindowState { Display = ChartDisplayState { ... }, ChartType = PrimaryDirections, Params =
    // ..., Promissors = ..., Significators = ..., AspectAngles = ..., Directions = ..., MaxYears = ... }" (lists are
    // written by their type name, an absent list as empty text)
    std::string ToString() const;

    // Params by their own equality, lists element by element.
    friend bool operator==(const PrimaryDirectionsChartWindowState& a,
                           const PrimaryDirectionsChartWindowState& b) noexcept;
    // The display and kind, the element counts of the lists (-1 for an absent list), and MaxYears.
    std::size_t Hash() const noexcept;

private:
    ChartDisplayState m_display;
    ChartContracts::PrimaryDirectionsChartParams m_params;
    ChartBodyList m_promissors;
    ChartBodyList m_significators;
    ChartAngleList m_aspectAngles;
    ChartDirectionList m_directions;
    std::int32_t m_maxYears;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::PrimaryDirectionsChartWindowState> {
    std::size_t operator()(const Lumo::Controls::Charts::PrimaryDirectionsChartWindowState& value) const noexcept {
        return value.Hash();
    }
};
