/*
 * Parses and writes JSON documents and reads single values out of them, throwing JsonException
 * when a value does not fit. The typed readers check the kind first and leave the message for a
 * mismatch to Wrong; ReadInt32 narrows what ReadInt64 returns, and Require builds on Find. Both
 * Write overloads share one template, which normalises the numbers in a copy, dumps it and then
 * widens the line ends.
 */
#include "Common/Json.h"

#include <cmath>
#include <limits>

namespace Lumo::Json {

json Parse(std::string_view text) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw JsonException(e.what());
    }
}

ordered_json ParseOrdered(std::string_view text) {
    try {
        return ordered_json::parse(text.begin(), text.end());
    } catch (const ordered_json::exception& e) {
        throw JsonException(e.what());
    }
}

std::string KindName(const json& value) { return value.type_name(); }

namespace {
[[noreturn]] void Wrong(const json& value, std::string_view what, std::string_view expected) {
    throw JsonException("Expected " + std::string(expected) + " for " + std::string(what) + ", found " +
                        KindName(value) + ".");
}
} // namespace

std::int64_t ReadInt64(const json& value, std::string_view what) {
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so a value above the signed range
        // can arrive here and would change its value in the cast: 9223372036854775807 passes,
        // 9223372036854775808 is refused.
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                throw JsonException("The value for " + std::string(what) + " is too large.");
            return static_cast<std::int64_t>(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // A floating-point number is accepted when it is whole: 5.0 reads as 5, while 5.5 falls
        // through to Wrong. The bound lies just below 2^63 (about 9.223e18), beyond which the cast
        // would be undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    Wrong(value, what, "an integer");
}

std::int32_t ReadInt32(const json& value, std::string_view what) {
    // Reading 64 bits first lets the range check see the true value: 3000000000 is named in the
    // message instead of wrapping to a negative number.
    std::int64_t v = ReadInt64(value, what);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw JsonException("The value " + std::to_string(v) + " for " + std::string(what) +
                            " does not fit in a 32-bit integer.");
    return static_cast<std::int32_t>(v);
}

double ReadDouble(const json& value, std::string_view what) {
    if (!value.is_number()) Wrong(value, what, "a number");
    return value.get<double>();
}

bool ReadBool(const json& value, std::string_view what) {
    if (!value.is_boolean()) Wrong(value, what, "true or false");
    return value.get<bool>();
}

std::string ReadString(const json& value, std::string_view what) {
    if (!value.is_string()) Wrong(value, what, "a string");
    return value.get<std::string>();
}

const json* Find(const json& object, std::string_view name) {
    if (!object.is_object()) throw JsonException("Expected an object, found " + KindName(object) + ".");
    auto it = object.find(name);
    // The pointer refers into `object` and is valid only while that object lives and keeps the
    // member. A member that holds null is still found, so the result is then not nullptr.
    return it == object.end() ? nullptr : &*it;
}

const json& Require(const json& object, std::string_view name) {
    const json* member = Find(object, name);
    if (!member) throw JsonException("The member \"" + std::string(name) + "\" is missing.");
    return *member;
}

namespace {

// Whole doubles become integers and non-finite ones are refused, throughout the document.
template <class BasicJson>
void NormaliseNumbers(BasicJson& value) {
    if (value.is_structured()) {
        // The reference lets each child be replaced in place; arrays and objects nest to any depth
        // through the recursion.
        for (auto& child : value) NormaliseNumbers(child);
        return;
    }
    if (!value.is_number_float()) return;
    const double number = value.template get<double>();
    if (!std::isfinite(number))
        throw JsonException("The value " + std::string(std::isnan(number) ? "NaN" : (number > 0 ? "Infinity" : "-Infinity")) +
                            " cannot be written as a JSON number.");
    constexpr double ExactIntegerLimit = 9007199254740992.0; // 2^53
    // Below 2^53 every whole double converts to an integer exactly, so 60.0 becomes 60; larger
    // ones stay doubles. Negative zero stays a double too, because an integer would lose its sign.
    if (number == std::trunc(number) && std::fabs(number) < ExactIntegerLimit && !(number == 0 && std::signbit(number)))
        value = static_cast<std::int64_t>(number);
}

template <class BasicJson>
std::string WriteDocument(BasicJson document, int indent) {
    // The document was taken by value, so the caller's own numbers keep their types.
    NormaliseNumbers(document);
    const std::string text = document.dump(indent, ' ', true, BasicJson::error_handler_t::replace);
    if (indent < 0) return text;
    std::string result;
    // Leaves room for one added CR per 16 characters; a text with more line breaks merely
    // reallocates.
    result.reserve(text.size() + text.size() / 16);
    // Raw line breaks only separate lines: inside texts they are escaped.
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

} // namespace

std::string Write(const ordered_json& document, int indent) { return WriteDocument(document, indent); }
std::string Write(const json& document, int indent) { return WriteDocument(document, indent); }

} // namespace Lumo::Json
