/*
 * Maps locations and natal records to JSON objects and back. Each single-object Read first insists
 * on an object, then looks its members up by name and passes the values or their defaults to one
 * constructor call. The list readers share a template that applies that same Read to every entry,
 * so single objects and lists obey the same rules. Writing fills an ordered object, so members
 * come out in the order they are assigned.
 */
#include "SwissEphemeris/JsonConverters/LocationJson.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/JsonConverters/JsonWriting.h"
#include "SwissEphemeris/JsonConverters/WallClockDateTimeJsonConverter.h"

namespace Lumo::SwissEphemeris::JsonConverters {

using Detail::FiniteNumber;
using Detail::ReadNullableString;
using Detail::RequireObject;
using Detail::ReadOptionalDouble;

namespace {

// A missing member is settled here, a null one in ReadNullableString; both end as empty text.
std::string ReadOptionalString(const Json::json& object, std::string_view name) {
    const auto* member = Json::Find(object, name);
    return member ? ReadNullableString(*member, name) : std::string();
}

// The caller names T, while ReadItem is deduced from the function passed in. A bad entry throws
// out of the loop and the partly filled list is dropped, so a caller gets every entry in array
// order or none.
template <class T, class ReadItem>
std::vector<std::shared_ptr<T>> ReadListOf(const Json::json& value, const char* type, ReadItem readItem) {
    // Checked up front because the loop alone would accept other kinds: iterating null visits
    // nothing and would pass for an empty list.
    if (!value.is_array())
        throw JsonException("Expected an array of " + std::string(type) + ", found " + Json::KindName(value) + ".");
    std::vector<std::shared_ptr<T>> items;
    items.reserve(value.size());
    for (const auto& entry : value)
        items.push_back(readItem(entry));
    return items;
}

} // namespace

std::vector<std::shared_ptr<Location>> LocationJson::ReadList(const Json::json& value) {
    return ReadListOf<Location>(value, "Location", LocationJson::Read);
}

std::vector<std::shared_ptr<NatalRecord>> NatalRecordJson::ReadList(const Json::json& value) {
    return ReadListOf<NatalRecord>(value, "NatalRecord", NatalRecordJson::Read);
}

std::shared_ptr<Location> LocationJson::Read(const Json::json& value) {
    RequireObject(value, "Location");
    // C++ does not fix the order in which these arguments are evaluated, so with two bad members
    // either one may be named in the error.
    return std::make_shared<Location>(ReadOptionalString(value, "Name"), ReadOptionalString(value, "TimeZoneId"),
                                      ReadOptionalDouble(value, "Latitude"), ReadOptionalDouble(value, "Longitude"),
                                      ReadOptionalDouble(value, "Height"));
}

Json::ordered_json LocationJson::Write(const Location& location) {
    Json::ordered_json j = Json::ordered_json::object();
    j["Name"] = location.Name();
    j["TimeZoneId"] = location.TimeZoneId();
    // A refused number throws before j is returned, so no half-written object reaches the caller.
    j["Latitude"] = FiniteNumber(location.Latitude(), "Latitude");
    j["Longitude"] = FiniteNumber(location.Longitude(), "Longitude");
    j["Height"] = FiniteNumber(location.Height(), "Height");
    return j;
}

std::shared_ptr<NatalRecord> NatalRecordJson::Read(const Json::json& value) {
    RequireObject(value, "NatalRecord");
    WallClockDateTime natalDateTime;
    if (const auto* member = Json::Find(value, "NatalDateTime"))
        natalDateTime = WallClockDateTimeJsonConverter::Read(*member);
    auto resolution = AmbiguousTimeResolution::Default;
    // A name must be a member's; a number may be any 32-bit integer, kept as it is, so one record
    // written by a newer version does not make the whole file of records unreadable. Only Later
    // selects the later instant; any other value means the earlier one.
    if (const auto* member = Json::Find(value, "AmbiguousTimeResolution"))
        resolution = member->is_string()
                         ? member->get<AmbiguousTimeResolution>()
                         : static_cast<AmbiguousTimeResolution>(Json::ReadInt32(*member, "AmbiguousTimeResolution"));
    // Several neighbouring arguments share a type, so a swapped pair, such as latitude and
    // longitude, would still compile; keep the constructor's order.
    return std::make_shared<NatalRecord>(
        ReadOptionalString(value, "Name"), natalDateTime, ReadOptionalString(value, "TimeZoneId"),
        ReadOptionalString(value, "LocationName"), ReadOptionalDouble(value, "Latitude"),
        ReadOptionalDouble(value, "Longitude"), ReadOptionalDouble(value, "Height"), resolution);
}

Json::ordered_json NatalRecordJson::Write(const NatalRecord& record) {
    Json::ordered_json j = Json::ordered_json::object();
    j["Name"] = record.Name();
    j["NatalDateTime"] = WallClockDateTimeJsonConverter::Write(record.NatalDateTime());
    j["TimeZoneId"] = record.TimeZoneId();
    j["LocationName"] = record.LocationName();
    j["Latitude"] = FiniteNumber(record.Latitude(), "Latitude");
    j["Longitude"] = FiniteNumber(record.Longitude(), "Longitude");
    j["Height"] = FiniteNumber(record.Height(), "Height");
    // Read starts from Default, so leaving the member out loses nothing on a round trip.
    if (record.AmbiguousTimeResolution() != AmbiguousTimeResolution::Default)
        j["AmbiguousTimeResolution"] = record.AmbiguousTimeResolution();
    return j;
}

} // namespace Lumo::SwissEphemeris::JsonConverters
