#include "SwissEphemeris/IanaTimeZone.h"

#include "Common/Exceptions.h"

#include <fmt/format.h>

#include <string>

namespace Lumo::SwissEphemeris {

namespace {
bool IsIdentifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+' || c == '.';
}

// IANA identifiers are slash-separated names of letters, digits and "_-+.". The time-zone library
// also takes absolute paths, relative paths, "localtime" and "Fixed/UTC+hh:mm:ss"; none of those
// is a zone identifier, so they are refused before the library sees them.
bool IsPlainIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 255 || id == "localtime") return false;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const auto slash = id.find('/', start);
        const auto part = id.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            if (!IsIdentifierChar(c)) return false;
        }
        // Debian ships copies of the database under "posix/" and "right/" (the latter counts leap
        // seconds, so its clock times are off by tens of seconds).
        if (first && slash != std::string_view::npos && (part == "posix" || part == "right")) return false;
        first = false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}
} // namespace

std::optional<cctz::time_zone> IanaTimeZone::TryLoad(std::string_view timeZoneId) {
    cctz::time_zone zone;
    // load_time_zone answers false and hands back UTC for an unknown name; never use that fallback.
    if (!IsPlainIdentifier(timeZoneId) || !cctz::load_time_zone(std::string(timeZoneId), &zone)) return std::nullopt;
    return zone;
}

cctz::time_zone IanaTimeZone::Load(std::string_view timeZoneId) {
    std::optional<cctz::time_zone> zone = TryLoad(timeZoneId);
    if (!zone) {
        throw ArgumentException(
            fmt::format("The time zone '{}' is unknown: it is not an identifier of the IANA time-zone database.",
                        timeZoneId),
            "timeZoneId");
    }
    return *zone;
}

} // namespace Lumo::SwissEphemeris
