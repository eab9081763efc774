#pragma once
// Location and NatalRecord in JSON, members in declaration order:
//   {"Name":"Berlin","TimeZoneId":"Europe/Berlin","Latitude":52.52,"Longitude":13.405,"Height":112}
//   {"Name":...,"NatalDateTime":"1792-05-17T10:00:00","TimeZoneId":...,"LocationName":...,
//    "Latitude":...,"Longitude":...,"Height":...,"AmbiguousTimeResolution":"Later"}
// "AmbiguousTimeResolution" is written as the member name and left out when it is Default; it
// reads from a member name or an integer, and a missing member reads as Default.
//
// Reading: member names match exactly, other members are ignored; a missing or null text reads as
// empty, a missing number as 0, a missing "NatalDateTime" as 0001-01-01 00:00:00. No range is
// checked. Numbers must be JSON numbers (quoted numbers are refused). Throws JsonException.
// Writing refuses NaN and infinite numbers (JsonException), which JSON cannot hold.
#include "Common/Json.h"
#include "SwissEphemeris/JsonConverters/ConverterSerializer.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/NatalRecord.h"

#include <memory>
#include <vector>

namespace Lumo::SwissEphemeris::JsonConverters {

class LocationJson {
public:
    LocationJson() = delete;
    // A new object.
    static std::shared_ptr<Location> Read(const Json::json& value);
    static Json::ordered_json Write(const Location& location);
    // A JSON array of locations; every entry must be an object. Throws JsonException.
    static std::vector<std::shared_ptr<Location>> ReadList(const Json::json& value);
};

class NatalRecordJson {
public:
    NatalRecordJson() = delete;
    // A new object.
    static std::shared_ptr<NatalRecord> Read(const Json::json& value);
    static Json::ordered_json Write(const NatalRecord& record);
    // A JSON array of natal records; every entry must be an object. Throws JsonException.
    static std::vector<std::shared_ptr<NatalRecord>> ReadList(const Json::json& value);
};

} // namespace Lumo::SwissEphemeris::JsonConverters

// Shared locations and natal records also convert through the library's hooks (a null pointer is
// written as null; reading null fails). Read whole lists with ReadList: nlohmann's own list
// conversion, j.get<std::vector<...>>(), reports a value that is not an array with its own
// exception type rather than JsonException.
template <>
struct nlohmann::adl_serializer<std::shared_ptr<Lumo::SwissEphemeris::Location>>
    : Lumo::SwissEphemeris::JsonConverters::Detail::SharedConverterSerializer<Lumo::SwissEphemeris::Location,
        Lumo::SwissEphemeris::JsonConverters::LocationJson> {};

template <>
struct nlohmann::adl_serializer<std::shared_ptr<Lumo::SwissEphemeris::NatalRecord>>
    : Lumo::SwissEphemeris::JsonConverters::Detail::SharedConverterSerializer<Lumo::SwissEphemeris::NatalRecord,
        Lumo::SwissEphemeris::JsonConverters::NatalRecordJson> {};
