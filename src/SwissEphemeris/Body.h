#pragma once
#include "SwissEphemeris/BodyType.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::SwissEphemeris {

// One chart point. Its identity is its number alone: two bodies with the same Nbr are the same
// body whatever their names, type or retrograde flag say.
//
// Numbers below 1000 are Swiss Ephemeris body numbers, except 55 (the system's own point Tenet);
// 1000 to 1004 are the chart angles Ascendant, Medium Coeli, Descendant, Imum Coeli and Vertex.
struct Body {
    // The number that a catalogue lookup gives for a body it does not know.
    static constexpr std::int32_t UnknownNbr = -999;

    std::int32_t Nbr = UnknownNbr;
    std::string Name;      // display name, "Mercury"
    std::string ShortName; // two to four letters, "Mer"
    ::Lumo::SwissEphemeris::BodyType BodyType = ::Lumo::SwissEphemeris::BodyType::Undefined;
    // Whether the body can turn retrograde in the frame of the catalogue it came from.
    bool GoesRetrograde = false;

    // The value a catalogue lookup gives for an unknown number: Nbr -999, no names, Undefined, false.
    static Body Unknown() { return Body{}; }

    // "Body { Nbr = 2, Name = Mercury, ShortName = Mer, BodyType = Planet, GoesRetrograde = True }"
    std::string ToString() const;

    friend bool operator==(const Body& a, const Body& b) noexcept { return a.Nbr == b.Nbr; }
};

} // namespace Lumo::SwissEphemeris

template <> struct std::hash<Lumo::SwissEphemeris::Body> {
    std::size_t operator()(const Lumo::SwissEphemeris::Body& body) const noexcept {
        return std::hash<std::int32_t>{}(body.Nbr);
    }
};
