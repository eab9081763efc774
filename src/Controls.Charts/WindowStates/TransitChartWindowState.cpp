/*
 * Builds, prints, compares and hashes the state of a transit window as one value. The constructor
 * moves its arguments into the members, and the other functions only read them. Equality covers
 * all five members; the hash uses less, so an equal hash is a hint and not proof that two states
 * match.
 */
#include "Controls.Charts/WindowStates/TransitChartWindowState.h"

#include "Library/EnumExtensions.h"

#include <utility>

namespace Lumo::Controls::Charts {

TransitChartWindowState::TransitChartWindowState(ChartDisplayState display, ChartContracts::TransitChartParams params,
                                                 ChartBodyList bodies, ChartBodyList natalBodies,
                                                 ChartAngleList aspectAngles)
    : m_display(std::move(display)), m_params(std::move(params)), m_bodies(std::move(bodies)),
      m_natalBodies(std::move(natalBodies)), m_aspectAngles(std::move(aspectAngles)) {}

std::string TransitChartWindowState::ToString() const {
    return "TransitChartWindowState { Display = " + m_display.ToString() +
           ", ChartType = " + Library::Enums::EnumExtensions::GetName(Kind) + ", Params = " + m_params.ToString() +
           ", Bodies = " + Detail::ListText(m_bodies, "Body") +
           ", NatalBodies = " + Detail::ListText(m_natalBodies, "Body") +
           ", AspectAngles = " + Detail::ListText(m_aspectAngles, "Double") + " }";
}

bool operator==(const TransitChartWindowState& a, const TransitChartWindowState& b) noexcept {
    return a.m_display == b.m_display && a.m_params == b.m_params && a.m_bodies == b.m_bodies &&
           a.m_natalBodies == b.m_natalBodies && Detail::AngleListsEqual(a.m_aspectAngles, b.m_aspectAngles);
}

// Params are not mixed in, and each list gives only its element count. Two transits with ten
// bodies each, but different ones, can therefore share a hash and are told apart by operator==.
std::size_t TransitChartWindowState::Hash() const noexcept {
    std::size_t seed = m_display.Hash();
    ChartContracts::Detail::HashCombine(seed, static_cast<std::size_t>(Kind));
    Detail::CombineListCount(seed, m_bodies);
    Detail::CombineListCount(seed, m_natalBodies);
    Detail::CombineListCount(seed, m_aspectAngles);
    return seed;
}

} // namespace Lumo::Controls::Charts
