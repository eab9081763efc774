#include "SwissEphemeris/SolarArcDirectionSettings.h"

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

SolarArcDirectionSettings::SolarArcDirectionSettings(::Lumo::SwissEphemeris::SolarArcRate rate, double userRate,
                                                     ::Lumo::SwissEphemeris::ProgressionDayType dayType,
                                                     ::Lumo::SwissEphemeris::ArcMultiple arcMultiple,
                                                     ::Lumo::SwissEphemeris::YearReckoning yearReckoning)
    : m_rate(rate), m_userRate(userRate), m_dayType(dayType), m_arcMultiple(arcMultiple),
      m_yearReckoning(yearReckoning) {
    if (rate == SolarArcRate::UserDefined && !(userRate > 0.0))
        throw ArgumentOutOfRangeException("The user-defined rate must be a positive number of degrees of arc per year.",
                                          "userRate");
}

std::string SolarArcDirectionSettings::ToString() const {
    return std::string("SolarArcDirectionSettings { ") + "Rate = " + EnumExtensions::GetName(m_rate) + ", " +
           "UserRate = " + Detail::RecordNumberText(m_userRate) + ", " +
           "DayType = " + EnumExtensions::GetName(m_dayType) + ", " +
           "ArcMultiple = " + EnumExtensions::GetName(m_arcMultiple) + ", " +
           "YearReckoning = " + EnumExtensions::GetName(m_yearReckoning) + " }";
}

bool operator==(const SolarArcDirectionSettings& a, const SolarArcDirectionSettings& b) noexcept {
    return a.m_rate == b.m_rate && Detail::RecordNumbersEqual(a.m_userRate, b.m_userRate) &&
           a.m_dayType == b.m_dayType && a.m_arcMultiple == b.m_arcMultiple && a.m_yearReckoning == b.m_yearReckoning;
}

std::size_t SolarArcDirectionSettings::Hash() const noexcept {
    std::size_t seed = 0;
    Combine(seed, static_cast<std::size_t>(m_rate));
    Combine(seed, HashNumber(m_userRate));
    Combine(seed, static_cast<std::size_t>(m_dayType));
    Combine(seed, static_cast<std::size_t>(m_arcMultiple));
    Combine(seed, static_cast<std::size_t>(m_yearReckoning));
    return seed;
}

} // namespace Lumo::SwissEphemeris
