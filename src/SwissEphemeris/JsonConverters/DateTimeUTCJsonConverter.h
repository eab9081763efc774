#pragma once
// DateTimeUTC in JSON: its text form, "2024-03-20T03:06:21.000", as a JSON string.
#include "Common/Json.h"
#include "SwissEphemeris/JsonConverters/ConverterSerializer.h"
#include "SwissEphemeris/DateTimeUTC.h"

namespace Lumo::SwissEphemeris::JsonConverters {

class DateTimeUTCJsonConverter {
public:
    DateTimeUTCJsonConverter() = delete;

    // A JSON string parsed with DateTimeUTC::Parse. A value that is neither a string nor null
    // fails with the reader's own JsonException; null reads as empty text. When the text does not
    // parse, a JsonException 'Could not parse "<text>" as a DateTimeUTC timestamp.' whose inner
    // exception is the parse failure.
    static DateTimeUTC Read(const Json::json& value);
    static Json::ordered_json Write(const DateTimeUTC& value);
};

} // namespace Lumo::SwissEphemeris::JsonConverters

template <>
struct nlohmann::adl_serializer<Lumo::SwissEphemeris::DateTimeUTC>
    : Lumo::SwissEphemeris::JsonConverters::Detail::ConverterSerializer<Lumo::SwissEphemeris::DateTimeUTC,
        Lumo::SwissEphemeris::JsonConverters::DateTimeUTCJsonConverter> {};
