#pragma once
// A search for the moment a pair of bodies reaches a phase: the nearest aspect of two bodies (menu
// jumps, aspect drags).
#include "Controls.Charts/Interaction/TransitSearchDirection.h"
#include "Controls.Charts/Search/SearchRequestBase.h"
#include "SwissEphemeris/Body.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

struct AspectSearchRequest : SearchRequestBase {
    SwissEphemeris::Body BodyA;
    SwissEphemeris::Body BodyB;
    // The phase to reach, degrees in [0, 360): BodyA's first coordinate minus BodyB's, normalised.
    // With the bodies swapped the same configuration has the angle 360 minus it (0 stays 0).
    double CycleAngle = 0.0;
    Interaction::TransitSearchDirection Direction = Interaction::TransitSearchDirection::Next;

    friend bool operator==(const AspectSearchRequest& a, const AspectSearchRequest& b) noexcept;
    // "AspectSearchRequest { Frame = ..., ..., BodyA = Body { ... }, BodyB = Body { ... }, CycleAngle = 90,
    // Direction = Next }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::AspectSearchRequest> {
    std::size_t operator()(const Lumo::Controls::Charts::AspectSearchRequest& value) const noexcept {
        return value.Hash();
    }
};
