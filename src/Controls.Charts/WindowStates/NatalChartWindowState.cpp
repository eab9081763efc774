/*
 * Builds, writes, compares and hashes the natal window state. Equality looks at the full contents,
 * while the hash takes in only part of them, so equal hashes do not prove equal states.
 */
#include "Controls.Charts/WindowStates/NatalChartWindowState.h"

#include "Library/EnumExtensions.h"

#include <utility>

namespace Lumo::Controls::Charts {

NatalChartWindowState::NatalChartWindowState(ChartDisplayState display, ChartContracts::NatalChartParams params,
                                             ChartBodyList bodies, ChartAngleList aspectAngles)
    : m_display(std::move(display)), m_params(std::move(params)), m_bodies(std::move(bodies)),
      m_aspectAngles(std::move(aspectAngles)) {}

std::string NatalChartWindowState::ToString() const {
    return "NatalChartWindowState { Display = " + m_display.ToString() +
           ", ChartType = " + Library::Enums::EnumExtensions::GetName(Kind) + ", Params = " + m_params.ToString() +
           ", Bodies = " + Detail::ListText(m_bodies, "Body") +
           ", AspectAngles = " + Detail::ListText(m_aspectAngles, "Double") + " }";
}

bool operator==(const NatalChartWindowState& a, const NatalChartWindowState& b) noexcept {
    // The angles need their own comparison because NaN is unequal to itself under ==, which would
    // make a state holding one differ from its own copy.
    return a.m_display == b.m_display && a.m_params == b.m_params && a.m_bodies == b.m_bodies &&
           Detail::AngleListsEqual(a.m_aspectAngles, b.m_aspectAngles);
}

std::size_t NatalChartWindowState::Hash() const noexcept {
    // Params are left out and the lists enter by length only. Equal states still hash alike, but
    // two charts differing just in their parameters collide and are told apart by operator==.
    std::size_t seed = m_display.Hash();
    ChartContracts::Detail::HashCombine(seed, static_cast<std::size_t>(Kind));
    Detail::CombineListCount(seed, m_bodies);
    Detail::CombineListCount(seed, m_aspectAngles);
    return seed;
}

} // namespace Lumo::Controls::Charts
