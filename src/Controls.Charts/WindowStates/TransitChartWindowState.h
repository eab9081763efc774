#pragma once
// A transit chart window: a moving moment drawn against a natal chart.
// The savable state of the window: what a chart file holds and what decides whether the chart has
// unsaved changes.
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/TransitChartParams.h"
#include "Controls.Charts/WindowStates/ChartDisplayState.h"
#include "Controls.Charts/WindowStates/ChartStateLists.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

class TransitChartWindowState {
public:
    static constexpr AppServices::SwissEph::ChartType Kind = AppServices::SwissEph::ChartType::Transit;

    TransitChartWindowState(ChartDisplayState display, ChartContracts::TransitChartParams params, ChartBodyList bodies,
                            ChartBodyList natalBodies, ChartAngleList aspectAngles);

    const ChartDisplayState& Display() const noexcept { return m_display; }
    ::Lumo::AppServices::SwissEph::ChartType ChartType() const noexcept { return Kind; }
    const ChartContracts::TransitChartParams& Params() const noexcept { return m_params; }
    const ChartBodyList& Bodies() const noexcept { return m_bodies; }
    const ChartBodyList& NatalBodies() const noexcept { return m_natalBodies; }
    const ChartAngleList& AspectAngles() const noexcept { return m_aspectAngles; }

    // "TransitChartWindowState { Display = ChartDisplayState { ... }, ChartType = Transit, Params = ..., Bodies = ...,
    // NatalBodies = ..., AspectAngles = ... }" (lists are written by their type name, an absent list as empty text)
    std::string ToString() const;

    // Params by their own equality, lists element by element.
    friend bool operator==(const TransitChartWindowState& a, const TransitChartWindowState& b) noexcept;
    // The display and kind, the element counts of the lists (-1 for an absent list).
    std::size_t Hash() const noexcept;

private:
    ChartDisplayState m_display;
    ChartContracts::TransitChartParams m_params;
    ChartBodyList m_bodies;
    ChartBodyList m_natalBodies;
    ChartAngleList m_aspectAngles;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::TransitChartWindowState> {
    std::size_t operator()(const Lumo::Controls::Charts::TransitChartWindowState& value) const noexcept {
        return value.Hash();
    }
};
