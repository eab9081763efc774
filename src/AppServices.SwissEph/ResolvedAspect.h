#pragma once
// What the aspect settings say about one aspect angle: the orb, name and colour of the configured
// aspect that lists it, or an orb of 1 and no name or colour when none does.
#include <optional>
#include <string>

namespace Lumo::AppServices::SwissEph {

struct ResolvedAspect {
    double Angle = 0;  // the angle looked up, not the configured angle it matched (degrees)
    double Orb = 1.0;  // degrees
    std::optional<std::string> Name;
    std::optional<std::string> ColorHex; // as stored

    // A configured aspect lists the angle.
    bool IsListed() const noexcept { return Name.has_value(); }

    // "ResolvedAspect { Angle = 90, Orb = 6, Name = Square, ColorHex = #FFCC2222, IsListed = True }";
    // for diagnostics only.
    std::string ToString() const;

    // Member by member; NaN equals NaN, texts compare ordinally, two absent texts are equal.
    friend bool operator==(const ResolvedAspect& a, const ResolvedAspect& b) noexcept;
};

} // namespace Lumo::AppServices::SwissEph
