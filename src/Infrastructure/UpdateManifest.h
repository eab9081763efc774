#pragma once
// The update manifest that the maker's download server lists: per platform key, the current version.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::Infrastructure {

// One platform's entry. A member given as JSON null is none; a missing member is empty.
struct PlatformVersionInfo {
    std::optional<std::string> Version = std::string();
    std::optional<std::string> Url = std::string();
    std::optional<std::string> Signature = std::string();
    bool operator==(const PlatformVersionInfo&) const = default;
};

struct UpdateManifest {
    // Platform key (case-sensitive) to its entry; none when the manifest gives null. An entry given
    // as null is none.
    std::optional<std::map<std::string, std::optional<PlatformVersionInfo>>> Platforms =
        std::map<std::string, std::optional<PlatformVersionInfo>>();

    // Reads a manifest. Member names match in any mix of upper and lower case; unknown members are
    // ignored. Gives none for the JSON literal null. A syntax error or a member of the wrong kind is a
    // JsonException.
    static std::optional<UpdateManifest> Parse(std::string_view text);
};

} // namespace Lumo::Infrastructure
