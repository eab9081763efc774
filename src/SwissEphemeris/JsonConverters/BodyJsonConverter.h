#pragma once
// Body in JSON: {"Nbr":15,"Name":"Chiron","ShortName":"Chi","BodyType":6}. GoesRetrograde is not
// written; on reading, the type of every body number the system knows and the retrograde flag are
// derived from the number (BodyTypeResolver), so a stored type counts only for unknown numbers.
#include "Common/Json.h"
#include "SwissEphemeris/JsonConverters/ConverterSerializer.h"
#include "SwissEphemeris/Body.h"

namespace Lumo::SwissEphemeris::JsonConverters {

class BodyJsonConverter {
public:
    BodyJsonConverter() = delete;

    // Members are matched exactly (case-sensitive); others are ignored. "Nbr" and "BodyType" must
    // be whole numbers in the 32-bit range; any such "BodyType" is kept for a number the resolver
    // does not know, so a file from a newer version still reads (users of the type treat a value
    // without a member as no known kind); "Name" and
    // "ShortName" text or null (null reads as empty). A missing member reads as 0 or empty text.
    // Throws JsonException otherwise.
    static Body Read(const Json::json& value);
    static Json::ordered_json Write(const Body& body);
};

} // namespace Lumo::SwissEphemeris::JsonConverters

template <>
struct nlohmann::adl_serializer<Lumo::SwissEphemeris::Body>
    : Lumo::SwissEphemeris::JsonConverters::Detail::ConverterSerializer<Lumo::SwissEphemeris::Body,
        Lumo::SwissEphemeris::JsonConverters::BodyJsonConverter> {};
