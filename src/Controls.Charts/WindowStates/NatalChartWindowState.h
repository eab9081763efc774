#pragma once
// A natal chart window: the bodies at birth.
// The savable state of the window: what a chart file holds and what decides whether the chart has
// unsaved changes.
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/NatalChartParams.h"
#include "Controls.Charts/WindowStates/ChartDisplayState.h"
#include "Controls.Charts/WindowStates/ChartStateLists.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

class NatalChartWindowState {
public:
    static constexpr AppServices::SwissEph::ChartType Kind = AppServices::SwissEph::ChartType::Natal;

    NatalChartWindowState(ChartDisplayState display, ChartContracts::NatalChartParams params, ChartBodyList bodies,
                          ChartAngleList aspectAngles);

    const ChartDisplayState& Display() const noexcept { return m_display; }
    ::Lumo::AppServices::SwissEph::ChartType ChartType() const noexcept { return Kind; }
    const ChartContracts::NatalChartParams& Params() const noexcept { return m_params; }
    const ChartBodyList& Bodies() const noexcept { return m_bodies; }
    const ChartAngleList& AspectAngles() const noexcept { return m_aspectAngles; }

    // "NatalChartWindowState { Display = ChartDisplayState { ... }, ChartType = Natal, Params = ..., Bodies = ...,
    // AspectAngles = ... }" (lists are written by their type name, an absent list as empty text)
    std::string ToString() const;

    // Params by their own equality, lists element by element.
    friend bool operator==(const NatalChartWindowState& a, const NatalChartWindowState& b) noexcept;
    // The display and kind, the element counts of the lists (-1 for an absent list).
    std::size_t Hash() const noexcept;

private:
    ChartDisplayState m_display;
    ChartContracts::NatalChartParams m_params;
    ChartBodyList m_bodies;
    ChartAngleList m_aspectAngles;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::NatalChartWindowState> {
    std::size_t operator()(const Lumo::Controls::Charts::NatalChartWindowState& value) const noexcept {
        return value.Hash();
    }
};
