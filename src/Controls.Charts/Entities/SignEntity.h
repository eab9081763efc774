#pragma once
// A zodiac sign on the wheel.
#include <cstdint>
#include <string>

namespace Lumo::Controls::Charts {

struct SignEntity {
    std::int32_t SignIndex = 0; // 0 to 11, 0 = Aries

    // "SignEntity { SignIndex = 0 }"
    std::string ToString() const { return "SignEntity { SignIndex = " + std::to_string(SignIndex) + " }"; }

    friend bool operator==(const SignEntity&, const SignEntity&) noexcept = default;
};

} // namespace Lumo::Controls::Charts
