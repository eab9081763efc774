#pragma once
// The JSON form shared by the settings files: indented by two spaces per level with lines ended by
// carriage return and line feed, characters outside ASCII escaped, member names as declared,
// numbers as plain JSON numbers in their shortest round-trip form (an orb of 6 is written 6).
// Reading is strict about kinds: a text or a null where a number belongs makes the file malformed
// (a JsonException).
#include "Common/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::AppServices::SwissEph::Detail {

std::string WriteIndented(const Json::ordered_json& document);

// A finite number; an integral value below 2^53 is written without a fraction ("1", not "1.0").
// NaN and the infinities have no JSON form: refused with a JsonException, so a save fails instead
// of writing a file that cannot be read back.
Json::ordered_json Number(double value, std::string_view what);

double ReadDouble(const Json::ordered_json& value, std::string_view what);
std::int32_t ReadInt32(const Json::ordered_json& value, std::string_view what);
bool ReadBool(const Json::ordered_json& value, std::string_view what);
std::string ReadString(const Json::ordered_json& value, std::string_view what);
// A text, or nothing for JSON null.
std::optional<std::string> ReadOptionalString(const Json::ordered_json& value, std::string_view what);

// Any 32-bit integer, whether or not it names a member: sanitising replaces undefined values.
template <class E>
E ReadEnumValue(const Json::ordered_json& value, std::string_view what) {
    return static_cast<E>(ReadInt32(value, what));
}

// The document's top-level object; a JsonException for any other kind.
void RequireObject(const Json::ordered_json& value, std::string_view what);

} // namespace Lumo::AppServices::SwissEph::Detail
