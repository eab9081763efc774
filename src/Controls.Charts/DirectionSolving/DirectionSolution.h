#pragma once
// A dated direction.
#include "Controls.Charts/DirectionSolving/DirectionSolutionDetail.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <string>

namespace Lumo::Controls::Charts {

struct DirectionSolution {
    // Years of life from the birth moment to the perfection, in the technique's own year.
    double Years = 0.0;
    // The moment of perfection.
    SwissEphemeris::DateTimeUTC Instant;
    // Instant in the natal record's zone, whole seconds.
    SwissEphemeris::WallClockDateTime LocalDateTime;
    DirectionSolutionDetail Detail;

    // Member by member: Years with NaN equal to NaN, Instant by Julian day, LocalDateTime by ticks,
    // Detail by case and value.
    friend bool operator==(const DirectionSolution& a, const DirectionSolution& b) noexcept;
    // "DirectionSolution { Years = ..., Instant = ..., LocalDateTime = ..., Detail = Arc { Degrees = ... } }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts
