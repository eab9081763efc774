/*
 * Reduces the version texts of a build to a short dotted one by plain text cutting; no field is
 * checked to be a number. Get passes the two BuildVersion texts to FromVersionTexts, which prefers
 * the informational one. A text that gets shortened goes through SplitFields and then
 * JoinFirstThree.
 */
#include "AppServices.Core/ApplicationVersion.h"

#include "AppServices.Core/BuildVersion.h"

#include <vector>

namespace Lumo::AppServices::Core {

namespace {

// Gives at least one field, since text without a dot, even empty text, comes back whole. The
// fields are views into the caller's text and must not outlive it.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

std::string JoinFirstThree(const std::vector<std::string_view>& fields) {
    std::string result;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) result += '.';
        // A version number may stop at its minor part; the missing parts count as 0.
        result += i < fields.size() ? std::string(fields[i]) : std::string("0");
    }
    return result;
}

} // namespace

std::string ApplicationVersion::FromVersionTexts(std::string_view informationalVersion,
                                                 std::string_view versionNumber) {
    if (!informationalVersion.empty()) {
        // Without a '+', find gives npos and substr keeps the whole text.
        std::string_view core = informationalVersion.substr(0, informationalVersion.find('+'));
        core = core.substr(0, core.find('-'));
        const auto fields = SplitFields(core);
        if (fields.size() >= 3) return JoinFirstThree(fields);
        return std::string(informationalVersion);
    }
    if (versionNumber.empty()) return std::string();
    return JoinFirstThree(SplitFields(versionNumber));
}

std::string ApplicationVersion::Get() {
    return FromVersionTexts(BuildVersion::InformationalVersion, BuildVersion::VersionNumber);
}

} // namespace Lumo::AppServices::Core
