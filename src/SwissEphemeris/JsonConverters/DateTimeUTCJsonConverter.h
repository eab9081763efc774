#pragma once
// DateTimeUTC in JSON: its text form, "2024-03-20T03:06:21.000", as a JSON string.
#include "Common/Json.h"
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

template <> struct nlohmann::adl_serializer<Lumo::SwissEphemeris::DateTimeUTC> {
    template <class BasicJson> static void to_json(BasicJson& j, const Lumo::SwissEphemeris::DateTimeUTC& value) {
        j = BasicJson(Lumo::SwissEphemeris::JsonConverters::DateTimeUTCJsonConverter::Write(value));
    }
    template <class BasicJson> static Lumo::SwissEphemeris::DateTimeUTC from_json(const BasicJson& j) {
        if constexpr (std::is_same_v<BasicJson, nlohmann::json>)
            return Lumo::SwissEphemeris::JsonConverters::DateTimeUTCJsonConverter::Read(j);
        else
            return Lumo::SwissEphemeris::JsonConverters::DateTimeUTCJsonConverter::Read(nlohmann::json(j));
    }
};
