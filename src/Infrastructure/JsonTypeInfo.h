#pragma once
// How one type is written to and read from a JSON file: the file format of a store. Each user of a
// store passes the type info of its own format (member names, indentation, converters).
#include "Common/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::Infrastructure {

template <class T>
struct JsonTypeInfo {
    // Reads a whole document (UTF-8). Gives none for the JSON literal null. A syntax or mapping
    // error is a Lumo::JsonException or an nlohmann::json::exception.
    std::function<std::optional<T>(std::string_view text)> Read;
    // Writes a value as a whole document (UTF-8, no byte-order mark).
    std::function<std::string(const T& value)> Write;
};

// Type info for a type that nlohmann-json maps (to_json / from_json). `indent` < 0 writes compactly,
// otherwise with that many spaces per level.
template <class T>
JsonTypeInfo<T> MakeJsonTypeInfo(int indent = -1) {
    JsonTypeInfo<T> info;
    info.Read = [](std::string_view text) -> std::optional<T> {
        auto document = nlohmann::json::parse(text.begin(), text.end());
        if (document.is_null()) return std::nullopt;
        return document.template get<T>();
    };
    info.Write = [indent](const T& value) { return Json::Write(nlohmann::json(value), indent); };
    return info;
}

} // namespace Lumo::Infrastructure
