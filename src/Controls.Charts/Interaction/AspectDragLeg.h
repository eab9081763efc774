#pragma once
// One stretch of an aspect drag's course on one side of the start: new ground, where the ghost follows
// the pointer degree for degree, or a hold, where the body is retracing ground it has covered and the
// ghost waits while the moment runs on at the body's mean rate. Rotations, travels in degrees; Julian
// days in Universal Time.
#include "Library/EnumTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Interaction {

enum class AspectDragLegKind : std::int32_t {
    NewGround = 0,
    Hold = 1,
};

LUMO_ENUM_TABLE(AspectDragLegKind,
    {AspectDragLegKind::NewGround, "NewGround", ""},
    {AspectDragLegKind::Hold, "Hold", ""})

struct AspectDragLeg {
    AspectDragLegKind Kind = AspectDragLegKind::NewGround;
    // Side rotation at which the leg begins; never decreasing along a side.
    double StartRotation = 0.0;
    double StartJulianDay = 0.0;
    // The ghost's travel from the origin degree at the leg's start, in the body's forward sense.
    double StartTravel = 0.0;
    // All three set once the leg has ended; an unbounded leg has only EndRotation, +infinity.
    std::optional<double> EndRotation;
    std::optional<double> EndJulianDay;
    std::optional<double> EndTravel;

    bool HasEnd() const noexcept { return EndJulianDay.has_value(); }
    bool IsUnbounded() const noexcept;

    // The leg running on for ever: the searches found nothing more on this side.
    AspectDragLeg Unbounded() const;
    AspectDragLeg Ending(double endRotation, double endJulianDay, double endTravel) const;

    std::string ToString() const;
    friend bool operator==(const AspectDragLeg&, const AspectDragLeg&) = default;
};

} // namespace Lumo::Controls::Charts::Interaction
