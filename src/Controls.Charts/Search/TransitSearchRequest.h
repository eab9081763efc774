#pragma once
// A search for the moment a body's first coordinate reaches a degree: built when a dragged body is
// dropped on a degree, or when a search is re-anchored at a found moment.
#include "Controls.Charts/Interaction/TransitSearchDirection.h"
#include "Controls.Charts/Search/SearchRequestBase.h"
#include "SwissEphemeris/Body.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

struct TransitSearchRequest : SearchRequestBase {
    // The moving body (compared by number).
    SwissEphemeris::Body Body;
    // The value of the body's first coordinate to reach, degrees; 360 or more is searched as 0.
    double TargetDegree = 0.0;
    Interaction::TransitSearchDirection Direction = Interaction::TransitSearchDirection::Next;

    // Member by member; the location by identity, the body by number, NaN equal to NaN.
    friend bool operator==(const TransitSearchRequest& a, const TransitSearchRequest& b) noexcept;
    // "TransitSearchRequest { Frame = ..., Location = ..., AnchorLocalDateTime = ..., AnchorInstant = ,
    // Body = Body { ... }, TargetDegree = 90, Direction = Next }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::TransitSearchRequest> {
    std::size_t operator()(const Lumo::Controls::Charts::TransitSearchRequest& value) const noexcept {
        return value.Hash();
    }
};
