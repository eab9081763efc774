/*
 * Builds, writes, compares and hashes the primary-directions window state, which holds two body
 * lists, the angles, the directions and a year limit. The constructor moves its arguments in and
 * checks none of them. Equality covers the full contents; the text and the hash reduce the lists
 * to a type name and a length.
 */
#include "Controls.Charts/WindowStates/PrimaryDirectionsChartWindowState.h"

#include "Library/EnumExtensions.h"

#include <utility>

namespace Lumo::Controls::Charts {

PrimaryDirectionsChartWindowState::PrimaryDirectionsChartWindowState(
    ChartDisplayState display, ChartContracts::PrimaryDirectionsChartParams params, ChartBodyList promissors,
    ChartBodyList significators, ChartAngleList aspectAngles, ChartDirectionList directions, std::int32_t maxYears)
    : m_display(std::move(display)), m_params(std::move(params)), m_promissors(std::move(promissors)),
      m_significators(std::move(significators)), m_aspectAngles(std::move(aspectAngles)),
      m_directions(std::move(directions)), m_maxYears(maxYears) {}

std::string PrimaryDirectionsChartWindowState::ToString() const {
    // Two states with different directions can give the same text, since a present list reads
    // "List<DirectionTuple>" whatever it holds, so the text cannot stand in for operator==.
    return "PrimaryDirectionsChartWindowState { Display = " + m_display.ToString() +
           ", ChartType = " + Library::Enums::EnumExtensions::GetName(Kind) + ", Params = " + m_params.ToString() +
           ", Promissors = " + Detail::ListText(m_promissors, "Body") +
           ", Significators = " + Detail::ListText(m_significators, "Body") +
           ", AspectAngles = " + Detail::ListText(m_aspectAngles, "Double") +
           ", Directions = " + Detail::ListText(m_directions, "DirectionTuple") +
           ", MaxYears = " + std::to_string(m_maxYears) + " }";
}

bool operator==(const PrimaryDirectionsChartWindowState& a, const PrimaryDirectionsChartWindowState& b) noexcept {
    // Order counts in the lists: the same promissors in another sequence make the states unequal.
    // An absent list also differs from an empty one.
    return a.m_display == b.m_display && a.m_params == b.m_params && a.m_promissors == b.m_promissors &&
           a.m_significators == b.m_significators && Detail::AngleListsEqual(a.m_aspectAngles, b.m_aspectAngles) &&
           a.m_directions == b.m_directions && a.m_maxYears == b.m_maxYears;
}

std::size_t PrimaryDirectionsChartWindowState::Hash() const noexcept {
    std::size_t seed = m_display.Hash();
    ChartContracts::Detail::HashCombine(seed, static_cast<std::size_t>(Kind));
    // An absent list enters as -1 turned into the largest size_t and an empty one as 0, matching
    // the difference operator== makes between them. Editing a direction without changing the
    // number of entries leaves the hash as it was.
    Detail::CombineListCount(seed, m_promissors);
    Detail::CombineListCount(seed, m_significators);
    Detail::CombineListCount(seed, m_aspectAngles);
    Detail::CombineListCount(seed, m_directions);
    // The year limit enters by value, so states that differ only here feed different numbers into
    // the hash.
    ChartContracts::Detail::HashCombine(seed, std::hash<std::int32_t>{}(m_maxYears));
    return seed;
}

} // namespace Lumo::Controls::Charts
