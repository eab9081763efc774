/*
 * Gives the natal parameters their text form, equality and hash over the same six members. The
 * record enters the text by name but the comparison and the hash by address, so two records of the
 * same name can print alike and still make unequal parameters.
 */
#include "ChartContracts/NatalChartParams.h"

#include "ChartContracts/RecordSupport.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartContracts {

using Library::Enums::EnumExtensions;

std::string NatalChartParams::ToString() const {
    return "NatalChartParams { NatalRecord = " + Detail::SharedNameText(m_natalRecord) +
           ", NatalDateTime = " + m_natalDateTime.ToString() +
           ", DateTimeUtc = " + Detail::OptionalUtcText(m_dateTimeUtc) +
           ", ZodiacSystem = " + EnumExtensions::GetName(m_zodiacSystem) +
           ", CoordinateOrigin = " + EnumExtensions::GetName(m_coordinateOrigin) +
           ", ReferencePlane = " + EnumExtensions::GetName(m_referencePlane) + " }";
}

bool operator==(const NatalChartParams& a, const NatalChartParams& b) noexcept {
    // Comparing the shared pointers compares addresses: two null records are equal, and editing a
    // shared record does not change the result.
    return a.m_natalRecord == b.m_natalRecord && a.m_natalDateTime == b.m_natalDateTime &&
           a.m_zodiacSystem == b.m_zodiacSystem && a.m_coordinateOrigin == b.m_coordinateOrigin &&
           a.m_referencePlane == b.m_referencePlane && Detail::OptionalUtcEqual(a.m_dateTimeUtc, b.m_dateTimeUtc);
}

std::size_t NatalChartParams::Hash() const noexcept {
    // The address is hashed to agree with operator==, so a null record is accepted and changes
    // inside the record leave the hash as it was.
    std::size_t seed = std::hash<const void*>{}(m_natalRecord.get());
    Detail::HashCombine(seed, Detail::HashWallClock(m_natalDateTime));
    Detail::HashCombine(seed, Detail::HashOptionalUtc(m_dateTimeUtc));
    Detail::HashCombine(seed, static_cast<std::size_t>(m_zodiacSystem));
    // The shifts move the small enumeration values into different bits: a value of 1 enters as 1
    // for the zodiac system, 16 for the origin and 256 for the plane.
    Detail::HashCombine(seed, static_cast<std::size_t>(m_coordinateOrigin) << 4);
    Detail::HashCombine(seed, static_cast<std::size_t>(m_referencePlane) << 8);
    return seed;
}

} // namespace Lumo::ChartContracts
