/*
 * Builds, prints, compares and hashes the settings of a primary-directions chart. The constructor
 * stores its arguments and then checks the rate; the text, the comparison and the hash afterwards
 * read the same seven members, so a new member has to go into all three as well as into the
 * constructor.
 */
#include "SwissEphemeris/PrimaryDirectionSettings.h"

#include "SwissEphemeris/TechniqueSettingsRecord.h"

namespace Lumo::SwissEphemeris {

PrimaryDirectionSettings::PrimaryDirectionSettings(::Lumo::SwissEphemeris::DirectionMethod method,
                                                   ::Lumo::SwissEphemeris::DirectionFrame frame,
                                                   ::Lumo::SwissEphemeris::DirectionLatitudeMode latitudeMode,
                                                   ::Lumo::SwissEphemeris::ConverseDefinition converseDefinition,
                                                   ::Lumo::SwissEphemeris::DirectionKey key, double userKeyRate,
                                                   ::Lumo::SwissEphemeris::YearReckoning yearReckoning)
    : m_method(method), m_frame(frame), m_latitudeMode(latitudeMode), m_converseDefinition(converseDefinition),
      m_key(key), m_userKeyRate(userKeyRate), m_yearReckoning(yearReckoning) {
    // The members are already set here, but a throw from a constructor body leaves no object
    // behind, so no caller can hold settings that failed the check.
    Detail::CheckUserDefinedRate(key == DirectionKey::UserDefined, userKeyRate,
                                 "The user-defined key rate must be a positive number of degrees of arc per year.",
                                 "userKeyRate");
}

std::string PrimaryDirectionSettings::ToString() const {
    return Detail::SettingsText("PrimaryDirectionSettings",
                                {Detail::Field("Method", m_method), Detail::Field("Frame", m_frame),
                                 Detail::Field("LatitudeMode", m_latitudeMode),
                                 Detail::Field("ConverseDefinition", m_converseDefinition), Detail::Field("Key", m_key),
                                 Detail::Field("UserKeyRate", m_userKeyRate),
                                 Detail::Field("YearReckoning", m_yearReckoning)});
}

bool operator==(const PrimaryDirectionSettings& a, const PrimaryDirectionSettings& b) noexcept {
    return a.m_method == b.m_method && a.m_frame == b.m_frame && a.m_latitudeMode == b.m_latitudeMode &&
           a.m_converseDefinition == b.m_converseDefinition && a.m_key == b.m_key &&
           Detail::RecordNumbersEqual(a.m_userKeyRate, b.m_userKeyRate) && a.m_yearReckoning == b.m_yearReckoning;
}

// std::hash calls this, and equal settings must hash equally, so it may take in no member that
// operator== ignores.
std::size_t PrimaryDirectionSettings::Hash() const noexcept {
    return Detail::HashSettings(m_method, m_frame, m_latitudeMode, m_converseDefinition, m_key, m_userKeyRate,
                                m_yearReckoning);
}

} // namespace Lumo::SwissEphemeris
