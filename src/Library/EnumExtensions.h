#pragma once
// Names and display texts of enumeration values, read from each enumeration's table.
#include "Library/EnumTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace Lumo::Library::Enums {

class EnumExtensions {
public:
    EnumExtensions() = delete;

    // The member of the value, or nullptr when the value names no member.
    template <TabledEnum E> static const EnumMember<E>* FindMember(E value) noexcept {
        for (const auto& member : LumoEnumMembers(value))
            if (member.Value == value) return &member;
        return nullptr;
    }

    template <TabledEnum E> static bool IsDefined(E value) noexcept { return FindMember(value) != nullptr; }

    // Every member, in ascending order of value.
    template <TabledEnum E> static std::span<const EnumMember<E>> Members() noexcept { return LumoEnumMembers(E{}); }

    // "HouseSystem".
    template <TabledEnum E> static std::string_view TypeName() noexcept { return LumoEnumTypeName(E{}); }

    // The member's name in code ("SolarArcDirections"), as used in file names and in JSON that
    // writes names; a value without a member gives its number in decimal.
    template <TabledEnum E> static std::string GetName(E value) {
        if (const auto* member = FindMember(value)) return std::string(member->Name);
        return std::to_string(static_cast<std::int64_t>(value));
    }

    // The text shown to the user: the member's fixed display text, else its name, else (a value
    // without a member) its number in decimal.
    template <TabledEnum E> static std::string GetDescription(E value) {
        if (const auto* member = FindMember(value))
            return std::string(member->Text.empty() ? member->Name : member->Text);
        return std::to_string(static_cast<std::int64_t>(value));
    }

    // The member with exactly this name (case-sensitive), or nothing.
    template <TabledEnum E> static std::optional<E> TryParseName(std::string_view name) noexcept {
        for (const auto& member : LumoEnumMembers(E{}))
            if (member.Name == name) return member.Value;
        return std::nullopt;
    }
};

} // namespace Lumo::Library::Enums
