#include "SwissEphemeris/PrimaryDirectionSettings.h"

#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"

#include <cmath>

namespace Lumo::SwissEphemeris {

using Library::Enums::EnumExtensions;

namespace {
std::size_t HashNumber(double value) noexcept {
    if (std::isnan(value)) return 0x7ff8;
    if (value == 0.0) return 0; // 0 and -0 are equal
    return std::hash<double>{}(value);
}
void Combine(std::size_t& seed, std::size_t value) noexcept {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
} // namespace

PrimaryDirectionSettings::PrimaryDirectionSettings(::Lumo::SwissEphemeris::DirectionMethod method,
                                                   ::Lumo::SwissEphemeris::DirectionFrame frame,
                                                   ::Lumo::SwissEphemeris::DirectionLatitudeMode latitudeMode,
                                                   ::Lumo::SwissEphemeris::ConverseDefinition converseDefinition,
                                                   ::Lumo::SwissEphemeris::DirectionKey key, double userKeyRate,
                                                   ::Lumo::SwissEphemeris::YearReckoning yearReckoning)
    : m_method(method), m_frame(frame), m_latitudeMode(latitudeMode), m_converseDefinition(converseDefinition),
      m_key(key), m_userKeyRate(userKeyRate), m_yearReckoning(yearReckoning) {
    if (key == DirectionKey::UserDefined && !(userKeyRate > 0.0))
        throw ArgumentOutOfRangeException(
            "The user-defined key rate must be a positive number of degrees of arc per year.", "userKeyRate");
}

std::string PrimaryDirectionSettings::ToString() const {
    return std::string("PrimaryDirectionSettings { ") + "Method = " + EnumExtensions::GetName(m_method) + ", " +
           "Frame = " + EnumExtensions::GetName(m_frame) + ", " +
           "LatitudeMode = " + EnumExtensions::GetName(m_latitudeMode) + ", " +
           "ConverseDefinition = " + EnumExtensions::GetName(m_converseDefinition) + ", " +
           "Key = " + EnumExtensions::GetName(m_key) + ", " +
           "UserKeyRate = " + Detail::RecordNumberText(m_userKeyRate) + ", " +
           "YearReckoning = " + EnumExtensions::GetName(m_yearReckoning) + " }";
}

bool operator==(const PrimaryDirectionSettings& a, const PrimaryDirectionSettings& b) noexcept {
    return a.m_method == b.m_method && a.m_frame == b.m_frame && a.m_latitudeMode == b.m_latitudeMode &&
           a.m_converseDefinition == b.m_converseDefinition && a.m_key == b.m_key &&
           Detail::RecordNumbersEqual(a.m_userKeyRate, b.m_userKeyRate) && a.m_yearReckoning == b.m_yearReckoning;
}

std::size_t PrimaryDirectionSettings::Hash() const noexcept {
    std::size_t seed = 0;
    Combine(seed, static_cast<std::size_t>(m_method));
    Combine(seed, static_cast<std::size_t>(m_frame));
    Combine(seed, static_cast<std::size_t>(m_latitudeMode));
    Combine(seed, static_cast<std::size_t>(m_converseDefinition));
    Combine(seed, static_cast<std::size_t>(m_key));
    Combine(seed, HashNumber(m_userKeyRate));
    Combine(seed, static_cast<std::size_t>(m_yearReckoning));
    return seed;
}

} // namespace Lumo::SwissEphemeris
