#pragma once
// The version text of the installed program, as the update check and the about dialog show it.
#include <string>
#include <string_view>

namespace Lumo::AppServices::Core {

class ApplicationVersion {
public:
    ApplicationVersion() = delete;

    // The version stamped into this build: its informational version when it has one, else its version
    // number (see FromVersionTexts). Never fails.
    static std::string Get();

    // The version text from the two texts a build carries:
    // - informationalVersion (the product version, possibly with a pre-release label after "-" and
    //   build metadata after "+"), when not empty: cut at the first "+", then at the first "-"; with
    //   three or more "."-separated fields, the first three joined by "." ("1.2.3-beta+abc" and
    //   "1.2.3.4" give "1.2.3"); with fewer, the informational version whole ("1.2+abc" stays "1.2+abc").
    // - otherwise versionNumber ("1.4.2.0") as major.minor.build ("1.4.2"), a missing minor or build
    //   counting as 0; empty text when the number is empty too.
    static std::string FromVersionTexts(std::string_view informationalVersion, std::string_view versionNumber);
};

} // namespace Lumo::AppServices::Core
