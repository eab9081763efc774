/*
 * Builds, prints, compares and hashes the settings of a solar-arc-directions chart. All functions
 * work on the same five members, which are set and checked in the constructor and only read
 * afterwards.
 */
#include "SwissEphemeris/SolarArcDirectionSettings.h"

#include "SwissEphemeris/TechniqueSettingsRecord.h"

namespace Lumo::SwissEphemeris {

SolarArcDirectionSettings::SolarArcDirectionSettings(::Lumo::SwissEphemeris::SolarArcRate rate, double userRate,
                                                     ::Lumo::SwissEphemeris::ProgressionDayType dayType,
                                                     ::Lumo::SwissEphemeris::ArcMultiple arcMultiple,
                                                     ::Lumo::SwissEphemeris::YearReckoning yearReckoning)
    : m_rate(rate), m_userRate(userRate), m_dayType(dayType), m_arcMultiple(arcMultiple),
      m_yearReckoning(yearReckoning) {
    // Runs after the initialiser list; if it throws, construction fails and the stored values are
    // never seen by a caller.
    Detail::CheckUserDefinedRate(rate == SolarArcRate::UserDefined, userRate,
                                 "The user-defined rate must be a positive number of degrees of arc per year.",
                                 "userRate");
}

std::string SolarArcDirectionSettings::ToString() const {
    return Detail::SettingsText("SolarArcDirectionSettings",
                                {Detail::Field("Rate", m_rate), Detail::Field("UserRate", m_userRate),
                                 Detail::Field("DayType", m_dayType), Detail::Field("ArcMultiple", m_arcMultiple),
                                 Detail::Field("YearReckoning", m_yearReckoning)});
}

// Compares the rate whatever SolarArcRate is chosen, so two Naibod settings with user rates 0 and
// 1 are different.
bool operator==(const SolarArcDirectionSettings& a, const SolarArcDirectionSettings& b) noexcept {
    return a.m_rate == b.m_rate && Detail::RecordNumbersEqual(a.m_userRate, b.m_userRate) &&
           a.m_dayType == b.m_dayType && a.m_arcMultiple == b.m_arcMultiple && a.m_yearReckoning == b.m_yearReckoning;
}

// Must stay in step with operator==: settings that compare equal, including two with NaN rates,
// need the same hash for std::hash to be usable in unordered containers.
std::size_t SolarArcDirectionSettings::Hash() const noexcept {
    return Detail::HashSettings(m_rate, m_userRate, m_dayType, m_arcMultiple, m_yearReckoning);
}

} // namespace Lumo::SwissEphemeris
