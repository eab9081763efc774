/*
 * Turns one secondary-progressions window state into text and compares or hashes it as a value.
 * The constructor moves its arguments into the members, so callers can hand over whole lists
 * without a second copy. Equality looks at all seven members, while the hash reads only a cheap
 * part of them, which keeps hashing short for long lists. A member added to the class needs a
 * place in the constructor, in ToString and in equality.
 */
#include "Controls.Charts/WindowStates/SecondaryProgressionsChartWindowState.h"

#include "Library/EnumExtensions.h"

#include <utility>

namespace Lumo::Controls::Charts {

SecondaryProgressionsChartWindowState::SecondaryProgressionsChartWindowState(
    ChartDisplayState display, ChartContracts::SecondaryProgressionsChartParams params, ChartBodyList progressedBodies,
    ChartBodyList natalBodies, ChartAngleList aspectAngles, ChartDirectionList directions, std::int32_t maxYears)
    : m_display(std::move(display)), m_params(std::move(params)), m_progressedBodies(std::move(progressedBodies)),
      m_natalBodies(std::move(natalBodies)), m_aspectAngles(std::move(aspectAngles)),
      m_directions(std::move(directions)), m_maxYears(maxYears) {}

std::string SecondaryProgressionsChartWindowState::ToString() const {
    return "SecondaryProgressionsChartWindowState { Display = " + m_display.ToString() +
           ", ChartType = " + Library::Enums::EnumExtensions::GetName(Kind) + ", Params = " + m_params.ToString() +
           ", ProgressedBodies = " + Detail::ListText(m_progressedBodies, "Body") +
           ", NatalBodies = " + Detail::ListText(m_natalBodies, "Body") +
           ", AspectAngles = " + Detail::ListText(m_aspectAngles, "Double") +
           ", Directions = " + Detail::ListText(m_directions, "DirectionTuple") +
           ", MaxYears = " + std::to_string(m_maxYears) + " }";
}

bool operator==(const SecondaryProgressionsChartWindowState& a,
                const SecondaryProgressionsChartWindowState& b) noexcept {
    return a.m_display == b.m_display && a.m_params == b.m_params && a.m_progressedBodies == b.m_progressedBodies &&
           a.m_natalBodies == b.m_natalBodies && Detail::AngleListsEqual(a.m_aspectAngles, b.m_aspectAngles) &&
           a.m_directions == b.m_directions && a.m_maxYears == b.m_maxYears;
}

// Params and the list elements stay out of the seed, so two states that differ only there share a
// hash and operator== has to separate them. Anything mixed in here must also be compared by
// operator==, or equal states could hash differently and be lost in a hashed container.
std::size_t SecondaryProgressionsChartWindowState::Hash() const noexcept {
    std::size_t seed = m_display.Hash();
    ChartContracts::Detail::HashCombine(seed, static_cast<std::size_t>(Kind));
    Detail::CombineListCount(seed, m_progressedBodies);
    Detail::CombineListCount(seed, m_natalBodies);
    Detail::CombineListCount(seed, m_aspectAngles);
    Detail::CombineListCount(seed, m_directions);
    ChartContracts::Detail::HashCombine(seed, std::hash<std::int32_t>{}(m_maxYears));
    return seed;
}

} // namespace Lumo::Controls::Charts
