#pragma once
// The item lists that drop-downs bind to: one item per member of an enumeration.
#include "Library/EnumItem.h"

#include <algorithm>
#include <vector>

namespace Lumo::Library::Enums {

class EnumItems {
public:
    EnumItems() = delete;

    // A new list with one item per member, in ascending order of value.
    template <TabledEnum T> static std::vector<EnumItem<T>> GetItems() {
        std::vector<EnumItem<T>> items;
        const auto members = EnumExtensions::Members<T>();
        items.reserve(members.size());
        for (const auto& member : members)
            items.emplace_back(member.Value);
        return items;
    }

    // GetItems sorted by display text in ordinal (byte) order; members with equal texts keep their
    // value order.
    template <TabledEnum T> static std::vector<EnumItem<T>> GetItemsSortedByName() {
        auto items = GetItems<T>();
        std::stable_sort(items.begin(), items.end(),
                         [](const EnumItem<T>& a, const EnumItem<T>& b) { return a.Name() < b.Name(); });
        return items;
    }
};

} // namespace Lumo::Library::Enums
