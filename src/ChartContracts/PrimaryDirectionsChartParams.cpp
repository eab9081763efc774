/*
 * Builds the text and the hash of a directed chart's parameters from its two halves, the natal
 * parameters and the technique settings.
 */
#include "ChartContracts/PrimaryDirectionsChartParams.h"

#include "ChartContracts/RecordSupport.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartContracts {

using Library::Enums::EnumExtensions;

std::string PrimaryDirectionsChartParams::ToString() const {
    // The natal values appear twice, inside Natal and again as separate members; both are read
    // from m_natal, so they agree.
    return "PrimaryDirectionsChartParams { Natal = " + m_natal.ToString() +
           ", NatalRecord = " + Detail::SharedNameText(NatalRecord()) +
           ", NatalDateTime = " + NatalDateTime().ToString() +
           ", DateTimeUtc = " + Detail::OptionalUtcText(DateTimeUtc()) +
           ", ZodiacSystem = " + EnumExtensions::GetName(ZodiacSystem()) +
           ", CoordinateOrigin = " + EnumExtensions::GetName(CoordinateOrigin()) +
           ", ReferencePlane = " + EnumExtensions::GetName(ReferencePlane()) +
           ", Settings = " + m_settings.ToString() + " }";
}

std::size_t PrimaryDirectionsChartParams::Hash() const noexcept {
    // Covers the two halves that operator== compares. The natal hash already includes the record's
    // address, so distinct records with equal contents count as different here too.
    std::size_t seed = m_natal.Hash();
    Detail::HashCombine(seed, m_settings.Hash());
    return seed;
}

} // namespace Lumo::ChartContracts
