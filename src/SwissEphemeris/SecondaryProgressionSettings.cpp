/*
 * Builds, prints, compares and hashes the settings of a secondary-progressions chart. The rate is
 * checked once, in the constructor, and the other functions only read the stored members.
 */
#include "SwissEphemeris/SecondaryProgressionSettings.h"

#include "SwissEphemeris/TechniqueSettingsRecord.h"

namespace Lumo::SwissEphemeris {

SecondaryProgressionSettings::SecondaryProgressionSettings(::Lumo::SwissEphemeris::SecondaryProgressionRate rate,
                                                           double userRate,
                                                           ::Lumo::SwissEphemeris::ProgressionDayType dayType,
                                                           ::Lumo::SwissEphemeris::ProgressedAngleMethod angleMethod,
                                                           ::Lumo::SwissEphemeris::YearReckoning yearReckoning)
    : m_rate(rate), m_userRate(userRate), m_dayType(dayType), m_angleMethod(angleMethod),
      m_yearReckoning(yearReckoning) {
    // The condition is true only for UserDefined, so with Secondary, Tertiary or Minor an unused
    // rate such as 0 is kept as given.
    Detail::CheckUserDefinedRate(rate == SecondaryProgressionRate::UserDefined, userRate,
                                 "The user-defined rate must be a positive number of progressed days per year of life.",
                                 "userRate");
}

std::string SecondaryProgressionSettings::ToString() const {
    return Detail::SettingsText("SecondaryProgressionSettings",
                                {Detail::Field("Rate", m_rate), Detail::Field("UserRate", m_userRate),
                                 Detail::Field("DayType", m_dayType), Detail::Field("AngleMethod", m_angleMethod),
                                 Detail::Field("YearReckoning", m_yearReckoning)});
}

// A rate not in use can be NaN, and a plain == on it would make such an object unequal to itself.
bool operator==(const SecondaryProgressionSettings& a, const SecondaryProgressionSettings& b) noexcept {
    return a.m_rate == b.m_rate && Detail::RecordNumbersEqual(a.m_userRate, b.m_userRate) &&
           a.m_dayType == b.m_dayType && a.m_angleMethod == b.m_angleMethod && a.m_yearReckoning == b.m_yearReckoning;
}

// Covers the same five members as operator==; a member added to one belongs in the other, or
// lookups in unordered containers can miss equal settings.
std::size_t SecondaryProgressionSettings::Hash() const noexcept {
    return Detail::HashSettings(m_rate, m_userRate, m_dayType, m_angleMethod, m_yearReckoning);
}

} // namespace Lumo::SwissEphemeris
