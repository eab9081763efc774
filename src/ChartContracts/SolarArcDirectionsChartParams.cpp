/*
 * Supplies the text form, equality and hash of the solar-arc parameters, drawn from the stored
 * natal chart, settings and directed moment.
 */
#include "ChartContracts/SolarArcDirectionsChartParams.h"

#include "ChartContracts/RecordSupport.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartContracts {

using Library::Enums::EnumExtensions;

std::string SolarArcDirectionsChartParams::ToString() const {
    // With no explicit directed UT the text runs "DirectedDateTimeUtc = , ZodiacSystem = ...", so
    // a reader of it must expect empty fields.
    return "SolarArcDirectionsChartParams { Natal = " + m_natal.ToString() +
           ", NatalRecord = " + Detail::SharedNameText(NatalRecord()) +
           ", NatalDateTime = " + NatalDateTime().ToString() +
           ", DateTimeUtc = " + Detail::OptionalUtcText(DateTimeUtc()) +
           ", DirectedDateTime = " + m_directedDateTime.ToString() +
           ", DirectedDateTimeUtc = " + Detail::OptionalUtcText(m_directedDateTimeUtc) +
           ", ZodiacSystem = " + EnumExtensions::GetName(ZodiacSystem()) +
           ", CoordinateOrigin = " + EnumExtensions::GetName(CoordinateOrigin()) +
           ", ReferencePlane = " + EnumExtensions::GetName(ReferencePlane()) +
           ", Settings = " + m_settings.ToString() + " }";
}

bool operator==(const SolarArcDirectionsChartParams& a, const SolarArcDirectionsChartParams& b) noexcept {
    // Clock time and UT are compared separately, with no conversion between them: the same instant
    // given once with UT and once without makes two unequal values.
    return a.m_natal == b.m_natal && a.m_settings == b.m_settings && a.m_directedDateTime == b.m_directedDateTime &&
           Detail::OptionalUtcEqual(a.m_directedDateTimeUtc, b.m_directedDateTimeUtc);
}

std::size_t SolarArcDirectionsChartParams::Hash() const noexcept {
    // Takes in just the members operator== compares; mixing in one that equality ignores would
    // give equal values different hashes.
    std::size_t seed = m_natal.Hash();
    Detail::HashCombine(seed, m_settings.Hash());
    Detail::HashCombine(seed, Detail::HashWallClock(m_directedDateTime));
    Detail::HashCombine(seed, Detail::HashOptionalUtc(m_directedDateTimeUtc));
    return seed;
}

} // namespace Lumo::ChartContracts
