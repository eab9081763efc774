#pragma once
// What a direction technique knows about a dated direction besides its date.
#include "SwissEphemeris/BodyRecordText.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/MotionState.h"

#include <cstddef>
#include <string>
#include <variant>

namespace Lumo::Controls::Charts {

namespace DirectionSolutionDetails {

// The direction's arc as the arc solver formed it, degrees; negative for a backward direction.
struct Arc {
    double Degrees = 0.0;

    friend bool operator==(const Arc& a, const Arc& b) noexcept {
        return SwissEphemeris::Detail::RecordNumbersEqual(a.Degrees, b.Degrees);
    }
    std::string ToString() const { return "Arc { Degrees = " + SwissEphemeris::Detail::RecordNumberText(Degrees) + " }"; }
    std::size_t Hash() const noexcept;
};

// A progressed direction: the ephemeris moment whose positions are the progressed ones at
// perfection, and the progressed body's motion then.
struct Progression {
    SwissEphemeris::DateTimeUTC ProgressedInstant;
    SwissEphemeris::MotionState Motion = SwissEphemeris::MotionState::Direct;

    friend bool operator==(const Progression& a, const Progression& b) noexcept {
        return a.ProgressedInstant == b.ProgressedInstant && a.Motion == b.Motion;
    }
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace DirectionSolutionDetails

// Two cases; equal only when of the same case with equal members.
using DirectionSolutionDetail = std::variant<DirectionSolutionDetails::Arc, DirectionSolutionDetails::Progression>;

std::string ToString(const DirectionSolutionDetail& detail);
std::size_t Hash(const DirectionSolutionDetail& detail) noexcept;

} // namespace Lumo::Controls::Charts
