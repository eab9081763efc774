#pragma once
// The technique settings in JSON: their members by name in declaration order, enumerations as
// integers, rates as JSON numbers:
//   {"Method":0,"Frame":0,"LatitudeMode":0,"ConverseDefinition":0,"Key":1,"UserKeyRate":1,"YearReckoning":0}
//
// Reading: member names match exactly, other members are ignored, a missing member reads as 0.
// An enumeration value that names no member, a value of the wrong kind, and a user-defined rate
// that is not positive are refused with a JsonException (for the rate, its inner exception is the
// record's own ArgumentOutOfRangeException). Writing refuses a NaN or infinite rate (JsonException).
#include "Common/Json.h"
#include "SwissEphemeris/JsonConverters/ConverterSerializer.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"

namespace Lumo::SwissEphemeris::JsonConverters {

class PrimaryDirectionSettingsJson {
public:
    PrimaryDirectionSettingsJson() = delete;
    static PrimaryDirectionSettings Read(const Json::json& value);
    static Json::ordered_json Write(const PrimaryDirectionSettings& settings);
};

class SolarArcDirectionSettingsJson {
public:
    SolarArcDirectionSettingsJson() = delete;
    static SolarArcDirectionSettings Read(const Json::json& value);
    static Json::ordered_json Write(const SolarArcDirectionSettings& settings);
};

class SecondaryProgressionSettingsJson {
public:
    SecondaryProgressionSettingsJson() = delete;
    static SecondaryProgressionSettings Read(const Json::json& value);
    static Json::ordered_json Write(const SecondaryProgressionSettings& settings);
};

} // namespace Lumo::SwissEphemeris::JsonConverters

template <>
struct nlohmann::adl_serializer<Lumo::SwissEphemeris::PrimaryDirectionSettings>
    : Lumo::SwissEphemeris::JsonConverters::Detail::ConverterSerializer<Lumo::SwissEphemeris::PrimaryDirectionSettings,
        Lumo::SwissEphemeris::JsonConverters::PrimaryDirectionSettingsJson> {};

template <>
struct nlohmann::adl_serializer<Lumo::SwissEphemeris::SolarArcDirectionSettings>
    : Lumo::SwissEphemeris::JsonConverters::Detail::ConverterSerializer<Lumo::SwissEphemeris::SolarArcDirectionSettings,
        Lumo::SwissEphemeris::JsonConverters::SolarArcDirectionSettingsJson> {};

template <>
struct nlohmann::adl_serializer<Lumo::SwissEphemeris::SecondaryProgressionSettings>
    : Lumo::SwissEphemeris::JsonConverters::Detail::ConverterSerializer<Lumo::SwissEphemeris::SecondaryProgressionSettings,
        Lumo::SwissEphemeris::JsonConverters::SecondaryProgressionSettingsJson> {};
