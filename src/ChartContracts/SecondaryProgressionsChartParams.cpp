/*
 * Prints, compares and hashes the parameters; operator== and Hash read the same four stored
 * members and must change together, or equal values could land in different buckets of a hashed
 * container.
 */
#include "ChartContracts/SecondaryProgressionsChartParams.h"

#include "ChartContracts/RecordSupport.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartContracts {

using Library::Enums::EnumExtensions;

std::string SecondaryProgressionsChartParams::ToString() const {
    // The natal values appear twice, inside Natal and again through the read-through accessors. In
    // the fields written here, an absent UT moment or a null record leaves nothing after its
    // equals sign.
    return "SecondaryProgressionsChartParams { Natal = " + m_natal.ToString() +
           ", NatalRecord = " + Detail::SharedNameText(NatalRecord()) +
           ", NatalDateTime = " + NatalDateTime().ToString() +
           ", DateTimeUtc = " + Detail::OptionalUtcText(DateTimeUtc()) +
           ", ProgressedDateTime = " + m_progressedDateTime.ToString() +
           ", ProgressedDateTimeUtc = " + Detail::OptionalUtcText(m_progressedDateTimeUtc) +
           ", ZodiacSystem = " + EnumExtensions::GetName(ZodiacSystem()) +
           ", CoordinateOrigin = " + EnumExtensions::GetName(CoordinateOrigin()) +
           ", ReferencePlane = " + EnumExtensions::GetName(ReferencePlane()) +
           ", Settings = " + m_settings.ToString() + " }";
}

bool operator==(const SecondaryProgressionsChartParams& a, const SecondaryProgressionsChartParams& b) noexcept {
    // A target with an explicit UT moment never equals one without it, even when the clock times
    // agree.
    return a.m_natal == b.m_natal && a.m_settings == b.m_settings && a.m_progressedDateTime == b.m_progressedDateTime &&
           Detail::OptionalUtcEqual(a.m_progressedDateTimeUtc, b.m_progressedDateTimeUtc);
}

std::size_t SecondaryProgressionsChartParams::Hash() const noexcept {
    std::size_t seed = m_natal.Hash();
    Detail::HashCombine(seed, m_settings.Hash());
    Detail::HashCombine(seed, Detail::HashWallClock(m_progressedDateTime));
    // An absent UT moment still mixes in a fixed constant. HashCombine depends on order, so moving
    // these steps changes the result.
    Detail::HashCombine(seed, Detail::HashOptionalUtc(m_progressedDateTimeUtc));
    return seed;
}

} // namespace Lumo::ChartContracts
