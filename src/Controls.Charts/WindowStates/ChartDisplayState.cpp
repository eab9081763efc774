/*
 * Gives the display choices their text form and their hash. Equality is defaulted in the class and
 * so picks up a new field by itself, but ToString and Hash list the fields by hand and must be
 * extended with it.
 */
#include "Controls.Charts/WindowStates/ChartDisplayState.h"

#include "ChartContracts/RecordSupport.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::Controls::Charts {

using Library::Enums::EnumExtensions;
using SwissEphemeris::Detail::RecordFlagText;

std::string ChartDisplayState::ToString() const {
    // Without a house system the text reads "HouseSystem = , CoordinateFormat = ...": the label
    // stays and only the name is missing.
    return "ChartDisplayState { Orientation = " + EnumExtensions::GetName(m_orientation) +
           ", HouseSystem = " + (m_houseSystem ? EnumExtensions::GetName(*m_houseSystem) : std::string()) +
           ", CoordinateFormat = " + EnumExtensions::GetName(m_coordinateFormat) +
           ", ShowBodyLatitude = " + RecordFlagText(m_showBodyLatitude) +
           ", ShowChartInformation = " + RecordFlagText(m_showChartInformation) +
           ", ParallelAspectDisplay = " + EnumExtensions::GetName(m_parallelAspectDisplay) +
           ", TimeStepUnit = " + EnumExtensions::GetName(m_timeStepUnit) + " }";
}

std::size_t ChartDisplayState::Hash() const noexcept {
    using ChartContracts::Detail::HashCombine;
    std::size_t seed = static_cast<std::size_t>(m_orientation);
    // An absent house system hashes apart from every house-system letter.
    HashCombine(seed, m_houseSystem ? static_cast<std::size_t>(*m_houseSystem) : 0xffu);
    HashCombine(seed, static_cast<std::size_t>(m_coordinateFormat));
    // Each flag has its own bit, so the four combinations give 0 to 3: latitude alone is 1, chart
    // information alone is 2, both are 3.
    HashCombine(seed, (m_showBodyLatitude ? 1u : 0u) | (m_showChartInformation ? 2u : 0u));
    HashCombine(seed, static_cast<std::size_t>(m_parallelAspectDisplay));
    HashCombine(seed, static_cast<std::size_t>(m_timeStepUnit));
    return seed;
}

} // namespace Lumo::Controls::Charts
