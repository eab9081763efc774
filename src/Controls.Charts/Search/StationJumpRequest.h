#pragma once
// The parameter of a body's next-station and previous-station context-menu items.
#include "Controls.Charts/Interaction/TransitSearchDirection.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/MotionState.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

struct StationJumpRequest {
    // Compared by number alone.
    SwissEphemeris::Body Body;
    Interaction::TransitSearchDirection Direction = Interaction::TransitSearchDirection::Next;
    // Retrograde for the station where the body turns retrograde, Direct for the one where it turns direct.
    SwissEphemeris::MotionState Turn = SwissEphemeris::MotionState::Retrograde;

    friend bool operator==(const StationJumpRequest& a, const StationJumpRequest& b) noexcept {
        return a.Body == b.Body && a.Direction == b.Direction && a.Turn == b.Turn;
    }
    // "StationJumpRequest { Body = Body { ... }, Direction = Next, Turn = Retrograde }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::StationJumpRequest> {
    std::size_t operator()(const Lumo::Controls::Charts::StationJumpRequest& value) const noexcept {
        return value.Hash();
    }
};
