/*
 * Builds the read and write functions for a JSON array of shared pointers out of two per-item
 * functions. JSON null entries and null pointers map to each other, so length and positions
 * survive a round trip.
 */
#pragma once
// The list form shared by the two reference files.
#include "Common/Json.h"
#include "Infrastructure/JsonTypeInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo::AppServices::SwissEph::ReferenceData::detail {

// `readItem` reads one object (json -> shared_ptr<T>), `writeItem` writes one (T -> ordered_json).
template <class T, class ReadItem, class WriteItem>
Infrastructure::JsonTypeInfo<std::vector<std::shared_ptr<T>>> MakeReferenceListTypeInfo(const char* typeName,
                                                                                       ReadItem readItem,
                                                                                       WriteItem writeItem) {
    Infrastructure::JsonTypeInfo<std::vector<std::shared_ptr<T>>> info;
    // The lambda outlives this call and copies only the pointer `typeName`, so its text must live
    // as long as Read, as a string literal does.
    info.Read = [typeName, readItem](std::string_view text) -> std::optional<std::vector<std::shared_ptr<T>>> {
        auto document = Json::json::parse(text.begin(), text.end());
        // A bare null gives no list at all, whereas "[]" gives an empty one.
        if (document.is_null()) return std::nullopt;
        if (!document.is_array())
            throw JsonException("Expected an array of " + std::string(typeName) + ", found " +
                                Json::KindName(document) + ".");
        std::vector<std::shared_ptr<T>> items;
        items.reserve(document.size());
        // A throw from `readItem` discards the items read so far; no partial list is returned.
        for (const auto& entry : document)
            items.push_back(entry.is_null() ? nullptr : readItem(entry));
        return items;
    };
    info.Write = [writeItem](const std::vector<std::shared_ptr<T>>& items) {
        // Keeps members in the order `writeItem` added them; plain json would sort them by name.
        Json::ordered_json array = Json::ordered_json::array();
        for (const auto& item : items)
            array.push_back(item ? writeItem(*item) : Json::ordered_json(nullptr));
        // Compact, in the form of every stored file.
        return Json::Write(array);
    };
    return info;
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
