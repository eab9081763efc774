#pragma once
// The station a station search found, either turn.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/MotionState.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

struct StationSearchResult {
    // The moment of the station on the clock in the zone of the request's location.
    SwissEphemeris::WallClockDateTime LocalDateTime;
    // The moment of the station.
    SwissEphemeris::DateTimeUTC Instant;
    // The body's first coordinate at the station, degrees.
    double Degree = 0.0;
    // The signed arc in degrees the first coordinate moved from the anchor to the station, summed
    // step by step (not limited to +-180).
    double Travel = 0.0;
    // The body's motion after the station: Direct or Retrograde.
    SwissEphemeris::MotionState Turn = SwissEphemeris::MotionState::Direct;

    // Member by member; NaN equal to NaN.
    friend bool operator==(const StationSearchResult& a, const StationSearchResult& b) noexcept;
    // "StationSearchResult { LocalDateTime = ..., Instant = ..., Degree = 12.5, Travel = -3.25, Turn = Direct }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::StationSearchResult> {
    std::size_t operator()(const Lumo::Controls::Charts::StationSearchResult& value) const noexcept {
        return value.Hash();
    }
};
