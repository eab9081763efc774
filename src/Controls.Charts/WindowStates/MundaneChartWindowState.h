#pragma once
// A mundane chart window: a moment at a place.
// The savable state of the window: what a chart file holds and what decides whether the chart has
// unsaved changes.
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/MundaneChartParams.h"
#include "Controls.Charts/WindowStates/ChartDisplayState.h"
#include "Controls.Charts/WindowStates/ChartStateLists.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

class MundaneChartWindowState {
public:
    static constexpr AppServices::SwissEph::ChartType Kind = AppServices::SwissEph::ChartType::Mundane;

    MundaneChartWindowState(ChartDisplayState display, ChartContracts::MundaneChartParams params, ChartBodyList bodies,
                            ChartAngleList aspectAngles);

    const ChartDisplayState& Display() const noexcept { return m_display; }
    ::Lumo::AppServices::SwissEph::ChartType ChartType() const noexcept { return Kind; }
    const ChartContracts::MundaneChartParams& Params() const noexcept { return m_params; }
    const ChartBodyList& Bodies() const noexcept { return m_bodies; }
    const ChartAngleList& AspectAngles() const noexcept { return m_aspectAngles; }

    // "MundaneChartWindowState { Display = ChartDisplayState { ... }, ChartType = Mundane, Params = ..., Bodies = ...,
    // AspectAngles = ... }" (lists are written by their type name, an absent list as empty text)
    std::string ToString() const;

    // Params by their own equality, lists element by element.
    friend bool operator==(const MundaneChartWindowState& a, const MundaneChartWindowState& b) noexcept;
    // The display and kind, the element counts of the lists (-1 for an absent list).
    std::size_t Hash() const noexcept;

private:
    ChartDisplayState m_display;
    ChartContracts::MundaneChartParams m_params;
    ChartBodyList m_bodies;
    ChartAngleList m_aspectAngles;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::MundaneChartWindowState> {
    std::size_t operator()(const Lumo::Controls::Charts::MundaneChartWindowState& value) const noexcept {
        return value.Hash();
    }
};
