#pragma once
// Wall-clock date-times in JSON (natal times, the local times of chart parameters): ISO 8601 text
// without offset, "1792-05-17T10:00:00", with the fraction of the second only when it is not zero
// ("1792-05-17T10:00:00.5", up to 7 digits).
//
// Reading accepts "yyyy-MM-dd", "yyyy-MM-ddTHH:mm", "yyyy-MM-ddTHH:mm:ss" and a fraction of any
// length (cut to 100 ns), optionally followed by "Z" or an offset "+hh:mm" / "-hh:mm". An offset
// is dropped and the clock time kept as written: "2000-06-01T12:00:00+02:00" reads as 12:00.
#include "Common/Json.h"
#include "SwissEphemeris/JsonConverters/ConverterSerializer.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace Lumo::SwissEphemeris::JsonConverters {

// An ISO 8601 date-time text taken apart: the clock fields as written and the mark after them.
struct IsoDateTimeText {
    WallClockDateTime Clock;
    bool HasMark = false;  // "Z" or an offset followed the time
    bool IsUtc = false;    // the mark was "Z"
    int OffsetMinutes = 0; // east positive, with an offset mark
};

class WallClockDateTimeJsonConverter {
public:
    WallClockDateTimeJsonConverter() = delete;

    // Throws JsonException "The JSON value is not a date and time." for anything else (a value that
    // is not a string, a malformed text, a date that does not exist).
    static WallClockDateTime Read(const Json::json& value);
    static Json::ordered_json Write(const WallClockDateTime& value);

    // The text form, and its reading (nothing when the text is not a date and time).
    static std::string ToText(const WallClockDateTime& value);
    static std::optional<WallClockDateTime> TryParse(std::string_view text);
    // The same reading, keeping the "Z" or offset mark for callers that give it a meaning.
    static std::optional<IsoDateTimeText> TryParseIso(std::string_view text);
};

} // namespace Lumo::SwissEphemeris::JsonConverters

template <>
struct nlohmann::adl_serializer<Lumo::SwissEphemeris::WallClockDateTime>
    : Lumo::SwissEphemeris::JsonConverters::Detail::ConverterSerializer<Lumo::SwissEphemeris::WallClockDateTime,
        Lumo::SwissEphemeris::JsonConverters::WallClockDateTimeJsonConverter> {};
