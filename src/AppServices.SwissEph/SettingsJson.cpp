/*
 * Converts between C++ values and the JSON values of the settings files. The readers copy each
 * ordered value into the plain Json::json type and leave the kind check and the error text to the
 * shared readers in Json. Non-finite numbers and a wrong top-level kind are refused here with a
 * JsonException.
 */
#include "AppServices.SwissEph/SettingsJson.h"

#include "Common/Exceptions.h"

#include <cmath>

namespace Lumo::AppServices::SwissEph::Detail {

std::string WriteIndented(const Json::ordered_json& document) { return Json::Write(document, 2); }

Json::ordered_json Number(double value, std::string_view what) {
    if (!std::isfinite(value))
        throw JsonException("The value " +
                            std::string(std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity")) + " of " +
                            std::string(what) + " cannot be written as a JSON number.");
    constexpr double ExactIntegerLimit = 9007199254740992.0; // 2^53
    // An integral double becomes an integer, so 6.0 is written 6, while 6.5 fails the trunc test
    // and stays a double. The limit keeps the cast within the range of int64. Negative zero stays
    // a double because an integer cannot hold its sign.
    if (value == std::trunc(value) && std::fabs(value) < ExactIntegerLimit && !(value == 0 && std::signbit(value)))
        return static_cast<std::int64_t>(value);
    return value;
}

double ReadDouble(const Json::ordered_json& value, std::string_view what) {
    return Json::ReadDouble(Json::json(value), what);
}

std::int32_t ReadInt32(const Json::ordered_json& value, std::string_view what) {
    return Json::ReadInt32(Json::json(value), what);
}

bool ReadBool(const Json::ordered_json& value, std::string_view what) { return Json::ReadBool(Json::json(value), what); }

std::string ReadString(const Json::ordered_json& value, std::string_view what) {
    return Json::ReadString(Json::json(value), what);
}

std::optional<std::string> ReadOptionalString(const Json::ordered_json& value, std::string_view what) {
    // Null is the one kind that gives nothing; every other kind goes on to ReadString.
    if (value.is_null()) return std::nullopt;
    return ReadString(value, what);
}

void RequireObject(const Json::ordered_json& value, std::string_view what) {
    if (!value.is_object())
        throw JsonException("Expected an object for " + std::string(what) + ", found " + value.type_name() + ".");
}

} // namespace Lumo::AppServices::SwissEph::Detail
