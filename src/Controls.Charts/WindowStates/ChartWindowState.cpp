/*
 * Forwards each call through std::visit to the same-purpose member of the kind held, so a kind
 * added to the variant must offer all four.
 */
#include "Controls.Charts/WindowStates/ChartWindowState.h"

namespace Lumo::Controls::Charts {

const ChartDisplayState& GetDisplay(const ChartWindowState& state) {
    // The spelled-out return type matters: a plain lambda would return a copy, and the reference
    // would dangle. The result lives as long as the state.
    return std::visit([](const auto& kind) -> const ChartDisplayState& { return kind.Display(); }, state);
}

AppServices::SwissEph::ChartType GetChartType(const ChartWindowState& state) {
    return std::visit([](const auto& kind) { return kind.ChartType(); }, state);
}

std::string ToString(const ChartWindowState& state) {
    return std::visit([](const auto& kind) { return kind.ToString(); }, state);
}

std::size_t Hash(const ChartWindowState& state) {
    return std::visit([](const auto& kind) { return kind.Hash(); }, state);
}

} // namespace Lumo::Controls::Charts
