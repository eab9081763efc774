#pragma once
// A secondary-progressions chart window with its directions list.
// The savable state of the window: what a chart file holds and what decides whether the chart has
// unsaved changes.
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/SecondaryProgressionsChartParams.h"
#include "Controls.Charts/WindowStates/ChartDisplayState.h"
#include "Controls.Charts/WindowStates/ChartStateLists.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

class SecondaryProgressionsChartWindowState {
public:
    static constexpr AppServices::SwissEph::ChartType Kind = AppServices::SwissEph::ChartType::SecondaryProgressions;

    SecondaryProgressionsChartWindowState(ChartDisplayState display,
                                          ChartContracts::SecondaryProgressionsChartParams params,
                                          ChartBodyList progressedBodies, ChartBodyList natalBodies,
                                          ChartAngleList aspectAngles, ChartDirectionList directions,
                                          std::int32_t maxYears);

    const ChartDisplayState& Display() const noexcept { return m_display; }
    ::Lumo::AppServices::SwissEph::ChartType ChartType() const noexcept { return Kind; }
    const ChartContracts::SecondaryProgressionsChartParams& Params() const noexcept { return m_params; }
    const ChartBodyList& ProgressedBodies() const noexcept { return m_progressedBodies; }
    const ChartBodyList& NatalBodies() const noexcept { return m_natalBodies; }
    const ChartAngleList& AspectAngles() const noexcept { return m_aspectAngles; }
    const ChartDirectionList& Directions() const noexcept { return m_directions; }
    std::int32_t MaxYears() const noexcept { return m_maxYears; }

    // "SecondaryProgressionsChartWindowState { Display = ChartDisplayState { ... }, ChartType = SecondaryProgressions,
    // Params = ..., ProgressedBodies = ..., NatalBodies = ..., AspectAngles = ..., Directions = ..., MaxYears = ... }"
    // (lists are written by their type name, an absent list as empty text)
    std::string ToString() const;

    // Params by their own equality, lists element by element.
    friend bool operator==(const SecondaryProgressionsChartWindowState& a,
                           const SecondaryProgressionsChartWindowState& b) noexcept;
    // The display and kind, the element counts of the lists (-1 for an absent list), and MaxYears.
    std::size_t Hash() const noexcept;

private:
    ChartDisplayState m_display;
    ChartContracts::SecondaryProgressionsChartParams m_params;
    ChartBodyList m_progressedBodies;
    ChartBodyList m_natalBodies;
    ChartAngleList m_aspectAngles;
    ChartDirectionList m_directions;
    std::int32_t m_maxYears;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::SecondaryProgressionsChartWindowState> {
    std::size_t operator()(const Lumo::Controls::Charts::SecondaryProgressionsChartWindowState& value) const noexcept {
        return value.Hash();
    }
};
