#pragma once
// The technique settings of a secondary-progressions chart.
// An immutable value. UserRate: progressed days per year of life, used only with SecondaryProgressionRate::UserDefined.
// The rate is checked on construction; nothing else is.
#include "SwissEphemeris/ProgressedAngleMethod.h"
#include "SwissEphemeris/ProgressionDayType.h"
#include "SwissEphemeris/SecondaryProgressionRate.h"
#include "SwissEphemeris/YearReckoning.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::SwissEphemeris {

class SecondaryProgressionSettings {
public:
    // Throws ArgumentOutOfRangeException ("userRate") when Rate is SecondaryProgressionRate::UserDefined and userRate
    // is NaN or not above 0: "The user-defined rate must be a positive number of progressed days per year of life."
    SecondaryProgressionSettings(::Lumo::SwissEphemeris::SecondaryProgressionRate rate, double userRate,
                                 ::Lumo::SwissEphemeris::ProgressionDayType dayType,
                                 ::Lumo::SwissEphemeris::ProgressedAngleMethod angleMethod,
                                 ::Lumo::SwissEphemeris::YearReckoning yearReckoning);

    ::Lumo::SwissEphemeris::SecondaryProgressionRate Rate() const noexcept { return m_rate; }
    double UserRate() const noexcept { return m_userRate; }
    ::Lumo::SwissEphemeris::ProgressionDayType DayType() const noexcept { return m_dayType; }
    ::Lumo::SwissEphemeris::ProgressedAngleMethod AngleMethod() const noexcept { return m_angleMethod; }
    ::Lumo::SwissEphemeris::YearReckoning YearReckoning() const noexcept { return m_yearReckoning; }

    // "SecondaryProgressionSettings { Rate = ..., UserRate = ..., DayType = ..., AngleMethod = ..., YearReckoning = ...
    // }", enumeration members by name.
    std::string ToString() const;

    // Member by member; the rates compare equal when both are NaN.
    friend bool operator==(const SecondaryProgressionSettings& a, const SecondaryProgressionSettings& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    ::Lumo::SwissEphemeris::SecondaryProgressionRate m_rate;
    double m_userRate;
    ::Lumo::SwissEphemeris::ProgressionDayType m_dayType;
    ::Lumo::SwissEphemeris::ProgressedAngleMethod m_angleMethod;
    ::Lumo::SwissEphemeris::YearReckoning m_yearReckoning;
};

} // namespace Lumo::SwissEphemeris

template <> struct std::hash<Lumo::SwissEphemeris::SecondaryProgressionSettings> {
    std::size_t operator()(const Lumo::SwissEphemeris::SecondaryProgressionSettings& value) const noexcept {
        return value.Hash();
    }
};
