#pragma once
// The technique settings of a primary-directions chart.
// An immutable value. UserKeyRate: degrees of arc per year, used only with DirectionKey::UserDefined.
// The rate is checked on construction; nothing else is.
#include "SwissEphemeris/ConverseDefinition.h"
#include "SwissEphemeris/DirectionFrame.h"
#include "SwissEphemeris/DirectionKey.h"
#include "SwissEphemeris/DirectionLatitudeMode.h"
#include "SwissEphemeris/DirectionMethod.h"
#include "SwissEphemeris/YearReckoning.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::SwissEphemeris {

class PrimaryDirectionSettings {
public:
    // Throws ArgumentOutOfRangeException ("userKeyRate") when Key is DirectionKey::UserDefined and userKeyRate is NaN
    // or not above 0: "The user-defined key rate must be a positive number of degrees of arc per year."
    PrimaryDirectionSettings(::Lumo::SwissEphemeris::DirectionMethod method,
                             ::Lumo::SwissEphemeris::DirectionFrame frame,
                             ::Lumo::SwissEphemeris::DirectionLatitudeMode latitudeMode,
                             ::Lumo::SwissEphemeris::ConverseDefinition converseDefinition,
                             ::Lumo::SwissEphemeris::DirectionKey key, double userKeyRate,
                             ::Lumo::SwissEphemeris::YearReckoning yearReckoning);

    ::Lumo::SwissEphemeris::DirectionMethod Method() const noexcept { return m_method; }
    ::Lumo::SwissEphemeris::DirectionFrame Frame() const noexcept { return m_frame; }
    ::Lumo::SwissEphemeris::DirectionLatitudeMode LatitudeMode() const noexcept { return m_latitudeMode; }
    ::Lumo::SwissEphemeris::ConverseDefinition ConverseDefinition() const noexcept { return m_converseDefinition; }
    ::Lumo::SwissEphemeris::DirectionKey Key() const noexcept { return m_key; }
    double UserKeyRate() const noexcept { return m_userKeyRate; }
    ::Lumo::SwissEphemeris::YearReckoning YearReckoning() const noexcept { return m_yearReckoning; }

    // "PrimaryDirectionSettings { Method = ..., Frame = ..., LatitudeMode = ..., ConverseDefinition = ..., Key = ...,
    // UserKeyRate = ..., YearReckoning = ... }", enumeration members by name.
    std::string ToString() const;

    // Member by member; the rates compare equal when both are NaN.
    friend bool operator==(const PrimaryDirectionSettings& a, const PrimaryDirectionSettings& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    ::Lumo::SwissEphemeris::DirectionMethod m_method;
    ::Lumo::SwissEphemeris::DirectionFrame m_frame;
    ::Lumo::SwissEphemeris::DirectionLatitudeMode m_latitudeMode;
    ::Lumo::SwissEphemeris::ConverseDefinition m_converseDefinition;
    ::Lumo::SwissEphemeris::DirectionKey m_key;
    double m_userKeyRate;
    ::Lumo::SwissEphemeris::YearReckoning m_yearReckoning;
};

} // namespace Lumo::SwissEphemeris

template <> struct std::hash<Lumo::SwissEphemeris::PrimaryDirectionSettings> {
    std::size_t operator()(const Lumo::SwissEphemeris::PrimaryDirectionSettings& value) const noexcept {
        return value.Hash();
    }
};
