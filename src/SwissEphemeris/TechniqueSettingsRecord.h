#pragma once
// What the technique settings records share: the check of a user-defined rate, the record text and
// the hash, member by member.
#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Lumo::SwissEphemeris::Detail {

// A user-defined rate must be a positive number (NaN is not); with any other rate it is not used
// and not checked.
inline void CheckUserDefinedRate(bool userDefined, double rate, const char* message, const char* paramName) {
    if (userDefined && !(rate > 0.0)) throw ArgumentOutOfRangeException(message, paramName);
}

using SettingsField = std::pair<std::string_view, std::string>;

// One "Name = value" pair: an enumeration member by name, a number in its shortest exact text.
template <class V>
SettingsField Field(std::string_view name, V value) {
    if constexpr (std::is_enum_v<V>)
        return {name, Library::Enums::EnumExtensions::GetName(value)};
    else
        return {name, RecordNumberText(value)};
}

// "Type { Name = value, Name = value }".
inline std::string SettingsText(std::string_view type, std::initializer_list<SettingsField> fields) {
    std::string text(type);
    text += " { ";
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!first) text += ", ";
        first = false;
        text += name;
        text += " = ";
        text += value;
    }
    return text + " }";
}

// Consistent with RecordNumbersEqual: every NaN hashes alike, and so do 0 and -0.
inline std::size_t HashSettingsValue(double value) noexcept {
    if (std::isnan(value)) return 0x7ff8;
    if (value == 0.0) return 0;
    return std::hash<double>{}(value);
}

template <class E>
    requires std::is_enum_v<E>
std::size_t HashSettingsValue(E value) noexcept {
    return static_cast<std::size_t>(value);
}

template <class... V>
std::size_t HashSettings(V... values) noexcept {
    std::size_t seed = 0;
    ((seed ^= HashSettingsValue(values) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)), ...);
    return seed;
}

} // namespace Lumo::SwissEphemeris::Detail
