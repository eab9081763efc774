/*
 * Carries timestamps through their text form, turning a failed parse into a JsonException that
 * keeps the original error inside.
 */
#include "SwissEphemeris/JsonConverters/DateTimeUTCJsonConverter.h"

#include "Common/Exceptions.h"

namespace Lumo::SwissEphemeris::JsonConverters {

DateTimeUTC DateTimeUTCJsonConverter::Read(const Json::json& value) {
    // Stays outside the try block, so a wrong JSON kind keeps the reader's own message instead of
    // being wrapped as a parse failure.
    const std::string text = value.is_null() ? std::string() : Json::ReadString(value, "DateTimeUTC");
    try {
        return DateTimeUTC::Parse(text);
    } catch (const Exception&) {
        // Format, overflow and argument errors, and the library rejecting the date.
        throw JsonException("Could not parse \"" + text + "\" as a DateTimeUTC timestamp.", std::current_exception());
    }
}

Json::ordered_json DateTimeUTCJsonConverter::Write(const DateTimeUTC& value) {
    return value.ToString();
}

} // namespace Lumo::SwissEphemeris::JsonConverters
