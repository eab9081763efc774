#pragma once
// Helpers for reading and writing JSON strictly: a value of the wrong kind, an integer outside the
// 32-bit range or an unknown enumeration value is refused with a JsonException, never taken as a
// default silently.
#include "Common/Exceptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// std::optional maps to null when absent.
namespace nlohmann {
// Works for json and ordered_json alike.
template <class T>
struct adl_serializer<std::optional<T>> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const std::optional<T>& value) {
        if (value) j = *value;
        else j = nullptr;
    }
    template <class BasicJson>
    static void from_json(const BasicJson& j, std::optional<T>& value) {
        if (j.is_null()) value.reset();
        else value = j.template get<T>();
    }
};
} // namespace nlohmann

namespace Lumo::Json {

using nlohmann::json;
using nlohmann::ordered_json;

// Parses text; a syntax error becomes a JsonException carrying the parser's text.
json Parse(std::string_view text);
ordered_json ParseOrdered(std::string_view text);

// The one form in which the application writes every JSON file it stores (settings, presets,
// reference data, theme): numbers in the shortest form that reads back to the same value (a whole
// double such as 60.0 as 60), characters outside ASCII as \u escapes (text that is not valid UTF-8
// replaced rather than failing every later save), and, when `indent` is 0 or more, that many spaces
// per level with every line ended by CR LF; compact otherwise. A NaN or infinite number cannot be
// written and is a JsonException.
std::string Write(const ordered_json& document, int indent = -1);
std::string Write(const json& document, int indent = -1);

// "number", "string", ... for messages.
std::string KindName(const json& value);

std::int32_t ReadInt32(const json& value, std::string_view what);
std::int64_t ReadInt64(const json& value, std::string_view what);
double ReadDouble(const json& value, std::string_view what);
bool ReadBool(const json& value, std::string_view what);
std::string ReadString(const json& value, std::string_view what);

// The member `name` of an object; a JsonException when the value is not an object or lacks it.
const json& Require(const json& object, std::string_view name);
// The member `name`, or nullptr when absent (a JsonException when the value is not an object).
const json* Find(const json& object, std::string_view name);

// Reads an enumeration written as its integer value and refuses numbers that name no member.
template <class E>
E ReadEnum(const json& value, std::initializer_list<E> members, std::string_view what) {
    std::int32_t raw = ReadInt32(value, what);
    auto it = std::find_if(members.begin(), members.end(),
                           [raw](E m) { return static_cast<std::int32_t>(m) == raw; });
    if (it == members.end())
        throw JsonException("The value " + std::to_string(raw) + " is not a valid " + std::string(what) + ".");
    return *it;
}

} // namespace Lumo::Json
