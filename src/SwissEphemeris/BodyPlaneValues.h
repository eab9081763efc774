#pragma once
#include "SwissEphemeris/FrameEnums.h"

#include <string>

namespace Lumo::SwissEphemeris {

// One statistic of a body given once per reference plane.
struct BodyPlaneValues {
    double Equatorial = 0.0; // right ascension / declination
    double Ecliptic = 0.0;   // longitude / latitude

    // The value for a plane: Equatorial for ReferencePlane::Equatorial, Ecliptic for every other value.
    double For(ReferencePlane plane) const noexcept {
        return plane == ReferencePlane::Equatorial ? Equatorial : Ecliptic;
    }

    // "BodyPlaneValues { Equatorial = 47.4, Ecliptic = 0 }"
    std::string ToString() const;

    // Member by member; a NaN equals a NaN.
    friend bool operator==(const BodyPlaneValues& a, const BodyPlaneValues& b) noexcept;
};

} // namespace Lumo::SwissEphemeris
