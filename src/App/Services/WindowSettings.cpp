/*
 * Converts the window settings to and from JSON text through two functions handed over as one
 * value. Reading starts from default settings and overwrites the members it finds; a member of the
 * wrong type throws JsonException.
 */
#include "App/Services/WindowSettings.h"

#include "Common/Exceptions.h"
#include "Common/Json.h"

#include <nlohmann/json.hpp>

namespace Orrivel::Services {

namespace {

std::int32_t ReadCoordinate(const nlohmann::json& value, const char* name) {
    // Stricter than "is a number": 112.0 is parsed as floating point and refused, though its value
    // is whole.
    if (!value.is_number_integer())
        throw Lumo::JsonException(std::string("The member \"") + name + "\" must be a whole number.");
    return Lumo::Json::ReadInt32(value, name);
}

} // namespace

Lumo::Infrastructure::JsonTypeInfo<WindowSettings> WindowSettingsSerializationContext() {
    Lumo::Infrastructure::JsonTypeInfo<WindowSettings> info;
    info.Read = [](std::string_view text) -> std::optional<WindowSettings> {
        const nlohmann::json document = Lumo::Json::Parse(text);
        // A JSON null means no settings, which WindowSettingsService::Load replaces by defaults.
        if (document.is_null()) return std::nullopt;
        if (!document.is_object()) throw Lumo::JsonException("The window settings must be a JSON object.");
        WindowSettings settings;
        // With X alone present, Y stays NoPosition and HasPosition() is false.
        if (auto it = document.find("X"); it != document.end()) settings.X = ReadCoordinate(*it, "X");
        if (auto it = document.find("Y"); it != document.end()) settings.Y = ReadCoordinate(*it, "Y");
        if (auto it = document.find("KeepOnTop"); it != document.end()) {
            if (!it->is_boolean()) throw Lumo::JsonException("The member \"KeepOnTop\" must be true or false.");
            settings.KeepOnTop = it->get<bool>();
        }
        return settings;
    };
    info.Write = [](const WindowSettings& settings) {
        // The plain json type would sort the members by name and put KeepOnTop first.
        nlohmann::ordered_json document;
        document["X"] = settings.X;
        document["Y"] = settings.Y;
        document["KeepOnTop"] = settings.KeepOnTop;
        return document.dump();
    };
    return info;
}

} // namespace Orrivel::Services
