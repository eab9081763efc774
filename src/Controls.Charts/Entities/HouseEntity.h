#pragma once
// A house on the wheel.
#include <cstdint>
#include <string>

namespace Lumo::Controls::Charts {

struct HouseEntity {
    std::int32_t HouseNumber = 1; // 1 to 12

    // "HouseEntity { HouseNumber = 1 }"
    std::string ToString() const { return "HouseEntity { HouseNumber = " + std::to_string(HouseNumber) + " }"; }

    friend bool operator==(const HouseEntity&, const HouseEntity&) noexcept = default;
};

} // namespace Lumo::Controls::Charts
