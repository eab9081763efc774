/*
 * Turns manifest text into an UpdateManifest. Parse walks the top-level object, picks out
 * Platforms and hands every non-null entry to ReadEntry, which fills the three texts through
 * ReadOptionalString. Other names are skipped, while a non-object where an object is needed
 * throws.
 */
#include "Infrastructure/UpdateManifest.h"

#include "Common/Exceptions.h"
#include "Common/Json.h"

#include <algorithm>
#include <cctype>

namespace Lumo::Infrastructure {

namespace {

using Lumo::Json::json;

bool NamesMatch(std::string_view a, std::string_view b) {
    // The size test must come first, because std::equal reads as many characters from b as a has.
    // The cast matters because tolower on a negative char is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> ReadOptionalString(const json& value, std::string_view what) {
    // Null gives none, whereas a missing member never gets here and keeps its empty-string
    // default.
    if (value.is_null()) return std::nullopt;
    return Lumo::Json::ReadString(value, what);
}

void RequireObject(const json& value, std::string_view what) {
    if (!value.is_object())
        throw JsonException("The JSON value of " + std::string(what) + " is a " + Lumo::Json::KindName(value) +
                            ", not an object.");
}

PlatformVersionInfo ReadEntry(const json& value) {
    RequireObject(value, "PlatformVersionInfo");
    PlatformVersionInfo entry;
    for (const auto& [name, member] : value.items()) {
        if (NamesMatch(name, "Version")) entry.Version = ReadOptionalString(member, "PlatformVersionInfo.Version");
        else if (NamesMatch(name, "Url")) entry.Url = ReadOptionalString(member, "PlatformVersionInfo.Url");
        else if (NamesMatch(name, "Signature"))
            entry.Signature = ReadOptionalString(member, "PlatformVersionInfo.Signature");
    }
    return entry;
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::Parse(std::string_view text) {
    const json document = Lumo::Json::Parse(text);
    if (document.is_null()) return std::nullopt;
    RequireObject(document, "UpdateManifest");
    UpdateManifest manifest;
    for (const auto& [name, member] : document.items()) {
        // Names differing only in case, such as "Platforms" and "platforms", both match; the one
        // visited last replaces the earlier result, even with null.
        if (!NamesMatch(name, "Platforms")) continue;
        if (member.is_null()) {
            manifest.Platforms.reset();
            continue;
        }
        RequireObject(member, "UpdateManifest.Platforms");
        std::map<std::string, std::optional<PlatformVersionInfo>> platforms;
        for (const auto& [key, entry] : member.items()) {
            if (entry.is_null()) platforms[key] = std::nullopt;
            else platforms[key] = ReadEntry(entry);
        }
        manifest.Platforms = std::move(platforms);
    }
    return manifest;
}

} // namespace Lumo::Infrastructure
