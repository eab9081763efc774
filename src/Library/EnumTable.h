#pragma once
// One table per enumeration: each member's value, its name in code and its display text. The same
// table serves display names (drop-downs, chart texts), member names in JSON and in file names
// ("SolarArcDirectionsChartAspectSettings.json"), and the refusal of unknown values when reading.
//
// An enumeration header declares its table right after the enumeration, in the same namespace:
//
//     enum class ZodiacSystem : std::int32_t { Tropical = 0, Sidereal = 1 };
//     LUMO_ENUM_TABLE(ZodiacSystem,
//         {ZodiacSystem::Tropical, "Tropical", ""},
//         {ZodiacSystem::Sidereal, "Sidereal", ""})
//     LUMO_ENUM_JSON_AS_NUMBER(ZodiacSystem)
//
// An empty display text means "show the member name". The members must be listed in ascending
// order of value, each once (checked at compile time).
//
// LUMO_ENUM_JSON_AS_NUMBER makes nlohmann-json write the value as its integer and read only
// integers that name a member: without it nlohmann would take any integer, member or not.
#include "Common/Exceptions.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Lumo::Library::Enums {

template <class E> struct EnumMember {
    E Value;
    std::string_view Name; // the member's name in code, "SolarArcDirections"
    std::string_view Text; // the fixed display text, "Solar Arc Directions"; empty when none
};

// An enumeration with a table declared by LUMO_ENUM_TABLE.
template <class E>
concept TabledEnum = std::is_enum_v<E> && requires(E e) {
    { LumoEnumMembers(e) } -> std::convertible_to<std::span<const EnumMember<E>>>;
    { LumoEnumTypeName(e) } -> std::convertible_to<std::string_view>;
};

namespace Detail {

template <class E> constexpr bool StrictlyAscending(std::span<const EnumMember<E>> members) {
    for (std::size_t i = 1; i < members.size(); ++i)
        if (!(static_cast<std::underlying_type_t<E>>(members[i - 1].Value) <
              static_cast<std::underlying_type_t<E>>(members[i].Value)))
            return false;
    for (const auto& member : members)
        if (member.Name.empty()) return false;
    return true;
}

[[noreturn]] void ThrowNotAnInteger(std::string_view kind, std::string_view typeName);
[[noreturn]] void ThrowUnknownValue(std::int64_t raw, std::string_view typeName);
[[noreturn]] void ThrowUnknownName(std::string_view name, std::string_view typeName);

// The integer of a JSON number that is a whole number in the 32-bit range, else nothing. Works on
// any nlohmann basic_json (ordered or not) without including the library here.
template <class BasicJson> bool TryJsonInt32(const BasicJson& j, std::int64_t& raw) {
    constexpr std::int64_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
    if (j.is_number_unsigned()) {
        auto u = j.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Max)) return false;
        raw = static_cast<std::int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        raw = j.template get<std::int64_t>();
        return raw >= Min && raw <= Max;
    }
    if (j.is_number_float()) {
        double d = j.template get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(Min) || d > static_cast<double>(Max))
            return false;
        raw = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

} // namespace Detail

// The enumeration value of a JSON integer; a JsonException for anything else and for a number
// that names no member.
template <TabledEnum E, class BasicJson> E EnumFromJsonNumber(const BasicJson& j) {
    std::int64_t raw = 0;
    if (!Detail::TryJsonInt32(j, raw)) Detail::ThrowNotAnInteger(j.type_name(), LumoEnumTypeName(E{}));
    for (const auto& member : LumoEnumMembers(E{}))
        if (static_cast<std::int64_t>(member.Value) == raw) return member.Value;
    Detail::ThrowUnknownValue(raw, LumoEnumTypeName(E{}));
}

// The enumeration value of a JSON member name ("Later") or integer; a JsonException otherwise.
// Names are matched exactly (case-sensitive).
template <TabledEnum E, class BasicJson> E EnumFromJsonNameOrNumber(const BasicJson& j) {
    if (j.is_string()) {
        const auto& text = j.template get_ref<const typename BasicJson::string_t&>();
        for (const auto& member : LumoEnumMembers(E{}))
            if (member.Name == text) return member.Value;
        Detail::ThrowUnknownName(text, LumoEnumTypeName(E{}));
    }
    return EnumFromJsonNumber<E>(j);
}

} // namespace Lumo::Library::Enums

#define LUMO_ENUM_TABLE(E, ...)                                                                                        \
    inline constexpr ::Lumo::Library::Enums::EnumMember<E> LumoEnumTable_##E[] = {__VA_ARGS__};                        \
    constexpr std::span<const ::Lumo::Library::Enums::EnumMember<E>> LumoEnumMembers(E) noexcept {                     \
        return LumoEnumTable_##E;                                                                                      \
    }                                                                                                                  \
    constexpr std::string_view LumoEnumTypeName(E) noexcept {                                                          \
        return #E;                                                                                                     \
    }                                                                                                                  \
    static_assert(::Lumo::Library::Enums::Detail::StrictlyAscending<E>(LumoEnumTable_##E),                             \
                  "the members of " #E " must be listed once each, named, in ascending order of value");

#define LUMO_ENUM_JSON_AS_NUMBER(E)                                                                                    \
    template <class BasicJson> void to_json(BasicJson& j, E value) {                                                   \
        j = static_cast<std::int32_t>(value);                                                                          \
    }                                                                                                                  \
    template <class BasicJson> void from_json(const BasicJson& j, E& value) {                                          \
        value = ::Lumo::Library::Enums::EnumFromJsonNumber<E>(j);                                                      \
    }

// Writes the member name ("Later"; a value without a member as its integer) and reads a member
// name or an integer that names a member.
#define LUMO_ENUM_JSON_AS_NAME(E)                                                                                      \
    template <class BasicJson> void to_json(BasicJson& j, E value) {                                                   \
        for (const auto& member : LumoEnumMembers(value))                                                              \
            if (member.Value == value) {                                                                               \
                j = std::string(member.Name);                                                                          \
                return;                                                                                                \
            }                                                                                                          \
        j = static_cast<std::int32_t>(value);                                                                          \
    }                                                                                                                  \
    template <class BasicJson> void from_json(const BasicJson& j, E& value) {                                          \
        value = ::Lumo::Library::Enums::EnumFromJsonNameOrNumber<E>(j);                                                \
    }
