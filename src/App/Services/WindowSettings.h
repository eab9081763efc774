#pragma once
// The main window's remembered position and keep-on-top choice, "WindowSettings.json" in the
// product data folder: {"X":112,"Y":86,"KeepOnTop":false}, compact, members in that order.
#include "Infrastructure/JsonTypeInfo.h"

#include <cstdint>
#include <limits>

namespace Orrivel::Services {

class WindowSettings {
public:
    // Neither coordinate may take this value for a real position: 0 and negative coordinates are
    // real places on a multi-monitor desktop.
    static constexpr std::int32_t NoPosition = std::numeric_limits<std::int32_t>::min();

    std::int32_t X = NoPosition;
    std::int32_t Y = NoPosition;
    bool KeepOnTop = false;

    bool HasPosition() const { return X != NoPosition && Y != NoPosition; }

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The file format: names matched exactly, unknown members skipped, absent members left at their
// defaults, numbers only as JSON integers within 32 bits.
Lumo::Infrastructure::JsonTypeInfo<WindowSettings> WindowSettingsSerializationContext();

} // namespace Orrivel::Services
