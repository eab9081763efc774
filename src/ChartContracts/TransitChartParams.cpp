/*
 * Prints, compares and hashes the transit parameters, whose location and natal record are shared
 * pointers. Equality and Hash go by the addresses of those objects, while ToString writes only
 * their names. Two unequal values can therefore have the same text.
 */
#include "ChartContracts/TransitChartParams.h"

#include "ChartContracts/RecordSupport.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartContracts {

using Library::Enums::EnumExtensions;

std::string TransitChartParams::ToString() const {
    return "TransitChartParams { LocalDateTime = " + m_localDateTime.ToString() +
           ", DateTimeUtc = " + Detail::OptionalUtcText(m_dateTimeUtc) +
           ", Location = " + Detail::SharedNameText(m_location) +
           ", ZodiacSystem = " + EnumExtensions::GetName(m_zodiacSystem) +
           ", CoordinateOrigin = " + EnumExtensions::GetName(m_coordinateOrigin) +
           ", ReferencePlane = " + EnumExtensions::GetName(m_referencePlane) +
           ", NatalRecord = " + Detail::SharedNameText(m_natalRecord) +
           ", NatalDateTime = " + m_natalDateTime.ToString() + " }";
}

bool operator==(const TransitChartParams& a, const TransitChartParams& b) noexcept {
    // Two separately created records with the same content make the parameters unequal, while two
    // null pointers match.
    return a.m_localDateTime == b.m_localDateTime && a.m_location == b.m_location &&
           a.m_zodiacSystem == b.m_zodiacSystem && a.m_coordinateOrigin == b.m_coordinateOrigin &&
           a.m_referencePlane == b.m_referencePlane && a.m_natalRecord == b.m_natalRecord &&
           a.m_natalDateTime == b.m_natalDateTime && Detail::OptionalUtcEqual(a.m_dateTimeUtc, b.m_dateTimeUtc);
}

std::size_t TransitChartParams::Hash() const noexcept {
    std::size_t seed = Detail::HashWallClock(m_localDateTime);
    // Hashes the address, to agree with the pointer comparison in operator==. The result can
    // differ from one run to the next, so it must not be saved.
    Detail::HashCombine(seed, std::hash<const void*>{}(m_location.get()));
    Detail::HashCombine(seed, Detail::HashOptionalUtc(m_dateTimeUtc));
    // The shifts place small enum values in different bits before mixing: a value of 1 enters as 1
    // for the zodiac system, 16 for the origin and 256 for the plane.
    Detail::HashCombine(seed, static_cast<std::size_t>(m_zodiacSystem));
    Detail::HashCombine(seed, static_cast<std::size_t>(m_coordinateOrigin) << 4);
    Detail::HashCombine(seed, static_cast<std::size_t>(m_referencePlane) << 8);
    Detail::HashCombine(seed, std::hash<const void*>{}(m_natalRecord.get()));
    Detail::HashCombine(seed, Detail::HashWallClock(m_natalDateTime));
    return seed;
}

} // namespace Lumo::ChartContracts
