#pragma once
// The technique settings of a solar-arc-directions chart.
// An immutable value. UserRate: degrees of arc per year, used only with SolarArcRate::UserDefined.
// The rate is checked on construction; nothing else is.
#include "SwissEphemeris/ArcMultiple.h"
#include "SwissEphemeris/ProgressionDayType.h"
#include "SwissEphemeris/SolarArcRate.h"
#include "SwissEphemeris/YearReckoning.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::SwissEphemeris {

class SolarArcDirectionSettings {
public:
    // Throws ArgumentOutOfRangeException ("userRate") when Rate is SolarArcRate::UserDefined and userRate is NaN or
    // not above 0: "The user-defined rate must be a positive number of degrees of arc per year."
    SolarArcDirectionSettings(::Lumo::SwissEphemeris::SolarArcRate rate, double userRate,
                              ::Lumo::SwissEphemeris::ProgressionDayType dayType,
                              ::Lumo::SwissEphemeris::ArcMultiple arcMultiple,
                              ::Lumo::SwissEphemeris::YearReckoning yearReckoning);

    ::Lumo::SwissEphemeris::SolarArcRate Rate() const noexcept { return m_rate; }
    double UserRate() const noexcept { return m_userRate; }
    ::Lumo::SwissEphemeris::ProgressionDayType DayType() const noexcept { return m_dayType; }
    ::Lumo::SwissEphemeris::ArcMultiple ArcMultiple() const noexcept { return m_arcMultiple; }
    ::Lumo::SwissEphemeris::YearReckoning YearReckoning() const noexcept { return m_yearReckoning; }

    // "SolarArcDirectionSettings { Rate = ..., UserRate = ..., DayType = ..., ArcMultiple = ..., YearReckoning = ...
    // }", enumeration members by name.
    std::string ToString() const;

    // Member by member; the rates compare equal when both are NaN.
    friend bool operator==(const SolarArcDirectionSettings& a, const SolarArcDirectionSettings& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    ::Lumo::SwissEphemeris::SolarArcRate m_rate;
    double m_userRate;
    ::Lumo::SwissEphemeris::ProgressionDayType m_dayType;
    ::Lumo::SwissEphemeris::ArcMultiple m_arcMultiple;
    ::Lumo::SwissEphemeris::YearReckoning m_yearReckoning;
};

} // namespace Lumo::SwissEphemeris

template <> struct std::hash<Lumo::SwissEphemeris::SolarArcDirectionSettings> {
    std::size_t operator()(const Lumo::SwissEphemeris::SolarArcDirectionSettings& value) const noexcept {
        return value.Hash();
    }
};
